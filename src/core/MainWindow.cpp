/*
 * Builds the main window's child widgets and gives other code its status text and its menu items
 * by name. Menu lookups go through menuItem, which makes an absent item on first request, so
 * isChecked and setChecked never meet a null action. Marks set here bypass the items' signals, and
 * statusReport writes to the log list and the status bar in one call.
 */
#include "core/MainWindow.h"

#include "core/App.h"
#include "ui/LogWindow.h"
#include "ui/StatusPanels.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QSignalBlocker>

namespace tw {

MainWindow::MainWindow(App& app) : m_app(app)
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(SettingsStore::titleApp());
    sbStatusBar = new StatusPanels(this);
    setStatusBar(sbStatusBar);
    m_plotArea = new QWidget(this);
    m_plotArea->setObjectName(QStringLiteral("plotArea"));
    setCentralWidget(m_plotArea);
    auto makeLabel = [this](const char* name) {
        auto* l = new QLabel(m_plotArea);
        l->setObjectName(QLatin1String(name));
        // Each label paints its own background, so the plot area beneath does not show through the
        // text.
        l->setAutoFillBackground(true);
        l->hide();
        return l;
    };
    lblTFPS = makeLabel("lblTFPS");
    lblFTPS2 = makeLabel("lblFTPS2");
    lblFTPG = makeLabel("lblFTPG");
    frmT2 = new QWidget(this);
    frmT2->setObjectName(QStringLiteral("frmT2"));
    auto* bars = new QHBoxLayout(frmT2);
    bars->setContentsMargins(0, 0, 0, 0);
    auto makeBar = [this, bars](const char* name) {
        auto* b = new QProgressBar(frmT2);
        b->setObjectName(QLatin1String(name));
        b->setTextVisible(false);
        b->setFormat(QString());  // no text: nothing to format on every value change
        b->setRange(0, 100);
        b->setValue(0);
        bars->addWidget(b);
        return b;
    };
    PbarPoints = makeBar("PbarPoints");
    PbarQue = makeBar("PbarQue");
    // Integer division: the window starts at 433 by 433 pixels.
    resize(6500 / 15, 6500 / 15);
}

void MainWindow::setStatusText(const QString& text) { sbStatusBar->setText(QStringLiteral("Status"), text); }

QString MainWindow::statusText() const { return sbStatusBar->text(QStringLiteral("Status")); }

void MainWindow::statusReport(const QString& text, bool toLog)
{
    if (toLog)
        m_app.logWindow().addLog(text);
    // Only the panel gets the time in front, as in "08:05:09:Ready"; the log entry is the bare
    // text.
    setStatusText(m_app.clock().time().toString(QStringLiteral("HH:mm:ss")) + u':' + text);
}

QAction* MainWindow::menuItem(const QString& name)
{
    // "mnuGrid" and "MNUGRID" share one action, whose object name keeps the spelling of the
    // request that created it.
    const QString k = name.toLower();
    auto it = m_items.find(k);
    if (it != m_items.end())
        return it.value();
    auto* a = new QAction(this);
    a->setObjectName(name);
    a->setEnabled(false);
    m_items.insert(k, a);
    return a;
}

bool MainWindow::isChecked(const QString& name) { return menuItem(name)->isChecked(); }

void MainWindow::setChecked(const QString& name, bool on)
{
    QAction* a = menuItem(name);
    // Must come before the mark is set, since an action that is not checkable never reports itself
    // checked.
    if (!a->isCheckable())
        a->setCheckable(true);
    const QSignalBlocker block(a);
    a->setChecked(on);
}

void MainWindow::setBackColor(QWidget* w, ColorRef colour)
{
    QPalette p = w->palette();
    // The Window role shows only when the widget fills its background, hence the auto-fill below;
    // backColor reads the same role.
    p.setColor(QPalette::Window, toQColor(colour));
    w->setAutoFillBackground(true);
    w->setPalette(p);
}

ColorRef MainWindow::backColor(const QWidget* w) { return fromQColor(w->palette().color(QPalette::Window)); }

}  // namespace tw
