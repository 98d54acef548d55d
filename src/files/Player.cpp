#include "files/Player.h"

#include "core/Clock.h"
#include "core/Dialogs.h"
#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/Shell.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "link/DeviceComm.h"
#include "link/Options.h"
#include "plot/Plot.h"
#include "plot/Redraw.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <algorithm>

namespace tw {

Player::Player(EngineContext& app) : m_app(app), m_points(app, app.plot(), QStringLiteral("frmmain.PlayData"), false) {}

void Player::unload()
{
    if (m_view)
        m_view->unload();
}

void Player::mnuDatPlayer_Click()
{
    if (m_view)
        m_view->mnuDatPlayer_Click();
}

void Player::play(int position)
{
    if (m_view)
        m_view->play(position);
}

void Player::playOn()
{
    if (m_view)
        m_view->playOn();
}

void Player::movePosition(int position)
{
    if (m_view)
        m_view->movePosition(position);
}

void Player::stopPlaying()
{
    if (m_view)
        m_view->stopPlaying();
}

void Player::playPause(int ms)
{
    pauseWithEvents(m_app.clock(), m_app.dialogs().waits(), std::min(ms, kPlayPauseMostMs),
                    [this] { return !m_view || !m_view->playing(); });
}

void Player::rewind() { playback.lastPos = 0; }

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
        // The replay lets events run, and the board's lines with them: a new plot among them
        // empties the store, and the positions replayed no longer name the points they named.
        const quint64 store = data.changes();
        const auto storeChanged = [&] {
            if (data.changes() == store)
                return false;
            // Nothing replayed is left to go on from: the live trace starts afresh, and the next
            // play from the first point.
            p.live.handoverPending = false;
            ps.lastPos.reset();
            if (!p.redrawer().waiting())
                p.live.redrawDepth = 0;
            return true;
        };
        for (int i = *ps.lastPos; i <= Datapos; ++i) {
            if (i % 100 == 0) {
                m_app.dialogs().waits().letEventsRun();
                if (storeChanged())
                    return;
            }
            QString txt;
            step([&] {
                if (!data.holds(i))
                    throw RunError(RunError::SubscriptOutOfRange);
                txt = data.ptText[size_t(i)];
            });
            if (m_view)
                m_view->showPointData(txt);
            const double x = data.holds(i) ? data.ptTime[size_t(i)].number() : 0;
            if (const std::optional<double> v = toNumber(txt)) {
                m_points.analogPoint(c, i, *v, x);
            } else if (txt.startsWith(u'%')) {
                m_points.digitalPoint(c, x, txt);
            } else if (txt.startsWith(u'^')) {
                // A pause the point asks for is waited after it, as the Play waits (playPause).
                int pauseMs = 0;
                step([&] {
                    if (!p.hooks.DrawData)
                        return;
                    DrawingHooks& drawing = m_app.drawing().hooks;
                    drawing.playPause = [&pauseMs](int ms) { pauseMs = std::max(pauseMs, ms); };
                    const auto unset = qScopeGuard([&drawing] { drawing.playPause = nullptr; });
                    p.hooks.DrawData(QStringLiteral("^"), txt, i, 0);
                });
                playPause(pauseMs);
                if (storeChanged())
                    return;
            }
            if (showRedrawing.isChecked() && !m_app.deviceComm().PortOpen()) {
                m_app.dialogs().waits().letEventsRun();
                if (storeChanged())
                    return;
            }
            step([&] {
                if (!data.holds(i))
                    throw RunError(RunError::SubscriptOutOfRange);
                const QString& stamp = data.ptStamp[size_t(i)];
                const qsizetype comma = stamp.indexOf(u',');
                const QString text = (comma >= 0 ? stamp.mid(comma + 1) : stamp) + QStringLiteral(" (") +
                                     numText(data.ptTime[size_t(i)].number()) + QStringLiteral(")-") + signedText(i + 1) +
                                     QStringLiteral(" of ") + numText(data.DatPointer);
                if (m_view)
                    m_view->showPointStamp(text);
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
