// The sink of device data: every value that reaches the plot is stored, counted and drawn
// here or by the channel step (Channels.cpp), whichever road brought it (the data lines, the
// channel keyword; the redraw's replay uses the same geometry). A plotted value paints only
// its own segment.

#include "plot/Plot.h"
#include "plot/TraceGeometry.h"

#include "core/EngineContext.h"
#include "core/RunError.h"
#include "core/Shell.h"
#include "core/TextNum.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace tw {

// ------------------------------------------------------------------------------ geometry

TraceGeometry TraceGeometry::of(Plot& plot)
{
    TraceGeometry g;
    g.lo = plot.LogC(plot.scale.AnalogMin);
    g.hi = plot.LogC(plot.scale.AnalogMax);
    return g;
}

// std::clamp needs its lower bound first, so the limits are sorted here; with inverted limits (lo
// 10, hi 0) a height of 12 becomes 10 and one of 4 stays 4.
double TraceGeometry::clampBetween(double y) const { return std::clamp(y, std::min(lo, hi), std::max(lo, hi)); }

double bitLevel(QStringView bits, qsizetype j)
{
    // Positions count from 1. This check keeps sliced within the text, and a pattern shorter than
    // the one it is compared with reads as 0 in its extra lanes.
    if (j < 1 || j > bits.size())
        return 0;
    return val(bits.sliced(j - 1, 1)) >= 1 ? 1 : 0;
}

// ------------------------------------------------------------------------------ the drawer

void TraceDrawer::segment(double x1, double y1, double x2, double y2, ColorRef colour) const
{
    m_surface.line(x1, y1, x2, y2, colour);
}

void TraceDrawer::lane(const TraceGeometry& geometry, double lane, int g, double from, double to, double t0,
                       double t, bool square, ColorRef colour) const
{
    // With lo 0 and lanes 1 apart, lane 3 lies at 3 for level 0 and at 2.5 for level 1, which is
    // higher up because the surface runs downward.
    const double yTo = geometry.laneY(g, to, lane);
    const double yFrom = geometry.laneY(g, from, lane);
    if (square) {
        m_surface.line(t0, yFrom, t, yFrom, colour);
        m_surface.line(t, yFrom, t, yTo, colour);
    } else {
        m_surface.line(t0, yFrom, t, yTo, colour);
    }
}

double TraceGeometry::laneHeight(Plot& plot)
{
    // Limits 0 to 10 with 10 grid lines give lanes 1 apart. On a logarithmic scale the count is
    // fixed at 16, so the grid line setting cannot raise the error there.
    const double n = plot.isLogY() ? 16 : plot.axis.AnalogGridLines;
    if (n == 0)
        throw RunError(RunError::DivisionByZero);
    const TraceGeometry g = of(plot);
    return (g.hi - g.lo) / n;
}

// ------------------------------------------------------------------------------ the sink

const Plot::TraceSwitches& Plot::traceSwitches() const
{
    // The switches are looked up by name once and kept as pointers, with the analog one marking
    // the set as filled. Callers still read the current check state through them.
    if (!m_traceSwitches.analog) {
        Shell& shell = m_app.shell();
        m_traceSwitches = {&shell.menuSwitch(QStringLiteral("mnuAnalog")),
                           &shell.menuSwitch(QStringLiteral("mnuDigital")),
                           &shell.menuSwitch(QStringLiteral("mnuSquareDig"))};
    }
    return m_traceSwitches;
}

void Plot::storePoint(const QString& text, double t, const QString& flag, const QString& stampText,
                      std::optional<int> tag)
{
    // The slot stays the same until advancePoint moves on, so every field must be written before
    // that call. Without a tag, the slot's ptTag entry is left as it is.
    const size_t k = data.nextSlot();
    data.ptText[k] = text;
    if (tag)
        data.ptTag[k] = *tag;
    data.ptTime[k] = t;
    data.setFlag(int(k), flag);
    data.ptStamp[k] = stampText;
    advancePoint();
}

void Plot::advancePoint()
{
    m_pointSinceReset = true;
    // A store the memory cannot grow acts as at its maximum from then on: said once here, not
    // for every line that follows.
    if (data.advance(axis.MaxDataPoints))
        logFailure(m_app, QStringLiteral("frmmain.ProcessData"), QString::fromUtf8(RunError::describe(RunError::OutOfMemory)));
}

void Plot::countChannel(size_t channel, double value)
{
    // The time text is passed as a function, so record can build it only when it needs one.
    stats.record(channel, value, [this] { return time.chanTimeText(m_app.clock()); });
}

void Plot::recordAnalog(double value, double t, const QString& stampText)
{
    PictureBox* surface = drawSurface;
    const int width = int(roundHalfEven(colors.AnalogLineWidth));
    surface->setDrawWidth(width);

    countChannel(0, value);
    live.ValuesSum += value;
    live.ValuesCount += 1;

    const TraceGeometry g = TraceGeometry::of(*this);
    double logged = value;  // a value at or below 0 on a logarithmic scale is replaced here
    // With linear limits 0 and 10, a value of 3 is drawn at height 7.
    double y = g.flip(LogC(logged));
    const double x = t;
    // After a redraw the live trace continues from the replay's last analog point, but only once
    // no pass is running. The restart check below comes later and so overrides this point.
    if (live.handoverPending && live.redrawDepth == 0) {
        live.lastAnalogY = live.handoverY;
        live.lastAnalogTime = live.handoverX;
        live.handoverPending = false;
    }
    // The first point becomes its own predecessor, so its segment has no length and no line comes
    // in from an older point.
    if (live.analogRestart) {
        live.lastAnalogTime = x;
        live.lastAnalogY = y;
        live.analogRestart = false;
    }
    if (TraceGeometry::visible(scale, x, TraceGeometry::Edges::OpenClosed)) {
        y = g.limit(y);
        // The previous height may have been saved unlimited, by a point outside the visible time,
        // so it is held within the limits as well.
        live.lastAnalogY = g.limit(live.lastAnalogY);
        if (traceSwitches().analog->isChecked()) {
            surface->setDrawWidth(width);
            TraceDrawer(*surface).segment(live.lastAnalogTime, live.lastAnalogY, x, y, colors.AnalogColor);
        }
    }
    live.lastAnalogTime = x;
    live.lastAnalogY = y;
    live.observe(logged);
    data.putValue(data.nextSlot(), 0, value, t, stampText);
    advancePoint();
}

void Plot::recordDigital(const QString& text, double t, const QString& stampText)
{
    PictureBox* surface = drawSurface;
    surface->setDrawWidth(int(roundHalfEven(colors.DigitalLineWidth)));
    // The pattern is stored before laneHeight can throw, so it is kept even when there are no grid
    // lines.
    storePoint(text, t, QStringLiteral("D"), stampText);

    const QString bits = text.mid(1);
    const QString& prev = live.PrevDigitalBits;
    if (!bits.isEmpty()) {
        const TraceSwitches& sw = traceSwitches();
        const double lane = TraceGeometry::laneHeight(*this);
        const TraceGeometry g = TraceGeometry::of(*this);
        const bool show = sw.digital->isChecked() && TraceGeometry::visible(scale, t, TraceGeometry::Edges::Closed);
        const bool square = sw.square->isChecked();
        const ColorRef colour = colors.DigitalColor;
        const TraceDrawer drawer(*surface);
        for (qsizetype i = 1; i <= bits.size(); ++i) {
            const double now = bitLevel(bits, i);
            // Without a previous pattern the old level equals the new one, which gives a flat line
            // instead of a step from 0.
            const double old = prev.isEmpty() ? now : bitLevel(prev, i);
            if (!live.lastDigitalTime || live.digitalRestart) {
                live.lastDigitalTime = t;
                live.digitalRestart = false;
            }
            if (show)
                drawer.lane(g, lane, int(i), old, now, *live.lastDigitalTime, t, square, colour);
        }
    }
    // Assigned only after the loop, because prev refers to this same string. An empty pattern also
    // lands here and makes the next one start flat.
    live.PrevDigitalBits = bits;
    live.lastDigitalTime = t;
}

}  // namespace tw
