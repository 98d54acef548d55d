#include "files/Player.h"

#include "app/App.h"
#include "core/ErrorLog.h"
#include "core/Shell.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "files/PlayerWindow.h"
#include "link/DeviceComm.h"
#include "link/Options.h"
#include "plot/Plot.h"
#include "plot/Redraw.h"

#include <QPushButton>
#include <QSlider>
#include <QCoreApplication>

namespace tw {

Player::Player(App& app) : m_app(app), m_points(app, app.plot(), QStringLiteral("frmmain.PlayData"), false) {}

Player::~Player()
{
    // The program ends: the window goes without its unload.
    delete m_form.data();
}

PlayerWindow* Player::loaded() const { return m_form.data(); }

PlayerWindow& Player::form()
{
    if (!m_form) {
        m_form = new PlayerWindow(m_app, *this);
        m_form->Form_Load();
    }
    return *m_form;
}

void Player::unload()
{
    PlayerWindow* w = m_form.data();
    if (!w)
        return;
    m_form.clear();
    w->markUnloaded();
    w->Form_Unload();
    w->hide();
    // A loop of the window's own still on the stack deletes it when it ends.
    if (w->loopDepth() == 0)
        w->deleteLater();
}

void Player::mnuDatPlayer_Click()
{
    unload();
    PlayerWindow& w = form();
    w.show();
    w.raise();
}

void Player::play(int position)
{
    QPointer<PlayerWindow> w = &form();
    QCoreApplication::processEvents();
    if (!w)
        return;  // closed meanwhile
    w->hscdatapos->setValue(position);
    w->hscdatapos_Click();
    w->setLoop(true);
    w->cmdPlay_Click();
}

void Player::playOn()
{
    PlayerWindow& w = form();
    w.cmdPlay->setText(QStringLiteral("Pause"));
    w.PlayData();
}

void Player::movePosition(int position)
{
    PlayerWindow& w = form();
    w.hscdatapos->setValue(position);
    PlayData(w.hscdatapos->value(), -1);
}

void Player::stopPlaying() { form().cmdPlay->setText(QStringLiteral("Play")); }

void Player::PlayData(int Datapos, int noPlot)
{
    ProgramState& st = m_app.state();
    ErrorLog& errors = m_app.errors();
    Plot& p = m_app.plot();
    PlaybackState& ps = playback;
    ReplayCursor& c = ps.cursor;
    auto step = [this](auto&& body) { m_points.step(body); };
    if (st.TraceOn)
        errors.DebugTrace(QStringLiteral("** frmMain.PlayData   "));

    // Going back (or the first call) starts again from the first point.
    if (!ps.lastPos || Datapos < *ps.lastPos)
        ps.lastPos = 0;
    if (*ps.lastPos < 1) {
        c.prevX = 0;
        c.prevY = 0;
        if (noPlot == -1)
            ps.lastPos = Datapos;  // the points before the new position stay undrawn
        c.prevDigitalTime.reset();
        c.analogStarted = false;
        step([&] {
            Options& opt = m_app.optionValues();
            m_app.shell().setUserStatusColors(opt.pageBackColor(), opt.pageTextColor());
        });
        p.live.handoverPending = true;
        step([&] { p.drawSurface->cls(); });
        step([&] { p.Grid(false); });
        step([&] {
            if (p.hooks.objGrid)
                p.hooks.objGrid();
        });
    }
    step([&] { p.drawSurface->setDrawWidth(PointReplay::penWidth(p.colors.AnalogLineWidth)); });

    if (noPlot == 0) {
        m_points.begin();
        const ShellSwitch& showRedrawing = m_app.shell().menuSwitch(QStringLiteral("mnuShowRedrawing"));
        const PlotDataBuffer& data = p.data;
        for (int i = *ps.lastPos; i <= Datapos; ++i) {
            if (i % 100 == 0)
                QCoreApplication::processEvents();
            QString txt;
            step([&] {
                if (!data.holds(i))
                    throw RunError(RunError::SubscriptOutOfRange);
                txt = data.ptText[size_t(i)];
            });
            // The read-outs are written only while the window is loaded: a window closed
            // during the replay is not brought back by it.
            if (PlayerWindow* w = loaded())
                w->showPointData(txt);
            const double x = data.holds(i) ? data.ptTime[size_t(i)].number() : 0;
            if (const std::optional<double> v = toNumber(txt)) {
                m_points.analogPoint(c, i, *v, x);
            } else if (txt.startsWith(u'%')) {
                m_points.digitalPoint(c, x, txt);
            } else if (txt.startsWith(u'^')) {
                step([&] {
                    if (p.hooks.DrawData)
                        p.hooks.DrawData(QStringLiteral("^"), txt, i, 0);
                });
            }
            if (showRedrawing.isChecked() && !m_app.deviceComm().PortOpen())
                QCoreApplication::processEvents();
            step([&] {
                if (!data.holds(i))
                    throw RunError(RunError::SubscriptOutOfRange);
                const QString& stamp = data.ptStamp[size_t(i)];
                const qsizetype comma = stamp.indexOf(u',');
                const QString text = (comma >= 0 ? stamp.mid(comma + 1) : stamp) + QStringLiteral(" (") +
                                     numText(data.ptTime[size_t(i)].number()) + QStringLiteral(")-") + signedText(i + 1) +
                                     QStringLiteral(" of ") + numText(data.DatPointer);
                if (PlayerWindow* w = loaded())
                    w->showPointStamp(text);
            });
        }
    }

    // Hand-over: live data arriving afterwards continue the trace from the last replayed point.
    p.live.handoverPending = true;
    p.live.handoverX = c.prevX;
    p.live.handoverY = c.prevY;
    ps.lastPos = Datapos;
    // A redraw waiting in its interleave still counts itself; it lowers the count when it ends.
    if (!p.redrawer().waiting())
        p.live.redrawDepth = 0;
    if (st.TraceOn)
        errors.DebugTrace(QStringLiteral("** Procedure Complete "));
}

}  // namespace tw
