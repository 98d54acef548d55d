#include "plot/Redraw.h"

#include "core/EngineContext.h"
#include "link/ReceiveBuffer.h"
#include "link/ReceivePump.h"
#include "core/ErrorLog.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "link/Options.h"
#include "plot/Plot.h"
#include "plot/TraceGeometry.h"

#include <QGuiApplication>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

namespace tw {

Redraw::Redraw(EngineContext& app, Plot& plot)
    : m_app(app), m_plot(plot), m_points(app, plot, QStringLiteral("frmmain.Redraw"), true)
{
    m_wait = new QTimer(this);
    m_wait->setSingleShot(true);
    connect(m_wait, &QTimer::timeout, this,
            [this] { guardEntry(m_app, QStringLiteral("frmmain.Redraw"), [this] { interleaveTick(); }); });
}

Redraw::~Redraw() = default;

bool Redraw::waiting() const { return m_wait->isActive(); }

double Redraw::mode() const { return m_plot.redrawMode; }

void Redraw::run()
{
    ProgramState& st = m_app.state();
    if (!st.redrawEnabled)
        return;
    Shell& shell = m_app.shell();
    step([&] { shell.statusNote(QStringLiteral("Refreshing")); });
    // A redraw asked for while one runs is dropped; the running one clears the panel.
    if (m_plot.live.redrawDepth >= 1)
        return;
    ++m_plot.live.redrawDepth;
    m_pass = Pass{};
    cursor.analogStarted = false;
    cursor.prevDigitalTime.reset();
    m_points.begin();

    step([&] {
        Options& opt = m_app.optionValues();
        shell.setUserStatusColors(opt.pageBackColor(), opt.pageTextColor());
    });
    const double startMode = mode();
    if (startMode == 0) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_pass.hourglass = true;
    }
    m_plot.live.handoverPending = true;

    if (!(startMode == 3 && replayPaused)) {
        step([&] { m_plot.drawSurface->cls(); });
        step([&] { m_plot.Grid(false); });
        step([&] {
            if (m_plot.hooks.objGrid)
                m_plot.hooks.objGrid();
        });
    }

    int start = 0;
    if (startMode == 1)
        replayResume = 0;
    if (startMode == 2 || startMode == 3)
        start = replayResume;
    const PlotDataBuffer& data = m_plot.data;
    m_pass.store = data.changes();
    m_pass.end = data.DatPointer - 1;
    step([&] {
        if (!data.ptText.at(size_t(data.DatPointer)).isEmpty())
            m_pass.end = data.DatPointer;
    });
    step([&] { m_plot.drawSurface->setDrawWidth(PointReplay::penWidth(m_plot.colors.AnalogLineWidth)); });
    if (startMode == 1) {
        finish(false);
        return;
    }
    m_pass.next = start;
    replay();
}

void Redraw::replay()
{
    const PlotDataBuffer& data = m_plot.data;
    while (m_pass.next <= m_pass.end) {
        const int i = m_pass.next;
        // The bounds were fixed when the pass began; a reset in an interleave ends the pass
        // before it goes on (interleaveTick). Nothing past the store's end is read whatever
        // happens.
        if (!data.holds(i)) {
            finish(true, false);
            return;
        }
        const double x = data.ptTime[size_t(i)].number();
        if (const std::optional<double> y = data.textNumber(size_t(i))) {
            m_points.analogPoint(cursor, i, *y, x);
        } else if (const std::optional<PlotDataBuffer::SegmentPoint> s = data.segmentAt(size_t(i))) {
            segmentPoint(i, x, *s);
        } else {
            const QString txt = data.ptText[size_t(i)];
            if (txt.startsWith(u'%'))
                m_points.digitalPoint(cursor, x, txt);
            else
                drawingPoint(i, x, txt);
        }
        // Interleave: the pass stops here and a timer gives the interpreter its time.
        const PlotScale& sc = m_plot.scale;
        const double m = mode();
        if (TraceGeometry::visible(sc, x, TraceGeometry::Edges::Open) && (m == 2 || m == 3) && i % 11 == 0) {
            m_pass.waitIndex = i;
            m_pass.waitStart = m_app.clock().timer();
            m_wait->start(0);
            return;
        }
        if (!afterPoint(i)) {
            finish(false);
            return;
        }
        ++m_pass.next;
    }
    finish(true);
}

void Redraw::interleaveTick()
{
    // The interpreter's time is a pass as the pump's ticks run it, and waits as theirs do (an
    // opening holds them while the plot is restored: a pass here would put the board's lines
    // into the plot that the file's points then replace).
    if (m_plot.hooks.ProcessData && !m_app.pump().passesHeld())
        m_plot.hooks.ProcessData();
    double elapsed = m_app.clock().timer() - m_pass.waitStart;
    if (elapsed < 0)
        elapsed += 86400;  // the wait spans midnight
    if (mode() != 4 && elapsed < kInterleaveSeconds) {
        m_wait->start(kInterleaveTickMs);
        return;
    }
    // A reset while the interpreter ran (a new plot, a new maximum) cleared the surface; the
    // points the pass was replaying are gone, nothing of them is left to draw.
    if (storeChanged()) {
        finish(true, false);
        return;
    }
    const int i = m_pass.waitIndex;
    if (!afterPoint(i)) {
        finish(false);
        return;
    }
    m_pass.next = i + 1;
    replay();
}

bool Redraw::storeChanged() const { return m_plot.data.changes() != m_pass.store; }

bool Redraw::afterPoint(int i)
{
    replayResume = i;
    if (mode() == 4) {
        replayPaused = true;
        return false;
    }
    return true;
}

void Redraw::drawingPoint(int i, double x, const QString& txt)
{
    Plot& p = m_plot;
    const PlotScale& sc = p.scale;
    if (!TraceGeometry::visible(sc, x, TraceGeometry::Edges::Open) || !txt.startsWith(u'^') || !p.hooks.DrawData)
        return;
    // The line replays as the point it was stored as.
    const int kept = p.data.DatPointer;
    p.data.DatPointer = i;
    step([&] { p.hooks.DrawData(QStringLiteral("^"), txt, i, 0); });
    p.data.DatPointer = kept;
}

void Redraw::segmentPoint(int i, double x, const PlotDataBuffer::SegmentPoint& s)
{
    // The stored drawing line of a data line's channel segment, replayed as drawingPoint
    // replays it, without its text.
    Plot& p = m_plot;
    if (!TraceGeometry::visible(p.scale, x, TraceGeometry::Edges::Open) || !p.channelDrawing || !p.hooks.DrawData)
        return;
    const int kept = p.data.DatPointer;
    p.data.DatPointer = i;
    step([&] {
        p.channelDrawing->replaySegment(i, s.mark, s.previous, s.time, s.value, s.k,
                                        [&] { return p.data.ptText[size_t(i)]; });
    });
    p.data.DatPointer = kept;
}

namespace {
// A complete "!REFR" line waits in the receive text.
bool refreshWaiting(QStringView text)
{
    constexpr QStringView kLine = u"!REFR\r";
    return text.startsWith(kLine) || text.contains(u"\r!REFR\r");
}
}  // namespace

void Redraw::finish(bool complete, bool handOver)
{
    if (complete) {
        replayResume = 0;
        replayPaused = false;
        // One refresh waits at a time: with two waiting, each would queue the next behind the
        // other, and the pass that runs them would never find its end.
        if (mode() == 3 && !refreshWaiting(m_app.rawdatain().view()))
            step([&] { m_app.rawdatain().append(QStringLiteral("\r!REFR\r")); });
    }
    step([&] { m_app.shell().setStatusText(QString()); });
    m_plot.live.handoverPending = handOver;
    if (handOver) {
        m_plot.live.handoverX = replayPrevX;
        m_plot.live.handoverY = replayPrevY;
    }
    if (m_pass.hourglass)
        QGuiApplication::restoreOverrideCursor();
    m_pass.hourglass = false;
    --m_plot.live.redrawDepth;
}

}  // namespace tw
