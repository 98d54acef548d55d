#pragma once
// The measuring machinery of the benchmarks: program instances, the clock of the runs, the
// runners that repeat a piece of work for a given time, the speed probe, the interleaved pairs
// of a ratio and their medians, and the two ways of running (every figure, or those named).
// The figures themselves, and the bars of their ratios, are the table in Figures.cpp.
#include "app/App.h"

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class QTcpServer;

namespace tw::bench {

// The processor time of this process, in nanoseconds: the clock of the runs, so that other
// programs on a shared machine take nothing from a run (a wall clock counts the time they run
// instead).
qint64 processorNs();

// A program instance in a temporary folder, plotting on, with a queue size that never limits.
// Its start-up timers (layout, first redraw) run in settle(), before any benchmark sets it up.
struct BenchApp {
    QTemporaryDir dir;
    std::unique_ptr<tw::App> app;

    BenchApp();
    // Runs the start-up timers (layout, first redraw) of every instance made so far, before
    // any clock starts.
    static void settle();
};

// Runs passes until every line of the buffer is taken (a pass leaves a last complete line
// that ends the buffer for the next pass).
void drain(tw::App& app);

// The clock of the runs (processorNs).
class CpuClock {
public:
    void start() { m_start = processorNs(); }
    void restart() { start(); }
    qint64 elapsed() const { return (processorNs() - m_start) / 1'000'000; }
    qint64 nsecsElapsed() const { return processorNs() - m_start; }

private:
    qint64 m_start = 0;
};

// "--one-fill" (for an instruction-counting profiler): each data benchmark drains its text once,
// skips the phase at the maximum and prints how many lines it took.
extern bool oneFill;

// Analog data lines of `channels` fields, CR LF, as a device sends them.
QString dataLines(int channels, qsizetype bytes, qsizetype& lines);

// An instance plotting live on a real canvas: the "Plot" button pressed, the plot started now
// (so that line times fall inside the time axis), the grid drawn on page 0.
void startPlotting(tw::App& app, double maxPoints);

// A bare loop over data lines: split at CR, split at commas, convert to numbers; the sum.
double bareParse(QStringView text);

// A benchmark that runs again and again on its own instance: each run works for about the
// time it is given and gives its figure (a rate, or the time of one piece of work).
class Runner {
public:
    explicit Runner(bool withApp = true)
    {
        if (withApp)
            b = std::make_unique<BenchApp>();
    }
    virtual ~Runner() = default;
    // Prepares the instance once its start-up timers ran.
    virtual void setUp() {}
    virtual double run(qint64 ms) = 0;
    // How many standard runs one run of a pair lasts.
    virtual int runLength() const { return 1; }
    tw::App& app() { return *b->app; }

    std::unique_ptr<BenchApp> b;
};

// Fills the buffer with a text (holding `perFill` lines) and drains it until the time is
// spent; lines per second. `painted`: after each fill the paints the lines asked for. A fill
// takes a small part of a run (a run ends only after a whole fill).
class RefillRunner : public Runner {
public:
    using Prepare = std::function<void(tw::App&, QString& text, qint64& perFill)>;
    RefillRunner(Prepare prepare, bool painted = false) : m_prepare(std::move(prepare)), m_painted(painted) {}
    void setUp() override { m_prepare(app(), m_text, m_perFill); }
    double run(qint64 ms) override;

private:
    Prepare m_prepare;
    bool m_painted;
    QString m_text;
    qint64 m_perFill = 0;
};

// Lines through the receive buffer and the whole pass (plotting, storing, statistics), refilled
// until the time is spent; lines per second. With `logging`, the data log is written ("Save
// Data to File" on, stamps on). With `rawLog`, "Raw" and "Anlg" are ticked and the log window
// is shown: every line logs the buffer and itself; the text then arrives in 1 KB reads, as
// from a device, since "Raw" logs the whole buffer before every line.
class DataRunner : public Runner {
public:
    // Large enough that a run seldom holds a reset at the maximum (a runner's runs add up to
    // a few seconds): the runs of a ratio cost the same per line.
    static constexpr double kMaxPoints = 4'000'000;
    DataRunner(int channels, bool logging = false, bool rawLog = false, bool valuesShown = false, int buttons = 0);
    ~DataRunner() override;
    // With answerEvery > 0, every that-many data lines are followed by "!SEND ack n", which the
    // instance answers over TCP to a peer of its own on 127.0.0.1 (connected in setUp). The
    // figure still counts the data lines.
    int answerEvery = 0;
    // The log window refreshes its list on timers of the wall clock (every 20 and 100 ms), each
    // refresh a large part of a run's work: a run of several periods holds about as many of them
    // whatever their phase when it starts.
    int runLength() const override { return m_rawLog ? 6 : 1; }
    void setUp() override;
    // Fills until the time is spent or `more` says no more; lines and seconds.
    std::pair<qint64, double> fills(qint64 ms, const std::function<bool()>& more);
    double run(qint64 ms) override;
    // The cost of a line once the stored points (400000) have reached their maximum, in
    // nanoseconds: "Stop at max" stops the plot with a full store instead of emptying it
    // within the pass.
    double nsAtMax(qint64 ms);

private:
    void connectPeer();

    int m_channels;
    bool m_logging, m_rawLog, m_valuesShown;
    int m_buttons;
    QString m_text;
    qsizetype m_perFill = 0;
    std::unique_ptr<QTcpServer> m_peer;
};

// The same bytes through the bare loop.
class BareRunner : public Runner {
public:
    explicit BareRunner(int channels) : Runner(false) { m_text = dataLines(channels, 256 * 1024, m_perFill); }
    double run(qint64 ms) override;

private:
    QString m_text;
    qsizetype m_perFill = 0;
};

// Repeats a piece of work until the time is spent; the work's rate, or with `timed` the
// milliseconds of one.
class RepeatRunner : public Runner {
public:
    using Prepare = std::function<std::function<void()>(tw::App&)>;
    RepeatRunner(Prepare prepare, bool timed) : m_prepare(std::move(prepare)), m_timed(timed) {}
    void setUp() override { m_work = m_prepare(app()); }
    double run(qint64 ms) override;

private:
    Prepare m_prepare;
    bool m_timed;
    std::function<void()> m_work;
};

// Prints a figure as "<name> <value> <unit>" and keeps it for the bars.
void report(const std::string& name, double value, const char* unit);
// The figures printed so far, by name.
extern std::map<std::string, double> figures;

double median(std::vector<double> v);

// The median of a figure's pairs, with their lowest and highest.
struct Spread {
    double median = 0, lowest = 0, highest = 0;
};
Spread spread(std::vector<double> pairs);

// --- What the table of figures (Figures.cpp) holds.

// A figure that a runner measures.
struct Bench {
    const char* name;
    const char* unit;
    std::function<std::unique_ptr<Runner>()> make;
};

// A ratio between two figures, with the least its median may be under "--check".
struct Ratio {
    const char* a;
    const char* b;
    double least;
    std::vector<std::pair<double, double>> figures = {};  // every pair's a and b
    std::vector<std::pair<double, double>> probes = {};   // the speed probe before and after each pair
    Spread value = {};
    int atFullSpeed = 0;  // the pairs that ran at full speed
};

// A figure measured its own way, on an instance of its own: `run` prints what it measures
// (report), a timed one for about `ms`. `name` is what "NAME" is matched against (the start of
// the names it prints); `byName` says whether "NAME" runs it at all.
struct OwnFigure {
    const char* name;
    std::function<void(qint64 ms)> run;
    bool byName = true;
};

// A figure with a bar of its own: at most `most` under "--check".
struct Most {
    const char* name;
    double most;
};

// The figures that runners measure, in the order "NAME" runs them.
const std::vector<Bench>& benches();
// The ratios, measured as interleaved pairs, with their bars.
std::vector<Ratio> ratioBars();
// The runner figures without ratios, one run each.
const std::vector<const char*>& singleRuns();
// The figures measured their own way, in the order they run.
const std::vector<OwnFigure>& ownFigures();
// The figures with a bar of their own.
const std::vector<Most>& mostBars();

// --- The two ways of running (main).

// Every figure; with `check` the bars are checked too. The exit code.
int runAll(bool check);
// The benchmarks whose name starts with `only` (with oneFill: the one named `only`), each once,
// without ratios.
int runNamed(const QByteArray& only);

}  // namespace tw::bench
