#pragma once
// The steps that replay one stored point on the drawing surface: an analog value as a segment
// from the previous analog point, a digital bit pattern as traces against the previous pattern.
// The redraw and the player's playback replay with these same steps; each keeps its own cursor
// (where its replay stands) and its own name for the error log.

#include <QString>
#include <exception>
#include <optional>

namespace tw {

class EngineContext;
class Plot;
class ShellSwitch;

// Where a replay stands: the previous analog point (surface coordinates), whether an analog
// point has been met yet, and the time of the previous digital pattern (empty: none yet).
struct ReplayCursor {
    double prevX = 0;
    double prevY = 0;
    bool analogStarted = false;
    std::optional<double> prevDigitalTime;
};

class PointReplay {
public:
    // procName: what a failing statement writes to the error log. channelFilter: an analog
    // segment is drawn only when the point's channel (its tag, 0 to 9) is shown; without it
    // every stored value is drawn.
    PointReplay(EngineContext& app, Plot& plot, QString procName, bool channelFilter);

    // Reads the display switches; called before the points of a replay.
    void begin();

    // Analog value v of point i at time x. On a linear scale a segment is drawn when
    // TimeMin < x < TimeMax, on a logarithmic one when TimeMin < x <= TimeMax, both ends held
    // within the analog limits. The first analog point starts at itself. Drawn or not, the
    // point becomes the previous one.
    void analogPoint(ReplayCursor& c, int i, double v, double x);
    // Digital pattern txt ("%" and bit characters) at time x: one trace per bit from the
    // previous pattern's level (Plot::live.PrevDigitalBits) to this one's, a digit above 1
    // reading as a high bit. The pattern then becomes the previous one.
    void digitalPoint(ReplayCursor& c, double x, const QString& txt);

    // A pen width from a stored line width (rounded; an overflow fails).
    static int penWidth(double w);

    // Runs one statement; a failure is written to the error log under procName and the replay
    // goes on.
    template <class F>
    void step(F&& body)
    {
        try {
            body();
        } catch (...) {
            failed(std::current_exception());
        }
    }

private:
    void failed(std::exception_ptr e);

    EngineContext& m_app;
    Plot& m_plot;
    QString m_procName;
    bool m_channelFilter;
    const ShellSwitch* m_analog = nullptr;   // "Display Analog"
    const ShellSwitch* m_digital = nullptr;  // "Display Digital"
    const ShellSwitch* m_square = nullptr;   // "Square digital lines"
};

}  // namespace tw
