/*
 * Draws stored points one at a time, joining each to the one before it. begin() has to run first,
 * because analogPoint and digitalPoint use the switch pointers it fetches. The analog position and
 * the last digital time travel in the caller's cursor, while the previous bit pattern sits in the
 * plot's live state. Work that may fail runs inside step(), so an error is logged and the rest of
 * the point carries on with the values it has.
 */
#include "plot/PointReplay.h"

#include "core/EngineContext.h"
#include "core/ErrorLog.h"
#include "core/Shell.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "plot/Plot.h"
#include "plot/TraceGeometry.h"

#include <cmath>

namespace tw {

namespace {

// The plain base-10 logarithm, which fails for a value that has none.
double plainLog10(double v)
{
    // Written as a negation so that NaN is refused too.
    if (!(v > 0))
        throw RunError(RunError::InvalidCall);
    return std::log10(v);
}

}  // namespace

PointReplay::PointReplay(EngineContext& app, Plot& plot, QString procName, bool channelFilter)
    : m_app(app), m_plot(plot), m_procName(std::move(procName)), m_channelFilter(channelFilter)
{
}

void PointReplay::begin()
{
    // Only the pointers are kept; the checked state is read at each point, so a switch changed
    // during a replay counts from the next point.
    Shell& shell = m_app.shell();
    m_analog = &shell.menuSwitch(QStringLiteral("mnuAnalog"));
    m_digital = &shell.menuSwitch(QStringLiteral("mnuDigital"));
    m_square = &shell.menuSwitch(QStringLiteral("mnuSquareDig"));
}

void PointReplay::failed(std::exception_ptr e)
{
    // Rethrowing inside trapped lets it handle the stored exception as if the statement had failed
    // there.
    trapped(m_app, m_procName, [e] { std::rethrow_exception(e); });
}

int PointReplay::penWidth(double w)
{
    const std::optional<int> whole = cint(w);
    if (!whole)
        throw RunError(RunError::Overflow);
    return *whole;
}

void PointReplay::analogPoint(ReplayCursor& c, int i, double y, double x)
{
    Plot& p = m_plot;
    const PlotScale& sc = p.scale;
    PictureBox* s = p.drawSurface;
    const bool logY = p.isLogY();
    // The linear height; on a logarithmic scale it is worked out from the plain logarithms of
    // the limits, which fail for a limit at or below 0 (the linear height then stays).
    double Y = TraceGeometry{sc.AnalogMin, sc.AnalogMax}.flip(y);
    if (logY)
        step([&] { Y = TraceGeometry{plainLog10(sc.AnalogMin), plainLog10(sc.AnalogMax)}.flip(p.LogC(y)); });
    // The first point becomes its own predecessor, so its segment has no length.
    if (!c.analogStarted) {
        c.analogStarted = true;
        c.prevX = x;
        c.prevY = Y;
    }
    auto draw = [&] {
        if (!m_analog->isChecked())
            return;
        // If the width fails, the segment is still drawn with the width the surface already has.
        step([&] {
            const int w = penWidth(p.colors.AnalogLineWidth);
            if (s->drawWidth() != w)
                s->setDrawWidth(w);
        });
        // A tag outside 0 to 9 (possible in points read from files) has no channel to show.
        const int tag = wholeClamped<int>(p.data.tagNumber(size_t(i)), Rounding::Truncate);
        // A point tagged 10 is therefore skipped with the filter on and drawn with it off.
        if (!m_channelFilter || (tag >= 0 && tag < 10 && p.ChannelVisible[size_t(tag)]))
            TraceDrawer(*s).segment(c.prevX, c.prevY, x, Y, p.colors.AnalogColor);
    };
    if (logY) {
        if (TraceGeometry::visible(sc, x, TraceGeometry::Edges::OpenClosed)) {
            step([&] {
                TraceGeometry g;
                g.lo = p.LogC(double(sc.AnalogMin));
                g.hi = p.LogC(double(sc.AnalogMax));
                Y = g.clampBetween(Y);
            });
            // Kept apart from the step above: when a limit has no logarithm, prevY stays as it was
            // and draw() still runs.
            step([&] {
                TraceGeometry g;
                g.lo = plainLog10(sc.AnalogMin);
                g.hi = plainLog10(sc.AnalogMax);
                c.prevY = g.clampBetween(c.prevY);
            });
            draw();
        }
    } else if (TraceGeometry::visible(sc, x, TraceGeometry::Edges::Open)) {
        // A segment coming in from the left starts at the edge: with TimeMin 10, one from 8 to 12
        // is drawn from 10, its starting height not interpolated.
        if (c.prevX < sc.TimeMin)
            c.prevX = sc.TimeMin;
        const TraceGeometry g{sc.AnalogMin, sc.AnalogMax};
        // With limits 0 and 250, a value of 300 flips to -50 and is held at 0.
        Y = g.clampBetween(Y);
        c.prevY = g.clampBetween(c.prevY);
        draw();
    }
    // For a point inside the window Y is already clamped, so the next segment begins where this
    // one ended.
    c.prevX = x;
    c.prevY = Y;
}

void PointReplay::digitalPoint(ReplayCursor& c, double x, const QString& txt)
{
    Plot& p = m_plot;
    const PlotScale& sc = p.scale;
    PictureBox* s = p.drawSurface;
    const QString bits = txt.mid(1);
    step([&] { s->setDrawWidth(penWidth(p.colors.DigitalLineWidth)); });
    QString& prevBits = p.live.PrevDigitalBits;
    if (m_digital->isChecked() && TraceGeometry::visible(sc, x, TraceGeometry::Edges::Open)) {
        const bool square = m_square->isChecked();
        for (int j = 1; j <= bits.size(); ++j) {
            // One step per bit, so a bit that fails does not stop the others.
            step([&] {
                const double cur = bitLevel(bits, j);
                // With no earlier pattern the bit starts at its own level, so the trace shows no
                // change.
                const double prev = prevBits.isEmpty() ? cur : bitLevel(prevBits, j);
                const double lane = TraceGeometry::laneHeight(p);
                const TraceGeometry g = TraceGeometry::of(p);
                if (!c.prevDigitalTime)
                    c.prevDigitalTime = x;
                if (*c.prevDigitalTime < sc.TimeMin)
                    c.prevDigitalTime = sc.TimeMin;
                TraceDrawer(*s).lane(g, lane, j, prev, cur, *c.prevDigitalTime, x, square, p.colors.DigitalColor);
            });
        }
    }
    // Updated even when nothing was drawn, so the next trace starts from this pattern.
    prevBits = bits;
    c.prevDigitalTime = x;
}

}  // namespace tw
