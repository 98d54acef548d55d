#pragma once
// The redraw of the plot: clears the drawing surface, draws the grid (with the drawing list)
// and the object-plot grids, then replays the stored points of the visible time window:
// analog values as segments, digital bit patterns as traces, "^" drawing lines through
// DrawData. The refresh mode decides whether the replay runs in one piece (0), not at all (1),
// interleaved with the interpreter (2), interleaved and repeated (3), or paused after its
// first point (4).
//
// In modes 2 and 3 the replay gives the interpreter 0.2 s after every eleventh visible point.
// It does so from a timer, not in a waiting loop: the pass stops at that point, the event loop
// runs, a timer calls the interpreter until the 0.2 s are over (or mode 4 ends the wait), and
// the pass goes on where it stopped. The pass counts as running the whole time (redrawDepth),
// so a redraw asked for meanwhile is dropped and the live trace waits for the hand-over. A reset
// the interpreter makes meanwhile (a new plot, a new maximum) ends the pass: the reset cleared
// the surface, and the points the pass was replaying are gone.

#include "plot/PlotState.h"
#include "plot/PointReplay.h"

#include <QObject>
#include <QString>
#include <exception>
#include <optional>

class QTimer;

namespace tw {

class EngineContext;
class Plot;

class Redraw : public QObject {
    Q_OBJECT
public:
    Redraw(EngineContext& app, Plot& plot);
    ~Redraw() override;

    // `redraw`.
    void run();

    // A pass stopped at an interleave point, waiting for its timer.
    bool waiting() const;

    // Replay state kept from one call to the next.
    int replayResume = 0;       // index a resumed replay starts at; 0 when none is pending
    bool replayPaused = false;  // a replay stopped in mode 4
    ReplayCursor cursor;        // the previous analog point of the replay, surface coordinates
    double& replayPrevX = cursor.prevX;
    double& replayPrevY = cursor.prevY;

    // Interleave: how long the interpreter gets, and how often it is called meanwhile.
    static constexpr double kInterleaveSeconds = 0.2;
    static constexpr int kInterleaveTickMs = 5;

private:
    struct Pass {
        int next = 0;  // index of the point to replay next
        int end = -1;  // last index of the pass (fixed when the pass starts)
        bool hourglass = false;
        double waitStart = 0;  // clock reading when the interleave wait began
        int waitIndex = 0;     // the point the wait follows
        quint64 store = 0;     // the store's changes() when the pass began
    };

    // Runs one statement; a failure is written to the error log under the redraw's name and
    // the redraw goes on with the next statement.
    template <class F>
    void step(F&& body)
    {
        m_points.step(std::forward<F>(body));
    }
    double mode() const;
    // Replays from m_pass.next until the end, an interleave point or a pause.
    void replay();
    void drawingPoint(int i, double x, const QString& txt);
    void segmentPoint(int i, double x, const PlotDataBuffer::SegmentPoint& s);
    // Step after each point: records the index; false when mode 4 pauses the pass.
    bool afterPoint(int i);
    void interleaveTick();
    // The store was emptied or re-dimensioned since the pass began (a reset or a new maximum
    // that the interpreter's time in an interleave ran): the pass's indexes name none of its
    // points any more.
    bool storeChanged() const;
    // The end of a pass; complete: every point of the bounds was replayed (or none of them is
    // left to replay). handOver: the live trace goes on from the pass's last analog point; a
    // pass the reset overtook leaves the live trace as the reset began it.
    void finish(bool complete, bool handOver = true);

    EngineContext& m_app;
    Plot& m_plot;
    Pass m_pass;
    PointReplay m_points;
    QTimer* m_wait = nullptr;
};

}  // namespace tw
