// Benchmarks of the data path. Run without arguments: every benchmark prints one figure per
// line as "<name> <value> <unit>", and every ratio between two figures that has a bar prints
// as "<a> / <b> <median> (pairs <lowest> to <highest>; <n> of <m> at full speed)". A ratio is
// measured in one process as interleaved pairs of runs (a, b, a, b, ...; each run long enough to
// be timed well): each pair gives one ratio, the median of the pairs is the ratio, so a change of
// the machine's load during the run moves both sides of a pair alike. Runs are timed in processor
// time. Pairs run while a speed probe showed the machine slower than at full speed do not count
// (see measureAll). A figure that takes part in ratios is the median of its counted runs. With
// "--check" the ratios' medians (and the figures with a bar of their own) are checked against
// their bars and the exit code is 1 when one fails.
// "NAME" runs only the benchmarks whose name starts with NAME, each once, without ratios;
// "NAME --one-fill" runs the one benchmark NAME over one fill of its text, for an instruction
// counting profiler.
#include "app/FileHelpCommands.h"
#include "app/App.h"
#include "app/MainWindow.h"
#include "core/ProgramState.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "files/PlotFiles.h"
#include "files/Snapshots.h"
#include "ui/options/OptionsDialog.h"
#include "interpreter/Interpreter.h"
#include "macro/MacroEngine.h"
#include "objeditor/ObjectEditor.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"
#include "plot/Plot.h"
#include "ui/Dialogs.h"
#include "ui/LogWindow.h"
#include "ui/Toolbar.h"
#include "ui/ValuesWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

// The processor time of this process, in nanoseconds: the clock of the runs, so that other
// programs on a shared machine take nothing from a run (a wall clock counts the time they run
// instead).
qint64 processorNs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// A program instance in a temporary folder, plotting on, with a queue size that never limits.
// Its start-up timers (layout, first redraw) run in settle(), before any benchmark sets it up.
struct BenchApp {
    QTemporaryDir dir;
    std::unique_ptr<tw::App> app;

    BenchApp()
    {
        QStandardPaths::setTestModeEnabled(true);
        QDir d(dir.path());
        for (const char* sub : {"prog/Macro", "prog/Data", "docs", "home", "settings"})
            d.mkpath(QLatin1String(sub));
        tw::AppConfig cfg;
        cfg.paths.programDir = dir.path() + QStringLiteral("/prog/");
        cfg.paths.documentsDir = dir.path() + QStringLiteral("/docs/");
        cfg.paths.driveRoot = dir.path() + QStringLiteral("/home/");
        cfg.settingsFolder = dir.path() + QStringLiteral("/settings");
        app = std::make_unique<tw::App>(cfg);
        app->dialogs().setRecorder([](const QString&, const QString&) {});
        app->mainWindow().setChecked(QStringLiteral("mnuPlotData"), true);
        app->mainWindow().setChecked(QStringLiteral("mnuErrT"), true);
        app->options().txtBuffer->setText(QStringLiteral("100000000"));
        // A pass processes window events (paints the plot, the objects, the bars) every 2 ms:
        // of processor time too, so that a run paints as often for its work on a loaded machine
        // as on a quiet one.
        app->interpreter().pumpPace = processorNs;
    }

    // Runs the start-up timers (layout, first redraw) of every instance made so far, before
    // any clock starts.
    static void settle()
    {
        QEventLoop settle;
        QTimer::singleShot(600, &settle, &QEventLoop::quit);
        settle.exec();
    }
};

// Device data lines as they arrive: three channels, CR LF.
QString backlog(qsizetype bytes, qsizetype& lines)
{
    QString out;
    out.reserve(bytes + 64);
    lines = 0;
    while (out.size() < bytes) {
        out += QStringLiteral("%1.%2,%3.5,-%4\r\n").arg(100 + lines % 900).arg(lines % 10).arg(lines % 97).arg(lines % 13);
        ++lines;
    }
    return out;
}

// Runs passes until every line of the buffer is taken (a pass leaves a last complete line
// that ends the buffer for the next pass).
void drain(tw::App& app)
{
    while (!app.rawdatain().isEmpty())
        app.interpreter().ProcessData();
}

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
bool oneFill = false;

// Analog data lines of `channels` fields, CR LF, as a device sends them.
QString dataLines(int channels, qsizetype bytes, qsizetype& lines)
{
    QString out;
    out.reserve(bytes + 256);
    lines = 0;
    while (out.size() < bytes) {
        for (int c = 0; c < channels; ++c) {
            if (c)
                out += u',';
            out += QString::number(double((lines * 7 + c * 31) % 2500) / 10.0);
        }
        out += QLatin1String("\r\n");
        ++lines;
    }
    return out;
}

// An instance plotting live on a real canvas: the "Plot" button pressed, the plot started now
// (so that line times fall inside the time axis), the grid drawn on page 0.
void startPlotting(tw::App& app, double maxPoints)
{
    tw::Plot& p = app.plot();
    app.mainWindow().tbToolBar->setValue(QStringLiteral("Plot"), 1);
    p.PicData->resize(800, 500);
    p.axis.MaxDataPoints = maxPoints;
    p.data.reset(maxPoints);
    p.scale.TimeMin = 0;
    p.scale.TimeMax = 3600;
    p.time.plotStartTimer = app.clock().timer();
    p.Grid();
}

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
    double run(qint64 ms) override
    {
        qint64 lines = 0;
        CpuClock clock;
        clock.start();
        do {
            app().rawdatain().setText(m_text);
            drain(app());
            if (m_painted)
                QCoreApplication::processEvents();
            lines += m_perFill;
        } while (clock.elapsed() < ms);
        const double rate = double(lines) / (clock.nsecsElapsed() / 1e9);
        // What the run left to paint is painted now, not in the next run of another instance.
        QCoreApplication::processEvents();
        return rate;
    }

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
    DataRunner(int channels, bool logging = false, bool rawLog = false, bool valuesShown = false, int buttons = 0)
        : m_channels(channels), m_logging(logging), m_rawLog(rawLog), m_valuesShown(valuesShown), m_buttons(buttons)
    {
    }
    // The log window refreshes its list on timers of the wall clock (every 20 and 100 ms), each
    // refresh a large part of a run's work: a run of several periods holds about as many of them
    // whatever their phase when it starts.
    int runLength() const override { return m_rawLog ? 6 : 1; }
    void setUp() override
    {
        tw::App& a = app();
        startPlotting(a, kMaxPoints);
        // Button objects whose names hold no "DA_": each line still asks which objects run.
        for (int k = 0; k < m_buttons; ++k)
            a.objects().PlotObj(QStringLiteral("oButton.B%1=1,1,5,5").arg(k));
        if (m_logging) {
            tw::SetupDocFolder(a.state(), a.paths());
            a.mainWindow().setChecked(QStringLiteral("mnuSavDat"), true);
            a.mainWindow().tbToolBar->setValue(QStringLiteral("TimeStamp"), 1);
        }
        m_text = dataLines(m_channels, 256 * 1024, m_perFill);
        if (m_valuesShown)
            a.valuesWindow().show();  // its channel-0 read-outs follow every line
        if (m_rawLog) {
            tw::LogWindow& log = a.logWindow();
            log.chkRaw->setChecked(true);
            log.chkAnalog->setChecked(true);
            log.show();
        }
    }
    // Fills until the time is spent or `more` says no more; lines and seconds.
    std::pair<qint64, double> fills(qint64 ms, const std::function<bool()>& more)
    {
        qint64 lines = 0;
        CpuClock clock;
        clock.start();
        do {
            if (m_rawLog) {
                // Whole lines only, so that each read drains.
                for (qsizetype at = 0; at < m_text.size();) {
                    const qsizetype cr = m_text.indexOf(u'\r', at + 1024);
                    const qsizetype end = cr < 0 ? m_text.size() : cr + 1;
                    app().rawdatain().append(QStringView(m_text).mid(at, end - at).toString());
                    drain(app());
                    at = end;
                }
            } else {
                app().rawdatain().setText(m_text);
                drain(app());
            }
            lines += m_perFill;
        } while (clock.elapsed() < ms || more());
        return {lines, clock.nsecsElapsed() / 1e9};
    }
    double run(qint64 ms) override
    {
        const auto [lines, secs] = fills(ms, [] { return false; });
        if (oneFill)
            std::printf("lines %lld\n", static_cast<long long>(lines));
        QCoreApplication::processEvents();
        return double(lines) / secs;
    }
    // The cost of a line once the stored points (400000) have reached their maximum, in
    // nanoseconds: "Stop at max" stops the plot with a full store instead of emptying it
    // within the pass.
    double nsAtMax(qint64 ms)
    {
        const double most = 400000;
        tw::MainWindow& mw = app().mainWindow();
        mw.setChecked(QStringLiteral("mnuResetStop"), true);
        mw.tbToolBar->setValue(QStringLiteral("Stop"), 1);
        tw::PlotDataBuffer& data = app().plot().data;
        app().plot().axis.MaxDataPoints = most;
        data.reset(most);
        fills(0, [&] { return data.DatPointer < most; });
        const auto [lines, secs] = fills(ms, [] { return false; });
        return secs * 1e9 / double(lines);
    }

private:
    int m_channels;
    bool m_logging, m_rawLog, m_valuesShown;
    int m_buttons;
    QString m_text;
    qsizetype m_perFill = 0;
};

// A bare loop over data lines: split at CR, split at commas, convert to numbers; the sum.
double bareParse(QStringView text)
{
    double sum = 0;
    for (QStringView rest = text; !rest.isEmpty();) {
        const qsizetype cr = rest.indexOf(u'\r');
        const QStringView line = cr < 0 ? rest : rest.left(cr);
        rest = cr < 0 ? QStringView() : rest.mid(cr + 1);
        for (QStringView field : line.trimmed().split(u','))
            sum += field.toDouble();
    }
    return sum;
}

// The same bytes through the bare loop.
class BareRunner : public Runner {
public:
    explicit BareRunner(int channels) : Runner(false) { m_text = dataLines(channels, 256 * 1024, m_perFill); }
    double run(qint64 ms) override
    {
        qint64 lines = 0;
        volatile double sink = 0;
        CpuClock clock;
        clock.start();
        do {
            sink = sink + bareParse(m_text);
            lines += m_perFill;
        } while (clock.elapsed() < ms);
        if (oneFill)
            std::printf("lines %lld\n", static_cast<long long>(lines));
        return double(lines) / (clock.nsecsElapsed() / 1e9);
    }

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
    double run(qint64 ms) override
    {
        // The clock is read with a system call that costs as much as a short piece of work: the
        // pieces run in batches that double up to about 0.1 ms between two readings.
        qint64 n = 0, batch = 1, spent = 0;
        CpuClock clock;
        clock.start();
        do {
            for (qint64 k = 0; k < batch; ++k)
                m_work();
            n += batch;
            spent = clock.nsecsElapsed();
            if (spent / n * batch * 2 <= 100'000)
                batch *= 2;
        } while (spent < ms * 1'000'000);
        const double secs = spent / 1e9;
        QCoreApplication::processEvents();
        return m_timed ? secs * 1e3 / double(n) : double(n) / secs;
    }

private:
    Prepare m_prepare;
    bool m_timed;
    std::function<void()> m_work;
};

// --- The benchmarks.

struct Bench {
    const char* name;
    const char* unit;
    std::function<std::unique_ptr<Runner>()> make;
};

// A full redraw (mode 0: clear, grid, replay) of n stored channel-0 points spread over the
// time axis; milliseconds per redraw.
std::unique_ptr<Runner> redrawPoints(int n)
{
    return std::make_unique<RepeatRunner>(
        [n](tw::App& app) -> std::function<void()> {
            startPlotting(app, n);
            tw::Plot& p = app.plot();
            tw::PlotDataBuffer& d = p.data;
            for (int k = 0; k < n; ++k) {
                d.ptText[size_t(k)] = tw::numText(double((k * 7) % 2500) / 10.0);
                d.ptTime[size_t(k)] = 0.5 + k * (3599.0 / n);
                d.ptTag[size_t(k)] = 0;
            }
            d.DatPointer = n;
            return [&p] { p.redraw(); };
        },
        true);
}

// A full redraw of n points stored by three-channel data lines (as a device leaves them: each
// line's points close together near the start of the time axis); milliseconds per redraw.
std::unique_ptr<Runner> redrawLinePoints(int n)
{
    return std::make_unique<RepeatRunner>(
        [n](tw::App& app) -> std::function<void()> {
            startPlotting(app, n);
            qsizetype lines = 0;
            const QString text = dataLines(3, qsizetype(n) * 6, lines);
            // Whole lines up to n points.
            qsizetype end = 0;
            for (int k = 0; k < n / 3; ++k)
                end = text.indexOf(u'\n', end) + 1;
            app.rawdatain().setText(text.left(end));
            drain(app);
            tw::Plot& p = app.plot();
            return [&p] { p.redraw(); };
        },
        true);
}

// A redraw of n stored object-plot segments (as the point lines leave them) on one object plot.
std::unique_ptr<Runner> redrawObjPlotPoints(int n)
{
    return std::make_unique<RepeatRunner>(
        [n](tw::App& app) -> std::function<void()> {
            startPlotting(app, n);
            tw::Plot& p = app.plot();
            app.objects().PlotObj(QStringLiteral("oPlot.P1=50,100,50,50,0,250,0,3600"), QStringLiteral("!"));
            tw::PlotDataBuffer& d = p.data;
            for (int k = 0; k < n; ++k) {
                const double t0 = 0.5 + (k - 1) * (3599.0 / n), t1 = 0.5 + k * (3599.0 / n);
                d.ptText[size_t(k)] = QStringLiteral("^POBJ P1.DRAW=LINE %1,%2,%3,%4,0  ")
                                          .arg(t0)
                                          .arg(double(((k + 6) * 7) % 2500) / 10.0)
                                          .arg(t1)
                                          .arg(double((k * 7) % 2500) / 10.0);
                d.ptTime[size_t(k)] = t1;
                d.ptFlag[size_t(k)] = QStringLiteral("A0");
                d.ptTag[size_t(k)] = 0;
            }
            d.DatPointer = n;
            return [&p] { p.redraw(); };
        },
        true);
}

// Lines made from a pattern of `perFill` lines, run through the whole pass of a fresh instance.
std::unique_ptr<Runner> refill(std::function<void(tw::App&)> prepare, std::function<QString(int)> line, int perFill,
                               bool painted = false)
{
    return std::make_unique<RefillRunner>(
        [prepare = std::move(prepare), line = std::move(line), perFill](tw::App& app, QString& text, qint64& n) {
            prepare(app);
            for (int i = 0; i < perFill; ++i)
                text += line(i);
            n = perFill;
        },
        painted);
}

// The main window shown at a size, so that objects really paint.
void shown(tw::App& app, int w, int h)
{
    app.mainWindow().resize(w, h);
    app.mainWindow().show();
}

// A shown list "log" among 19 buttons.
tw::Objects& listAmongObjects(tw::App& app)
{
    shown(app, 1000, 800);
    tw::Objects& objects = app.objects();
    for (int k = 0; k < 19; ++k)
        objects.PlotObj(QStringLiteral("oButton.other%1=%2,50,5,5").arg(k).arg(k * 5));
    objects.PlotObj(QStringLiteral("oList.log=50,90,30,80"));
    return objects;
}

// "!PNTR <token>" lines among 512 buttons (see their benchmarks).
std::unique_ptr<Runner> valueLines(const QString& token)
{
    return refill(
        [](tw::App& app) {
            for (int k = 0; k < 512; ++k)
                app.objects().PlotObj(QStringLiteral("oButton.Obj%1=%2,50,5,5").arg(k).arg(k % 90));
        },
        [token](int) { return QStringLiteral("!PNTR ") + token + QStringLiteral("\r\n"); }, 5000);
}

// One "!MACR" line runs a routine of n lines (each holds a "%m" reference, every other one is a
// "!MATH" step) from a macro file; the file is read and the routine queued at every call.
// The routine's lines per second.
std::unique_ptr<Runner> macroRoutine(int n)
{
    return std::make_unique<RefillRunner>([n](tw::App& app, QString& text, qint64& perFill) {
        QByteArray file = "INIT:\r\nENDMAC\r\nGO:\r\n";
        for (int i = 0; i < n; ++i)
            file += i % 2 ? QByteArray("!PNTR %m1\r\n") : QByteArray("!MATH %m1 = %m0 + 1\r\n");
        file += "ENDMAC\r\n";
        QFile f(app.paths().programDir() + QStringLiteral("Macro/bench.twm"));
        if (f.open(QIODevice::WriteOnly))
            f.write(file);
        text = QStringLiteral("!MACR bench.go,1\r");
        perFill = n;
    });
}

const std::vector<Bench>& benches()
{
    static const std::vector<Bench> list = {
        {"pass_lines_per_s_backlog_10KB", "lines/s",
         [] {
             return std::make_unique<RefillRunner>([](tw::App&, QString& text, qint64& n) {
                 qsizetype lines = 0;
                 text = backlog(10 * 1024, lines);
                 n = lines;
             });
         }},
        {"pass_lines_per_s_backlog_10MB", "lines/s",
         [] {
             return std::make_unique<RefillRunner>([](tw::App&, QString& text, qint64& n) {
                 qsizetype lines = 0;
                 text = backlog(10 * 1024 * 1024, lines);
                 n = lines;
             });
         }},
        {"data_lines_per_s_3ch", "lines/s", [] { return std::make_unique<DataRunner>(3); }},
        {"data_lines_per_s_3ch_logging", "lines/s", [] { return std::make_unique<DataRunner>(3, true); }},
        {"data_lines_per_s_3ch_rawlog", "lines/s", [] { return std::make_unique<DataRunner>(3, false, true); }},
        {"data_lines_per_s_3ch_values", "lines/s", [] { return std::make_unique<DataRunner>(3, false, false, true); }},
        {"data_lines_per_s_3ch_objects", "lines/s",
         [] { return std::make_unique<DataRunner>(3, false, false, false, 100); }},
        {"data_lines_per_s_9ch", "lines/s", [] { return std::make_unique<DataRunner>(9); }},
        {"redraw_ms_100k_points", "ms", [] { return redrawPoints(100000); }},
        {"redraw_ms_100k_line_points", "ms", [] { return redrawLinePoints(100000); }},
        // "!POBJ P1=v" lines to one object plot, plotting on: each queues its point line in
        // front, which draws the segment on the object's picture and stores it.
        {"objplot_points_per_s", "lines/s",
         [] {
             return refill(
                 [](tw::App& app) {
                     startPlotting(app, 400000);
                     app.objects().PlotObj(QStringLiteral("oPlot.P1=50,100,50,50,0,250,0,3600"), QStringLiteral("!"));
                 },
                 [](int i) { return QStringLiteral("!POBJ P1=%1\r\n").arg(double((i * 7) % 2500) / 10.0); }, 5000);
         }},
        {"redraw_ms_100k_objplot_points", "ms", [] { return redrawObjPlotPoints(100000); }},
        {"macro_lines_per_s", "lines/s", [] { return macroRoutine(10000); }},
        {"macro_lines_per_s_100k_routine", "lines/s", [] { return macroRoutine(100000); }},
        // Macro-style lines: variable names, "%m" references, bracketed values, bracket
        // arithmetic and "!MATH" lines, as a running routine queues them.
        {"expansion_lines_per_s", "lines/s",
         [] {
             return std::make_unique<RefillRunner>([](tw::App& app, QString& text, qint64& perFill) {
                 tw::MacroVars& v = app.macro().vars();
                 v.MacVarNames[0] = QStringLiteral("count");
                 v.MacVarNames[1] = QStringLiteral("limit");
                 v.MacVarCount = 2;
                 v.MacVars[0] = QStringLiteral("0");
                 v.MacVars[1] = QStringLiteral("100");
                 const QString routine = QStringLiteral("!MATH count = count + 1\r"
                                                        "!SPLT %m0,%m1,(FOO)\r"
                                                        "!QSIZ [limit * 1000000]\r"
                                                        "!MATH %m2 = %m0 * 2\r"
                                                        "'comment %m2\r");
                 for (int i = 0; i < 200; ++i)
                     text += routine;
                 perFill = 200 * 5;
             });
         }},
        // Object value lines "!POBJ B<k>=<n>" over 100 buttons.
        {"object_sets_per_s", "lines/s",
         [] {
             return refill(
                 [](tw::App& app) {
                     for (int k = 0; k < 100; ++k)
                         app.objects().PlotObj(QStringLiteral("oButton.B%1=1,1,5,5,B%1").arg(k));
                 },
                 [](int i) { return QStringLiteral("!POBJ B%1=%2\r\n").arg(i % 100).arg(i); }, 5000);
         }},
        // "!POBJ tank=v" lines to one bar among 20 objects, each value new, as a device drives a
        // tank level; the window is shown, so the bar really paints.
        {"bar_sets_per_s", "lines/s",
         [] {
             return refill(
                 [](tw::App& app) {
                     shown(app, 1000, 800);
                     for (int k = 0; k < 19; ++k)
                         app.objects().PlotObj(QStringLiteral("oHBar.other%1=%2,50,5,5").arg(k).arg(k * 5));
                     app.objects().PlotObj(QStringLiteral("oVBar.tank=50,90,5,80"));
                 },
                 [](int i) { return QStringLiteral("!POBJ tank=%1\r\n").arg(double(i % 1000) / 10 + double(i) / 1e6); },
                 5000, true);
         }},
        // "!POBJ lamp=<file>" lines, one image flipped between two 640 x 480 JPEGs of the media
        // folder as a device flips a lamp; the window is shown, so the image paints. After the
        // first two lines the picture cache serves them.
        {"image_sets_per_s_2files", "lines/s",
         [] {
             return refill(
                 [](tw::App& app) {
                     const QString media = app.paths().programDir() + QStringLiteral("Media/");
                     QDir().mkpath(media);
                     for (int k = 0; k < 2; ++k) {
                         QImage img(640, 480, QImage::Format_RGB32);
                         for (int y = 0; y < img.height(); ++y)
                             for (int x = 0; x < img.width(); ++x)
                                 img.setPixel(x, y, qRgb((x * (k + 1)) & 255, (y * 3) & 255, ((x ^ y) + 90 * k) & 255));
                         img.save(media + QStringLiteral("lamp%1.jpg").arg(k), "JPG", 90);
                     }
                     shown(app, 1000, 800);
                     app.objects().PlotObj(QStringLiteral("oImage.lamp=10,90,30,30"));
                 },
                 [](int i) { return QStringLiteral("!POBJ lamp=lamp%1.jpg\r\n").arg(i % 2); }, 200, true);
         }},
        // "!POBJ M1=v" lines to one 20 x 20 meter in an 800 x 600 window, the value sweeping the
        // scale 0 to 100 with the alarm limits at its ends: each line redraws the dial.
        {"meter_sets_per_s", "lines/s",
         [] {
             return refill(
                 [](tw::App& app) {
                     shown(app, 800, 600);
                     app.objects().PlotObj(QStringLiteral("oMeter.M1=40,60,20,20,0,100,0,100"));
                 },
                 [](int i) { return QStringLiteral("!POBJ M1=%1\r\n").arg(i % 101); }, 2000);
         }},
        // "!POBJ log.ADD=…" lines to a shown list among 20 objects, as a device logs its messages
        // into one: 10 held, the list starts each fill at 10 entries (a LIST line ends the fill
        // and counts as one of its lines); 5000 held, it is full, so every line also drops the
        // oldest entry.
        {"list_adds_per_s_10", "lines/s",
         [] {
             return std::make_unique<RefillRunner>(
                 [](tw::App& app, QString& text, qint64& perFill) {
                     tw::Objects& objects = listAmongObjects(app);
                     QString ten;
                     for (int k = 1; k <= 10; ++k)
                         ten += QStringLiteral(",%1").arg(k);
                     objects.PlotObj(QStringLiteral("log.LIST=") + ten.mid(1));
                     for (perFill = 0; perFill < 20; ++perFill)
                         text += QStringLiteral("!POBJ log.ADD=message %1 from the device\r\n").arg(perFill);
                     text += QStringLiteral("!POBJ log.LIST=") + ten.mid(1) + QStringLiteral("\r\n");
                     ++perFill;
                 },
                 true);
         }},
        {"list_adds_per_s_5000", "lines/s",
         [] {
             return std::make_unique<RefillRunner>(
                 [](tw::App& app, QString& text, qint64& perFill) {
                     tw::Objects& objects = listAmongObjects(app);
                     for (int k = 0; k < 5000; ++k)
                         objects.PlotObj(QStringLiteral("log.ADD=old %1").arg(k));
                     for (perFill = 0; perFill < 2000; ++perFill)
                         text += QStringLiteral("!POBJ log.ADD=message %1 from the device\r\n").arg(perFill);
                 },
                 true);
         }},
        // The object editor's list rebuild that follows every creation, with the table full.
        {"editor_load_names_per_s_512", "lists/s",
         [] {
             return std::make_unique<RepeatRunner>(
                 [](tw::App& app) -> std::function<void()> {
                     tw::Objects& objects = app.objects();
                     for (int k = 0; k < 512; ++k)
                         objects.PlotObj(QStringLiteral("oButton.b%1=%2,50,2,2").arg(k).arg(k % 100));
                     app.objectEditor();
                     return [&objects] { objects.host().load_names(); };
                 },
                 false);
         }},
        // SET lines to a button while the object editor exists, hidden or shown on that button.
        {"editor_hidden_set_lines_per_s", "lines/s",
         [] {
             return refill(
                 [](tw::App& app) {
                     shown(app, 1000, 800);
                     app.objects().PlotObj(QStringLiteral("oButton.go=10,50"));
                     app.objectEditor();
                 },
                 [](int i) { return QStringLiteral("!POBJ go.SET=n%1\r\n").arg(i % 1000); }, 5000, true);
         }},
        {"editor_shown_set_lines_per_s", "lines/s",
         [] {
             return refill(
                 [](tw::App& app) {
                     shown(app, 1000, 800);
                     app.objects().PlotObj(QStringLiteral("oButton.go=10,50"));
                     tw::ObjectEditor& editor = app.objectEditor();
                     editor.show();
                     editor.selectEntry(5);
                 },
                 [](int i) { return QStringLiteral("!POBJ go.SET=n%1\r\n").arg(i % 1000); }, 5000, true);
         }},
        // "!PNTR <token>" lines among 512 buttons: an object's value ("(Obj300.T)") against a
        // named value ("(PI)"). An object's value must not cost a walk of the table.
        {"object_value_lines_per_s_512_objects", "lines/s", [] { return valueLines(QStringLiteral("(Obj300.T)")); }},
        {"named_value_lines_per_s", "lines/s", [] { return valueLines(QStringLiteral("(PI)")); }},
        // Right-arrow key events in a meter's "Left:" box of the shown editor: each a step, an
        // apply and the meter's redraw. The box goes back to 10 every 50 steps so the meter stays
        // on the area.
        {"editor_arrow_steps_per_s_meter", "steps/s",
         [] {
             return std::make_unique<RepeatRunner>(
                 [](tw::App& app) -> std::function<void()> {
                     shown(app, 800, 600);
                     app.objects().PlotObj(QStringLiteral("oMeter.M1=10,60,20,20,0,100,0,100"));
                     tw::ObjectEditor& editor = app.objectEditor();
                     editor.show();
                     editor.selectEntry(5);
                     QLineEdit* left = editor.txtObj[0];
                     auto steps = std::make_shared<qint64>(0);
                     return [left, steps] {
                         if ((*steps)++ % 50 == 0)
                             left->setText(QStringLiteral("10"));
                         QKeyEvent key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
                         QCoreApplication::sendEvent(left, &key);
                     };
                 },
                 false);
         }},
        {"bare_parse_lines_per_s_3ch", "lines/s", [] { return std::make_unique<BareRunner>(3); }},
    };
    return list;
}

const Bench* benchNamed(const std::string& name)
{
    for (const Bench& b : benches())
        if (name == b.name)
            return &b;
    return nullptr;
}

// The instances of the benchmarks, made on first use and kept for every ratio they take part in.
class Instances {
public:
    // Makes the runners of `names` that do not exist yet; they wait for settleAndSetUp(), so
    // that the instances of many calls settle together.
    void need(std::initializer_list<const char*> names)
    {
        for (const char* n : names)
            if (!m_runners.count(n))
                if (const Bench* b = benchNamed(n)) {
                    m_runners[n] = b->make();
                    m_fresh.push_back(m_runners[n].get());
                }
    }
    // The start-up timers of every instance made since the last call, at once, then each one's
    // own set-up.
    void settleAndSetUp()
    {
        bool apps = false;
        for (Runner* r : m_fresh)
            apps = apps || r->b;
        if (apps)
            BenchApp::settle();
        for (Runner* r : m_fresh)
            r->setUp();
        m_fresh.clear();
    }
    Runner& operator[](const std::string& name) { return *m_runners.at(name); }
    bool has(const std::string& name) const { return m_runners.count(name) != 0; }
    void drop(const std::string& name) { m_runners.erase(name); }

private:
    std::map<std::string, std::unique_ptr<Runner>> m_runners;
    std::vector<Runner*> m_fresh;  // made, not yet set up
};

std::map<std::string, double> figures;
std::map<std::string, std::vector<double>> runs;  // every run of a figure that takes part in ratios

void report(const std::string& name, double value, const char* unit)
{
    figures[name] = value;
    std::printf(value < 100 ? "%s %.1f %s\n" : "%s %.0f %s\n", name.c_str(), value, unit);
    std::fflush(stdout);
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The median of a figure's pairs, with their lowest and highest.
struct Spread {
    double median = 0, lowest = 0, highest = 0;
};
Spread spread(std::vector<double> pairs)
{
    if (pairs.empty())
        return {};
    std::sort(pairs.begin(), pairs.end());
    return {median(pairs), pairs.front(), pairs.back()};
}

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

// Pairs of a ratio, and the time each run of a pair takes: long enough that the clock's
// grain and a run's last fill count for little.
constexpr int kPairs = 11;
constexpr qint64 kRunMs = 50;
// The fewest pairs a median is taken of.
constexpr int kLeastPairs = 5;
// How much slower than at full speed the speed probe may run around a pair that counts.
constexpr double kSlowest = 1.15;

// The speed of the machine at the moment: the processor time of a fixed piece of work (the bare
// loop over a few hundred lines, then a walk over 4 MB of memory), the lowest of five, in
// nanoseconds. A shared machine runs at about half its speed for seconds or minutes at a time
// (other machines' work on the same cores and memory), and slows memory-heavy work more than the
// rest: a ratio measured then is not the one measured at full speed.
class SpeedProbe {
public:
    SpeedProbe() : m_memory(1 << 20, 1)
    {
        qsizetype lines = 0;
        m_text = dataLines(3, 12 * 1024, lines);
    }
    // With `kept` the time counts towards the full speed.
    double run(bool kept = true)
    {
        double lowest = 1e300;
        for (int k = 0; k < 5; ++k) {
            const qint64 start = processorNs();
            double sum = bareParse(m_text);
            for (size_t i = 0; i < m_memory.size(); i += 16)
                sum += m_memory[i];
            m_sink = m_sink + sum;
            lowest = std::min(lowest, double(processorNs() - start));
        }
        if (kept)
            m_all.push_back(lowest);
        return lowest;
    }
    // The probe at full speed: the tenth of all its runs so far that were fastest.
    double fullSpeed() const
    {
        std::vector<double> v = m_all;
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 10];
    }

private:
    QString m_text;
    std::vector<quint32> m_memory;
    std::vector<double> m_all;
    volatile double m_sink = 0;
};

// The pairs of a ratio after one short run of each to warm up: a, b, a, b, ..., the speed
// probe before the first pair and after each one.
void measure(Instances& inst, Ratio& r, SpeedProbe& probe)
{
    Runner& a = inst[r.a];
    Runner& b = inst[r.b];
    a.run(kRunMs / 3);
    b.run(kRunMs / 3);
    double before = probe.run();
    for (int i = 0; i < kPairs; ++i) {
        const double fa = a.run(kRunMs * a.runLength());
        const double fb = b.run(kRunMs * b.runLength());
        const double after = probe.run();
        r.figures.push_back({fa, fb});
        r.probes.push_back({before, after});
        before = after;
    }
}

// Waits, asleep, until the probe runs at full speed again: a slower spell of the machine lasts
// seconds or minutes. The whole measurement waits 30 s at most; false once that is spent and the
// machine is still slow.
bool awaitFullSpeed(SpeedProbe& probe, qint64& waitLeftMs)
{
    QElapsedTimer waited;
    waited.start();
    bool full = false;
    while (!(full = probe.run(false) <= probe.fullSpeed() * kSlowest) && waited.elapsed() < waitLeftMs)
        QThread::msleep(200);
    waitLeftMs = std::max<qint64>(0, waitLeftMs - waited.elapsed());
    return full;
}

// The pairs that ran at full speed (the probe before and after at most kSlowest times its time at
// full speed), or every pair when fewer than kLeastPairs did; and how many did.
std::pair<std::vector<std::pair<double, double>>, int> counted(const Ratio& r, double fullSpeed)
{
    std::vector<std::pair<double, double>> out;
    for (size_t k = 0; k < r.figures.size(); ++k)
        if (std::max(r.probes[k].first, r.probes[k].second) <= fullSpeed * kSlowest)
            out.push_back(r.figures[k]);
    const int atFull = int(out.size());
    return {atFull < kLeastPairs ? r.figures : out, atFull};
}

// Every ratio's pairs. A ratio with fewer than kLeastPairs pairs at full speed is measured again
// at once, up to twice, each time once the machine is back at full speed (awaitFullSpeed). Its
// median is taken of its pairs at full speed, or of every pair if too few ran at full speed (the
// output says how many did). The figures of the ratios are the medians of the same runs. The
// probe's time at full speed, in ns.
double measureAll(Instances& inst, std::span<Ratio> ratios)
{
    // Every instance made at once, so that their start-up timers run in one wait.
    for (const Ratio& r : ratios)
        inst.need({r.a, r.b});
    inst.settleAndSetUp();
    SpeedProbe probe;
    qint64 waitLeftMs = 30'000;
    // Whether a ratio has fewer than kLeastPairs pairs at full speed and may be measured again.
    auto tooFew = [&](const Ratio& r) {
        return counted(r, probe.fullSpeed()).second < kLeastPairs && r.figures.size() < size_t(3 * kPairs);
    };
    for (size_t i = 0; i < ratios.size(); ++i) {
        Ratio& r = ratios[i];
        measure(inst, r, probe);
        while (tooFew(r) && awaitFullSpeed(probe, waitLeftMs))
            measure(inst, r, probe);
        // A ratio judged before the machine's full speed was known (the first ones, when the
        // measurement starts in a slow spell) is judged again now, and measured again while its
        // instances are still there.
        for (size_t j = 0; j < i; ++j)
            if (inst.has(ratios[j].a) && inst.has(ratios[j].b))
                while (tooFew(ratios[j]) && awaitFullSpeed(probe, waitLeftMs))
                    measure(inst, ratios[j], probe);
        // An instance no later ratio needs is closed now.
        for (const char* name : {r.a, r.b}) {
            bool later = false;
            for (size_t j = i + 1; j < ratios.size(); ++j)
                later = later || name == std::string(ratios[j].a) || name == std::string(ratios[j].b);
            if (!later)
                inst.drop(name);
        }
    }
    for (Ratio& r : ratios) {
        const auto [pairs, atFull] = counted(r, probe.fullSpeed());
        std::vector<double> values;
        for (const auto& [fa, fb] : pairs) {
            runs[r.a].push_back(fa);
            runs[r.b].push_back(fb);
            values.push_back(fa / fb);
        }
        r.atFullSpeed = atFull;
        r.value = spread(values);
        std::printf("%s / %s %.3g (pairs %.3g to %.3g; %d of %zu at full speed)\n", r.a, r.b, r.value.median,
                    r.value.lowest, r.value.highest, r.atFullSpeed, r.figures.size());
    }
    std::fflush(stdout);
    return probe.fullSpeed();
}

// A plot file of n stored points: the time to save it, to read its bytes and split them into
// lines (the floor any reader pays), and to reopen it with `OpenPlot`. Milliseconds each.
void benchPlotFile(int n)
{
    BenchApp b;
    BenchApp::settle();
    tw::Plot& p = b.app->plot();
    p.axis.MaxDataPoints = n + 100;
    tw::PlotDataBuffer& d = p.data;
    d.reset(n + 100);
    for (int k = 0; k < n; ++k) {
        const size_t i = size_t(k);
        d.ptFlag[i] = QStringLiteral("A") + QString::number(k % 3);
        d.ptStamp[i] = QStringLiteral("05/31/24 14:02:09.25");
        d.ptTime[i] = k * 0.01;
        d.ptText[i] = tw::numText(double((k * 7) % 2500) / 10.0);
        d.ptTag[i] = k % 3;
    }
    d.DatPointer = n;
    const QString path = b.dir.path() + QStringLiteral("/prog/Data/bench.plt");
    CpuClock clock;
    clock.start();
    b.app->plotFiles().SavePlot(path);
    report("plot_file_save_ms_1M_points", clock.nsecsElapsed() / 1e6, "ms");

    clock.restart();
    qsizetype lines = 0;
    {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly)) {
            const QString text = tw::fromBytes(f.readAll());
            const QStringList split = text.split(QStringLiteral("\r\n"));
            lines = split.size();
        }
    }
    report("plot_file_read_split_ms_1M_points", clock.nsecsElapsed() / 1e6, "ms");

    b.app->mainWindow().CommonDialog1.FileName = path;
    clock.restart();
    b.app->fileHelpCommands().OpenPlot();
    report("plot_file_open_ms_1M_points", clock.nsecsElapsed() / 1e6, "ms");
    if (b.app->plot().data.DatPointer != n || lines < n)
        std::printf("plot_file_open_points_mismatch %d\n", b.app->plot().data.DatPointer);
}

// The bytes the store takes for each of 1 M points of three-channel data lines (the store's
// own size, not the process's).
void benchStoredBytes()
{
    const double n = 1'000'000;
    DataRunner r(3);
    BenchApp::settle();
    r.setUp();
    tw::App& app = r.app();
    app.plot().axis.MaxDataPoints = n;
    app.plot().data.reset(n);
    app.mainWindow().setChecked(QStringLiteral("mnuResetStop"), true);
    app.mainWindow().tbToolBar->setValue(QStringLiteral("Stop"), 1);
    const tw::PlotDataBuffer& data = app.plot().data;
    r.fills(0, [&] { return data.DatPointer < n; });
    report("bytes_per_stored_point", double(data.byteSize()) / data.DatPointer, "bytes");
}

// A snapshot of an 800 x 500 page 0 with grid and traces, from the capture to the written file,
// at quality 80, into the documents folder under one name (each one replaces the last).
void benchSnapshot(const char* name, qint64 budgetMs)
{
    BenchApp b;
    BenchApp::settle();
    startPlotting(*b.app, 100000);
    // Three channels of traces across the page.
    QString lines;
    for (int i = 0; i < 2000; ++i)
        lines += QStringLiteral("%1,%2,%3\r").arg(500 + 400 * std::sin(i / 50.0)).arg(i % 1000).arg((i * 7) % 1000);
    b.app->plot().time.plotStartTimer = b.app->clock().timer() - 3000;
    b.app->rawdatain().setText(lines);
    drain(*b.app);
    b.app->options().chkAppendDT->setChecked(false);
    // The instance's own documents folder, as the start-up sets it (not the working folder).
    if (!tw::SetupDocFolder(b.app->state(), b.app->paths()))
        std::printf("%s_no_documents_folder\n", name);
    tw::Snapshots& snaps = b.app->snapshots();
    QString snapname = QStringLiteral("bench");
    snaps.snapshot(snapname);  // the first one makes the file and the converter
    CpuClock clock;
    clock.start();
    int n = 0;
    while (clock.elapsed() < budgetMs) {
        snapname = QStringLiteral("bench");
        snaps.snapshot(snapname);
        ++n;
    }
    if (b.app->mainWindow().statusText().endsWith(QLatin1String("Snapshot Error")))
        std::printf("%s_failed\n", name);
    report(name, clock.nsecsElapsed() / 1e6 / n, "ms");
}

// A grid of page 0 replaying 50 "@IMGP" lines of a 640 x 480 JPEG from the drawing list (each
// one reads the fall-back picture and the file). Milliseconds per grid; the decoded pictures
// are kept, so after the first grid no file is decoded again.
void benchGridPictures(const char* name, qint64 budgetMs)
{
    BenchApp b;
    BenchApp::settle();
    startPlotting(*b.app, 1000);
    const QString media = b.dir.path() + QStringLiteral("/prog/Media/");
    QDir().mkpath(media);
    QImage picture(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x % 256, y % 256, (x + y) % 256));
    if (!picture.save(media + QStringLiteral("bench.jpg"), "JPG", 90) ||
        !QImage(32, 32, QImage::Format_RGB32).save(media + QStringLiteral("unknown.jpg"), "JPG"))
        return;
    QString lines;
    for (int i = 0; i < 50; ++i)
        lines += QStringLiteral("@IMGP %1a,0a,%2a,100a,bench.jpg\r").arg(i).arg(i + 50);
    b.app->rawdatain().setText(lines);
    drain(*b.app);
    tw::Plot& p = b.app->plot();
    tw::PictureCache& cache = b.app->drawing().pictures;
    p.Grid();
    const int decoded = cache.decodes();
    int grids = 0;
    CpuClock clock;
    clock.start();
    do {
        p.Grid();
        ++grids;
    } while (clock.elapsed() < budgetMs);
    report(name, clock.nsecsElapsed() / 1e6 / grids, "ms");
    if (cache.decodes() != decoded || b.app->drawing().list.DrawListCount() != 50)
        std::printf("%s_decoded_again %d\n", name, cache.decodes() - decoded);
}

// Mixed device lines `count` from line `from` on, as a long run of a device sends them: data,
// messages, bracket arithmetic, errors, objects made and removed.
QString mixedLines(int from, int count)
{
    auto line = [](int k) {
        const QString n = QString::number(k);
        switch (k % 10) {
        case 0: case 1: case 2: return n + u',' + QString::number(k % 97) + QStringLiteral(",-") + QString::number(k % 13) + u'\r';
        case 3: return QStringLiteral("Message ") + n + u'\r';
        case 4: return QStringLiteral("Sum [") + n + QStringLiteral(" + 2] and [%m1 * 3]\r");
        case 5: return QStringLiteral("!MATH %m1 = ") + QString::number(k % 1000) + QStringLiteral(" + 1\r");
        case 6: return QStringLiteral("!ZZZZ ") + n + u'\r';
        case 7: return QStringLiteral("!POBJ oLabel.L") + n + QStringLiteral("=10,90,12,6,Label ") + n + u'\r';
        case 8: return QStringLiteral("1,\u00e9") + n + u'\r';
        default: return QStringLiteral("!POBJ L") + QString::number(k - 2) + QStringLiteral(".DEL\r");
        }
    };
    QString text;
    for (int k = from; k < from + count; ++k)
        text += line(k);
    return text;
}

// An instance taking mixed lines 500 at a time.
struct MixedLinesApp {
    BenchApp b;
    int next = 0;  // the number of the next line

    MixedLinesApp()
    {
        b.app->plot().axis.MaxDataPoints = 2000;
        b.app->plot().ResetPlot();
    }
    // The processor time of the next `count` lines in nanoseconds (the making of their text
    // not counted); what they left to do is done after.
    double take(int count)
    {
        qint64 ns = 0;
        for (const int end = next + count; next < end; next += 500) {
            const QString text = mixedLines(next, 500);
            CpuClock clock;
            clock.start();
            b.app->rawdatain().setText(text);
            drain(*b.app);
            ns += clock.nsecsElapsed();
        }
        QCoreApplication::processEvents();
        return double(ns);
    }
};

// A long run: the speed of late lines over that of the first ones: 1 when nothing the program
// keeps from line to line slows it down. One instance takes 20,000 lines first (what it keeps
// has long shown its cost by then); then each pair is the first 5,000 lines of a fresh instance
// against the next 2,500 of the long-running one (each about a tenth of a second).
void lateLines(const char* name, int pairs)
{
    std::vector<std::unique_ptr<MixedLinesApp>> fresh;
    for (int i = 0; i < pairs; ++i)
        fresh.push_back(std::make_unique<MixedLinesApp>());
    MixedLinesApp old;
    BenchApp::settle();
    old.take(20000);
    std::vector<double> ratios;
    for (std::unique_ptr<MixedLinesApp>& young : fresh) {
        const double first = young->take(5000) / 5000;
        young.reset();
        ratios.push_back(first / (old.take(2500) / 2500));
    }
    const Spread s = spread(ratios);
    figures[name] = s.median;
    std::printf("%s %.3g (pairs %.3g to %.3g; the late lines' speed over the first lines')\n", name, s.median, s.lowest,
                s.highest);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // The tests' fonts, so that drawn text costs the same on every machine.
    if (qgetenv("FONTCONFIG_FILE").isEmpty())
        qputenv("FONTCONFIG_FILE", TW_FONTS_CONF);
    QApplication app(argc, argv);
    const bool check = argc > 1 && QByteArray(argv[1]) == "--check";
    const QByteArray only = argc > 1 && !check ? QByteArray(argv[1]) : QByteArray();
    oneFill = argc > 2 && QByteArray(argv[2]) == "--one-fill";

    if (!only.isEmpty()) {
        // The benchmarks named, each once (with "--one-fill" the name must match whole).
        auto wanted = [&only](const char* name) { return oneFill ? only == name : QByteArray(name).startsWith(only); };
        for (const Bench& bench : benches()) {
            if (!wanted(bench.name))
                continue;
            std::unique_ptr<Runner> r = bench.make();
            if (r->b)
                BenchApp::settle();
            r->setUp();
            report(bench.name, r->run(oneFill ? 0 : 1000), bench.unit);
        }
        if (wanted("snapshot_ms_800x500"))
            benchSnapshot("snapshot_ms_800x500", 1000);
        if (wanted("grid_ms_50_imgp"))
            benchGridPictures("grid_ms_50_imgp", 1000);
        if (wanted("plot_file"))
            benchPlotFile(1000000);
        if (wanted("bytes_per_stored_point"))
            benchStoredBytes();
        if (wanted("late_lines_speed_ratio"))
            lateLines("late_lines_speed_ratio", 5);
        return 0;
    }

    // The ratios, with their bars; each is measured as interleaved pairs. The plain data lines
    // and the analog redraw now take half or less of the time they took when the bars were first
    // set, so the bars against them (logging, the raw log, image lines, the editor's list
    // rebuild; the object-plot redraw) are lower but allow no more time than they did then.
    Ratio ratios[] = {
        {"data_lines_per_s_3ch", "bare_parse_lines_per_s_3ch", 0.5},
        {"data_lines_per_s_9ch", "data_lines_per_s_3ch", 0.4},
        {"data_lines_per_s_3ch_values", "data_lines_per_s_3ch", 0.7},
        {"data_lines_per_s_3ch_objects", "data_lines_per_s_3ch", 0.8},
        {"data_lines_per_s_3ch_logging", "data_lines_per_s_3ch", 0.8},
        {"data_lines_per_s_3ch_rawlog", "data_lines_per_s_3ch", 0.25},
        {"object_sets_per_s", "bare_parse_lines_per_s_3ch", 0.05},
        {"bar_sets_per_s", "data_lines_per_s_3ch", 0.1},
        {"image_sets_per_s_2files", "data_lines_per_s_3ch", 0.002},
        {"meter_sets_per_s", "data_lines_per_s_3ch", 0.02},
        {"editor_arrow_steps_per_s_meter", "meter_sets_per_s", 0.5},
        {"objplot_points_per_s", "data_lines_per_s_3ch", 0.1},
        {"list_adds_per_s_10", "data_lines_per_s_3ch", 0.05},
        {"list_adds_per_s_5000", "list_adds_per_s_10", 0.5},
        {"editor_load_names_per_s_512", "data_lines_per_s_3ch", 0.001},
        {"editor_shown_set_lines_per_s", "editor_hidden_set_lines_per_s", 0.8},
        {"object_value_lines_per_s_512_objects", "named_value_lines_per_s", 0.5},
        {"redraw_ms_100k_points", "redraw_ms_100k_objplot_points", 0.12},
    };
    double probeNs = 0;
    {
        Instances inst;
        probeNs = measureAll(inst, ratios);
    }
    // The figures of the ratios: the median of their runs.
    for (const auto& [name, values] : runs) {
        const Bench* bench = benchNamed(name);
        report(name, median(values), bench ? bench->unit : "");
        if (name.rfind("data_lines_per_s", 0) == 0) {
            std::string ns = name;
            ns.replace(0, std::string("data_lines_per_s").size(), "data_ns_per_line");
            report(ns, 1e9 / median(values), "ns");
        }
    }

    // A whole run on a machine slower than usual cannot tell from within: the probe's time at full
    // speed, against the same figure of another run, tells whether both ran at the same speed.
    report("speed_probe_us_at_full_speed", probeNs / 1000, "us");

    // The figures without ratios, one run each.
    {
        const char* names[] = {"pass_lines_per_s_backlog_10KB", "pass_lines_per_s_backlog_10MB", "macro_lines_per_s",
                               "macro_lines_per_s_100k_routine", "expansion_lines_per_s", "redraw_ms_100k_line_points"};
        Instances inst;
        for (const char* name : names)
            inst.need({name});
        inst.settleAndSetUp();
        for (const char* name : names) {
            report(name, inst[name].run(300), benchNamed(name)->unit);
            inst.drop(name);
        }
    }
    {
        DataRunner r(3);
        BenchApp::settle();
        r.setUp();
        report("data_ns_per_line_3ch_points_at_max", r.nsAtMax(300), "ns");
    }
    benchStoredBytes();
    benchSnapshot("snapshot_ms_800x500", 300);
    benchGridPictures("grid_ms_50_imgp", 300);
    benchPlotFile(1000000);
    lateLines("late_lines_speed_ratio", 5);
    if (!check)
        return 0;

    bool ok = true;
    for (const Ratio& r : ratios) {
        const bool pass = r.value.median >= r.least;
        ok = ok && pass;
        std::printf("%s / %s %.3g (pairs %.3g to %.3g; %d of %zu at full speed; bar %g) %s\n", r.a, r.b,
                    r.value.median, r.value.lowest, r.value.highest, r.atFullSpeed, r.figures.size(), r.least,
                    pass ? "ok" : "FAILED");
    }
    // Figures with a bar of their own: at most.
    struct Most {
        const char* name;
        double most;
    };
    for (const Most& m : {Most{"bytes_per_stored_point", 32}}) {
        const double v = figures.count(m.name) ? figures[m.name] : 1e300;
        const bool pass = v <= m.most;
        ok = ok && pass;
        std::printf("%s %.1f (bar at most %g) %s\n", m.name, v, m.most, pass ? "ok" : "FAILED");
    }
    return ok ? 0 : 1;
}
