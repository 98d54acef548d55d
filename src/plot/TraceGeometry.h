#pragma once
// Where a trace goes on the drawing surface: the flip of the vertical scale (it runs downward),
// the limits a point is held within, the lanes of the digital traces, and which points of the
// time axis count as visible. Every road that draws traces (the live data lines, the channel
// keyword, the redraw, the player) takes its geometry from here and draws through TraceDrawer,
// so each rule has one home.

#include "core/Palette.h"
#include "plot/PlotState.h"

#include <QStringView>

namespace tw {

class PictureBox;
class Plot;

struct TraceGeometry {
    // The analog limits on the surface's scale: the logarithms on a logarithmic scale (where a
    // limit at or below 0 is replaced, as Plot::LogC does), else the limits themselves.
    double lo = 0;
    double hi = 0;

    static TraceGeometry of(Plot& plot);

    // A value (already on the surface's scale) at its height: lo and hi swap places.
    double flip(double y) const { return lo + hi - y; }

    // The live traces hold a height within the limits: below lo becomes lo, then above hi
    // becomes hi (with inverted limits every height ends at hi).
    double limit(double y) const
    {
        if (y < lo)
            y = lo;
        if (y > hi)
            y = hi;
        return y;
    }
    // The redraw holds a height between the smaller and the larger limit.
    double clampBetween(double y) const;

    // Height of digital lane g (1 for the first bit) at level 0 or 1: lanes are one grid line
    // apart (16 lanes on a logarithmic scale), level 1 half a lane above level 0. Fails with
    // "Division by zero" when there are no grid lines.
    static double laneHeight(Plot& plot);
    double laneY(int g, double level, double lane) const { return lo + double(g) * lane - level * lane / 2; }

    // Which points of the time axis are visible. Each road keeps the edges it always had:
    //   the live channel-0 trace ........................ TimeMin <  x <= TimeMax
    //   the live digital traces ......................... TimeMin <= x <= TimeMax
    //   the redraw (analog, digital, drawing lines, the
    //   interleave points) .............................. TimeMin <  x <  TimeMax
    //   the redraw of analog points on a log scale ...... TimeMin <  x <= TimeMax
    //   a channel segment from x1 to x2 ................. TimeMin <= x1, x2 <= TimeMax
    enum class Edges { OpenClosed, Closed, Open };
    static bool visible(const PlotScale& s, double x, Edges e)
    {
        switch (e) {
        case Edges::OpenClosed:
            return s.TimeMin < x && x <= s.TimeMax;
        case Edges::Closed:
            return s.TimeMin <= x && x <= s.TimeMax;
        case Edges::Open:
            return s.TimeMin < x && x < s.TimeMax;
        }
        return false;
    }
    static bool segmentVisible(const PlotScale& s, double x1, double x2)
    {
        return !(x1 < s.TimeMin || x2 > s.TimeMax);
    }
};

// The level of bit j (1 for the first) of a digital pattern (the text after "%"): 1 when the
// character's numeric value is 1 or more ("1" to "9"), else 0 (letters, blanks, signs, and a
// bit the pattern does not have). The live traces and the replays read bits with this one
// rule: their two readers ("1 or more is high" and "the value, 1 when above 1") agree on every
// single character, so they are one rule.
double bitLevel(QStringView bits, qsizetype j);

// The one drawer of traces on a drawing surface: analog segments and digital lanes. The live
// sink, the channel keyword, the redraw and the player draw with it; each road decides what is
// visible and where its previous point stands (see the edge table above).
class TraceDrawer {
public:
    explicit TraceDrawer(PictureBox& surface) : m_surface(surface) {}

    // An analog segment from (x1, y1) to (x2, y2), in the surface's coordinates.
    void segment(double x1, double y1, double x2, double y2, ColorRef colour) const;
    // Digital lane g (1 for the first bit) from level `from` at t0 to level `to` at t, lanes
    // `lane` apart: square, along the old level and then a step at t; else one slanted line.
    void lane(const TraceGeometry& geometry, double lane, int g, double from, double to, double t0, double t,
              bool square, ColorRef colour) const;

private:
    PictureBox& m_surface;
};

}  // namespace tw
