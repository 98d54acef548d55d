/*
 * Decides when a plot file's opening is over by polling on a timer while an event filter on the
 * whole application watches for window activity. watch() starts both, the filter sets the quiet
 * count back to zero, and tick() calls end() once enough calm ticks have followed each other or
 * the limit is reached. The openingSettles flag is not set here: it must be on before the first
 * tick, which otherwise ends the wait at once.
 */
#include "app/OpeningSettle.h"

#include "app/App.h"
#include "app/MainWindow.h"
#include "core/ErrorLog.h"
#include "core/LineState.h"
#include "core/ProgramState.h"
#include "core/Shell.h"
#include "files/PlotFiles.h"
#include "plot/Plot.h"
#include "plot/Redraw.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

namespace tw {

OpeningSettle::OpeningSettle(App& app) : m_app(app)
{
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this,
            [this] { guardEntry(m_app, QStringLiteral("frmmain.OpenPlot"), [this] { tick(); }); });
}

OpeningSettle::~OpeningSettle()
{
    // A running timer means the filter is installed; watch() and end() change the two together.
    if (m_timer.isActive())
        qApp->removeEventFilter(this);
}

void OpeningSettle::watch()
{
    m_quietTicks = 0;
    m_ticks = 0;
    // A second opening during the wait only restarts the counts.
    if (!m_timer.isActive()) {
        qApp->installEventFilter(this);
        m_timer.start();
    }
}

bool OpeningSettle::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        m_quietTicks = 0;
        break;
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Resize:
        // Child widgets are shown and resized during ordinary layout, so only top-level windows
        // count.
        if (watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            m_quietTicks = 0;
        break;
    default:
        break;
    }
    return false;
}

bool OpeningSettle::underWay() const
{
    if (!m_app.state().redrawEnabled)  // an opening's lines still run
        return true;
    // The start-up is yet to show the window: its show, layout and focus are still to come.
    const MainWindow& main = m_app.mainWindow();
    return !main.isVisible() && (main.startupTickRunning() || (main.Timer5 && main.Timer5->isActive()));
}

bool OpeningSettle::calm() const
{
    MainWindow& main = m_app.mainWindow();
    Plot& plot = m_app.plot();
    if (plot.live.redrawDepth > 0 || plot.redrawer().waiting())
        return false;
    if (QApplication::activeModalWidget())
        return false;
    // A hidden window has no layout to wait for.
    return !main.isVisible() || main.laidOutShown();
}

void OpeningSettle::tick()
{
    if (!m_app.lineState().openingSettles) {
        end();
        return;
    }
    // Both counts restart, so the limit runs only from the end of the opening and start-up.
    if (underWay()) {
        m_quietTicks = 0;
        m_ticks = 0;
        return;
    }
    ++m_ticks;
    // With 100 ms ticks, five calm ones in a row settle it after about 0.5 s; one disturbance
    // after the fourth means five more. Fifty ticks, about 5 s, end it regardless.
    m_quietTicks = calm() ? m_quietTicks + 1 : 0;
    if (m_quietTicks >= kQuietTicks || m_ticks >= kMostTicks)
        end();
}

void OpeningSettle::end()
{
    m_timer.stop();
    qApp->removeEventFilter(this);
    m_app.lineState().openingSettles = false;
    // A reference, so the clear below empties the stored note and it is reported once.
    QString& note = m_app.plotFiles().noteAfterOpening;
    if (!note.isEmpty())
        m_app.shell().statusReportStays(note, QStringLiteral("mnuSavDat"), false);
    note.clear();
}

}  // namespace tw
