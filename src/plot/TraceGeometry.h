#pragma once
// Where a trace goes on the drawing surface: the flip of the vertical scale (it runs downward),
// the limits a point is held within, the lanes of the digital traces, and which points of the
// time axis count as visible. Every road that draws traces (the live data lines, the channel
// keyword, the redraw) takes its geometry from here, so each rule has one home.

#include "plot/PlotState.h"

namespace tw {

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

}  // namespace tw
