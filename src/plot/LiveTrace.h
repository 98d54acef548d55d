#pragma once
// The state of the live traces: where each trace drawn from incoming data last ended, the flags
// that make a trace start afresh after a reset, the hand-over point a redraw leaves for the
// live channel-0 trace, and the running figures kept alongside (observed extremes, values-window
// sums, the latest digital bits). Written by the plot's sink (Traces.cpp) and its channel step
// (Channels.cpp); the reset and the redraw set the fields their comments name. One thread:
// plain fields.

#include <QString>
#include <array>
#include <optional>

namespace tw {

struct LiveTrace {
    // --- Channel 0, drawn straight from the first field of a data line (surface coordinates).
    double lastAnalogTime = 0;  // x of the previous channel-0 point; the next segment starts there
    double lastAnalogY = 0;     // y of that point (already flipped and limited)
    // Set by the plot reset: the next channel-0 point starts its trace at itself.
    bool analogRestart = true;

    // --- Hand-over from a redraw (or the player's replay) to the live channel-0 trace.
    // The redraw counts itself in redrawDepth while it runs and, when it is done, leaves its last
    // replayed channel-0 point in handoverX/handoverY and sets handoverPending. The next live
    // channel-0 point takes that point as its previous one once redrawDepth is back to 0.
    bool handoverPending = false;
    double handoverX = 0;
    double handoverY = 0;
    int redrawDepth = 0;

    // --- Channels 0 to 9 traced by the channel step (channels 1 to 8 of the data lines, the
    // channel keyword). TimeMarks: where each channel's last segment ended on the time axis,
    // plot seconds, 0 unset (the drawing notations "Tn" and "Ln" set and read the same marks).
    // prevChannelValue: the value text it ended at, empty before the first one (the first
    // segment is then flat), and prevChannelNumber its number (written together by the step).
    std::array<double, 10> TimeMarks{};
    std::array<QString, 10> prevChannelValue;
    std::array<double, 10> prevChannelNumber{};

    // --- Digital lines.
    QString PrevDigitalBits;                // bit characters of the previous digital line (no "%", no CR)
    std::optional<double> lastDigitalTime;  // line time of the previous digital line; empty at start
    bool digitalRestart = true;             // set by the reset: the next digital line starts at its own time

    // --- Running figures.
    // Largest and smallest numeric field of the data lines since the last reset; empty = none.
    std::optional<double> observedMax;
    std::optional<double> observedMin;
    // Channel-0 sum and count behind the values window's average ("Clear Min/Max/Ave" and the
    // reset set them to 0).
    double ValuesSum = 0;
    double ValuesCount = 0;

    // Takes a value into the observed extremes.
    void observe(double v)
    {
        if (!observedMax || v > *observedMax)
            observedMax = v;
        if (!observedMin || v < *observedMin)
            observedMin = v;
    }

    // What a plot reset does to the live traces: every trace starts afresh at its next point,
    // no previous channel values, time marks or digital bits, no observed extremes,
    // values-window sums 0.
    void startNewPlot()
    {
        analogRestart = true;
        digitalRestart = true;
        for (QString& v : prevChannelValue)
            v.clear();
        TimeMarks.fill(0);
        PrevDigitalBits.clear();
        lastDigitalTime.reset();
        observedMax.reset();
        observedMin.reset();
        ValuesSum = 0;
        ValuesCount = 0;
    }
};

}  // namespace tw
