// The table of figures: the benchmarks, each named after what it measures with its unit, the
// ratios between them with their bars, and the figures measured their own way. The machinery
// that runs them is BenchMachinery.cpp.
//
// A new figure that a runner measures is one row of benches(); a ratio it takes part in, with
// its bar, is one row of ratioBars(); a figure that takes no part in a ratio is also named in
// singleRuns(). A figure measured its own way is one row of ownFigures(), and a bar of its own
// one row of mostBars().
#include "BenchMachinery.h"

#include "MixedLines.h"
#include "app/FileHelpCommands.h"
#include "app/MainWindow.h"
#include "core/Dialogs.h"
#include "core/ProgramState.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "files/LogReplay.h"
#include "files/PlotFiles.h"
#include "files/Snapshots.h"
#include "interpreter/Interpreter.h"
#include "link/ReceiveBuffer.h"
#include "macro/Expansion.h"
#include "macro/MacroEngine.h"
#include "objeditor/ObjectEditor.h"
#include "objects/ObjectHost.h"
#include "objects/Objects.h"
#include "plot/Plot.h"
#include "ui/Toolbar.h"
#include "ui/options/OptionsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <cmath>
#include <cstdio>

namespace tw::bench {

namespace {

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


// 100,000 waiting lines "1" (Plot Data off: the pass only takes them) in front of a board's line
// still arriving, `arriving` characters without a CR, drained until no complete line is left;
// lines per second of the passes (putting the text in is not timed). The lines are the board's
// (delivered in front of it) or, with `own`, the program's own put at the end, which go in
// front of it. A pass asks after every line whether only the arriving line follows: that must
// not cost its length.
class ArrivingLineRunner : public Runner {
public:
    static constexpr int kLines = 100000;
    ArrivingLineRunner(qsizetype arriving, bool own) : m_arriving(arriving, u'7'), m_own(own)
    {
        m_lines = u"1\r"_qs.repeated(kLines);
    }
    void setUp() override { app().mainWindow().setChecked(QStringLiteral("mnuPlotData"), false); }
    double run(qint64 ms) override
    {
        tw::ReceiveBuffer& buf = app().rawdatain();
        qint64 lines = 0;
        qint64 ns = 0;  // the passes' time alone: putting the text in is no part of it
        CpuClock clock;
        clock.start();
        do {
            buf.clear();
            if (m_own) {
                if (!m_arriving.isEmpty())
                    buf.appendFromDevice(m_arriving);
                buf.append(m_lines);
            } else {
                buf.appendFromDevice(m_lines);
                if (!m_arriving.isEmpty())
                    buf.appendFromDevice(m_arriving);
            }
            const qint64 start = processorNs();
            while (buf.indexOf(u'\r') >= 0)
                app().interpreter().ProcessData();
            ns += processorNs() - start;
            lines += kLines;
        } while (clock.elapsed() < ms);
        const double rate = double(lines) / (ns / 1e9);
        buf.clear();
        QCoreApplication::processEvents();
        return rate;
    }

private:
    QString m_lines;
    QString m_arriving;
    bool m_own;
};

// Three-channel data lines, every fifth one answered to the instance's TCP peer.
std::unique_ptr<Runner> answeredLines(bool logging)
{
    auto r = std::make_unique<DataRunner>(3, logging);
    r->answerEvery = 5;
    return r;
}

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

// The start-up macro's line with a 100 KB parameter: the line expansion of "!MACR M," and the
// parameter, expansions per second. `nested`: square brackets 50,000 deep around one number,
// each level a bracket the expansion evaluates; else the same length of plain digits, which the
// expansion only scans.
std::unique_ptr<Runner> startupLine100KB(bool nested)
{
    const int deep = 50000;
    const QString param =
        nested ? u"["_qs.repeated(deep) + u"1"_qs + u"]"_qs.repeated(deep) : u"1"_qs.repeated(2 * deep + 1);
    return std::make_unique<RepeatRunner>(
        [line = u"!MACR M,"_qs + param + u'\r'](tw::App& app) -> std::function<void()> {
            return [&app, line] { tw::replacedata(app, line, 0); };
        },
        false);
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

// A file of the program folder written whole: its path.
QString programFile(tw::App& app, const QString& name, const QByteArray& bytes)
{
    const QString path = app.paths().programDir() + name;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        std::printf("bench_file_not_written %s\n", qPrintable(name));
    return path;
}

// The lookup table of the default macro "big": one list of 5,000 entries "k<n>", "v<n>".
QString bigTable(tw::App& app)
{
    QByteArray table = "big:\r\n";
    for (int k = 0; k < 5000; ++k)
        table += "k" + QByteArray::number(k) + "\tv" + QByteArray::number(k) + "\r\n";
    table += "ENDLIST\r\n";
    app.state().StartUpMac = QStringLiteral("big");
    return programFile(app, QStringLiteral("Macro/BIG.TWT"), table);
}

// A data log of 5,000 stamped records of three values, in a plot that holds all their points.
QString bigLog(tw::App& app)
{
    app.rawdatain().setText(QStringLiteral("!PNTS 16000\r"));
    drain(app);
    QByteArray log;
    for (int k = 0; k < 5000; ++k)
        log += "05/31/24 14:02:09.25," + QByteArray::number(k * 0.01) + ", ," + QByteArray::number(k % 1000) + "," +
               QByteArray::number(k % 7) + ",-" + QByteArray::number(k % 13) + "\r\n";
    return programFile(app, QStringLiteral("Data/big.txt"), log);
}

// The lines of a file read plainly, without a bound: the floor any reader of its lines pays.
std::function<void()> plainRead(const QString& path, qsizetype lines)
{
    return [path, lines] {
        QFile f(path);
        qsizetype n = 0;
        if (f.open(QIODevice::ReadOnly))
            while (!f.atEnd())
                n += f.readLine().isEmpty() ? 0 : 1;
        if (n != lines)
            std::printf("plain_read_lines_mismatch %lld\n", qlonglong(n));
    };
}

// Data lines as in data_lines_per_s_3ch, each running the DEFAULT routine of a default macro
// whose file is missing: every line's call fails and writes the error log.
std::unique_ptr<Runner> failingDefaultLines()
{
    return std::make_unique<RefillRunner>([](tw::App& app, QString& text, qint64& perFill) {
        startPlotting(app, DataRunner::kMaxPoints);
        app.mainWindow().setChecked(QStringLiteral("mnuUseDefault"), true);
        app.state().StartUpMac = QStringLiteral("absent");
        qsizetype lines = 0;
        text = dataLines(3, 64 * 1024, lines);
        perFill = lines;
    });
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

// "!PNTS 3000000" as a board's line runs it, after "!PNTS 500": the median of five, in
// milliseconds. The size of the store costs nothing until points arrive.
void benchMaxPointsSet()
{
    BenchApp b;
    BenchApp::settle();
    tw::App& app = *b.app;
    std::vector<double> ms;
    for (int i = 0; i < 5; ++i) {
        app.rawdatain().setText(QStringLiteral("!PNTS 500\r"));
        drain(app);
        app.rawdatain().setText(QStringLiteral("!PNTS 3000000\r"));
        CpuClock clock;
        clock.start();
        drain(app);
        ms.push_back(clock.nsecsElapsed() / 1e6);
    }
    report("max_points_set_ms_3m", median(ms), "ms");
    if (app.plot().data.highestIndex() != 3000000)
        std::printf("max_points_set_not_set %d\n", app.plot().data.highestIndex());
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

// The processor time of a start (the options and main window loads and the start-up tick) of
// an instance whose stored start-up macro name is `name`, in milliseconds.
double startMs(const QString& name)
{
    QTemporaryDir dir;
    for (const char* sub : {"prog/Macro", "prog/Data", "docs", "home", "settings"})
        QDir(dir.path()).mkpath(QLatin1String(sub));
    {
        QFile ini(dir.path() + QStringLiteral("/settings/Tracewell.ini"));
        if (!ini.open(QIODevice::WriteOnly) || ini.write("[Settings]\nStartup=True\nstartupmac2=" + name.toUtf8() + "\n") < 0)
            std::printf("start_settings_not_written\n");
    }
    tw::AppConfig cfg;
    cfg.paths.programDir = dir.path() + QStringLiteral("/prog/");
    cfg.paths.documentsDir = dir.path() + QStringLiteral("/docs/");
    cfg.paths.driveRoot = dir.path() + QStringLiteral("/home/");
    cfg.settingsFolder = dir.path() + QStringLiteral("/settings");
    cfg.splashPauseMs = 0;
    tw::App app(cfg);
    app.dialogs().setRecorder([](const QString&, const QString&) {});
    CpuClock clock;
    clock.start();
    app.start();
    app.mainWindow().Timer5->stop();
    app.mainWindow().Timer5_Timer();
    return clock.nsecsElapsed() / 1e6;
}

// What a stored start-up macro name of 200 KB, a marker nested 50,000 deep, adds to the start:
// the median of five starts' difference to a start with a plain name, in milliseconds.
void benchNestedStoredName()
{
    const int deep = 50000;
    const QString nested = u"(C"_qs.repeated(deep) + u"(CR)"_qs + u"R)"_qs.repeated(deep);
    std::vector<double> added;
    for (int i = 0; i < 5; ++i)
        added.push_back(startMs(nested) - startMs(QStringLiteral("startup.twm")));
    report("start_ms_added_by_200KB_nested_name", median(added), "ms");
}

// New Plot in a shown window of 2560 x 1600 with two sliders, a meter and a button on the plot,
// the bars hidden as the start leaves them, so that the restore lays the window out afresh (its
// bars shown): the processor time of the New Plot over that of a redraw of the same page in the
// same instance, the page's own cost at that size. The board's lines wait while New Plot
// restores. Each of five instances is a little larger than the one before, so that none finds
// the memory of a canvas its size left by another: a canvas made anew in fresh memory at each
// layout made this 120 to 160 (30 ms of New Plot against 8). The median of the instances.
void benchNewPlot(const char* name)
{
    std::vector<double> ratios, newPlotMs;
    for (int i = 0; i < 5; ++i) {
        BenchApp b;
        tw::App& app = *b.app;
        app.start();
        shown(app, 2560 + 40 * i, 1600 + 25 * i);
        for (const char* o : {"oHSlider.S1=10,20,40,10", "oVSlider.S2=60,70,3,15", "oMeter.M1=40,60,20,20,0,100,0,100",
                              "oButton.B1=70,50,10,5"})
            app.objects().PlotObj(QLatin1String(o));
        BenchApp::settle();
        app.mainWindow().formResize();
        CpuClock clock;
        clock.start();
        app.plot().redraw();
        const double redrawNs = double(clock.nsecsElapsed());
        clock.restart();
        app.newplot();
        newPlotMs.push_back(double(clock.nsecsElapsed()) / 1e6);
        ratios.push_back(newPlotMs.back() * 1e6 / redrawNs);
    }
    const Spread s = spread(ratios);
    figures[name] = s.median;
    std::printf("%s %.3g (instances %.3g to %.3g; New Plot's time over a redraw's; New Plot %.3g ms)\n", name, s.median,
                s.lowest, s.highest, median(newPlotMs));
    std::fflush(stdout);
}

// An instance taking the mixed lines of a long run (MixedLines.h) 500 at a time.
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
            const QString text = tw::test::mixedLines(next, 500);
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
        // The board's waiting lines, or the program's own, in front of a board's line still
        // arriving of 200,000 characters, against the same lines alone.
        {"arriving_line_board_lines_per_s_200k", "lines/s",
         [] { return std::make_unique<ArrivingLineRunner>(200000, false); }},
        {"arriving_line_board_lines_per_s_none", "lines/s",
         [] { return std::make_unique<ArrivingLineRunner>(0, false); }},
        {"arriving_line_own_lines_per_s_200k", "lines/s",
         [] { return std::make_unique<ArrivingLineRunner>(200000, true); }},
        {"arriving_line_own_lines_per_s_none", "lines/s", [] { return std::make_unique<ArrivingLineRunner>(0, true); }},
        {"data_lines_per_s_3ch_logging", "lines/s", [] { return std::make_unique<DataRunner>(3, true); }},
        {"data_lines_per_s_3ch_rawlog", "lines/s", [] { return std::make_unique<DataRunner>(3, false, true); }},
        {"data_lines_per_s_3ch_values", "lines/s", [] { return std::make_unique<DataRunner>(3, false, false, true); }},
        {"data_lines_per_s_3ch_objects", "lines/s",
         [] { return std::make_unique<DataRunner>(3, false, false, false, 100); }},
        {"data_lines_per_s_9ch", "lines/s", [] { return std::make_unique<DataRunner>(9); }},
        // Data lines of which every fifth is answered ("!SEND ack n") over TCP, without and
        // with the data log: before each answer goes out the log is written through.
        {"answered_lines_per_s_3ch", "lines/s", [] { return answeredLines(false); }},
        {"answered_lines_per_s_3ch_logging", "lines/s", [] { return answeredLines(true); }},
        {"failing_default_lines_per_s", "lines/s", failingDefaultLines},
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
        // A 100 KB value nested 50,000 deep must cost its evaluations, not its length squared.
        {"nested_value_expansions_per_s_100KB", "lines/s", [] { return startupLine100KB(true); }},
        {"plain_line_expansions_per_s_100KB", "lines/s", [] { return startupLine100KB(false); }},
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
        // The last entry of a 5,000-entry lookup table ("!SEND (big::k4999)", the table read at
        // each lookup), and a 5,000-record data log replayed as "!PLOG" replays it, each against
        // a plain line read of the same file.
        {"table_lookups_per_s_5000_entries", "lookups/s",
         [] {
             return std::make_unique<RepeatRunner>(
                 [](tw::App& app) -> std::function<void()> {
                     bigTable(app);
                     return [&app] {
                         if (tw::replacedata(app, QStringLiteral("!SEND (big::k4999)\r"), 0) != u"!SEND v4999\r")
                             std::printf("table_lookup_mismatch\n");
                     };
                 },
                 false);
         }},
        {"table_plain_reads_per_s_5000_entries", "reads/s",
         [] {
             return std::make_unique<RepeatRunner>([](tw::App& app) { return plainRead(bigTable(app), 5002); }, false);
         }},
        {"log_replays_per_s_5000_records", "replays/s",
         [] {
             return std::make_unique<RepeatRunner>(
                 [](tw::App& app) -> std::function<void()> {
                     return [&app, path = bigLog(app)] {
                         tw::logPlotRaw(app, path);
                         if (app.plot().data.DatPointer != 15000)
                             std::printf("log_replay_points_mismatch %d\n", app.plot().data.DatPointer);
                     };
                 },
                 false);
         }},
        {"log_plain_reads_per_s_5000_records", "reads/s",
         [] { return std::make_unique<RepeatRunner>([](tw::App& app) { return plainRead(bigLog(app), 5000); }, false); }},
        {"bare_parse_lines_per_s_3ch", "lines/s", [] { return std::make_unique<BareRunner>(3); }},
    };
    return list;
}

std::vector<Ratio> ratioBars()
{
    // The plain data lines and the analog redraw are fast references: the bars against them
    // (logging, the raw log, image lines, the editor's list rebuild; the object-plot redraw) are
    // low, each set to the time its figure may take beside them.
    return {
        {"data_lines_per_s_3ch", "bare_parse_lines_per_s_3ch", 0.5},
        {"data_lines_per_s_9ch", "data_lines_per_s_3ch", 0.4},
        // The line still arriving costs nothing per line: the pass's test after each line looked
        // back over it twice, which made these 0.002.
        {"arriving_line_board_lines_per_s_200k", "arriving_line_board_lines_per_s_none", 0.7},
        {"arriving_line_own_lines_per_s_200k", "arriving_line_own_lines_per_s_none", 0.7},
        {"data_lines_per_s_3ch_values", "data_lines_per_s_3ch", 0.7},
        {"data_lines_per_s_3ch_objects", "data_lines_per_s_3ch", 0.8},
        {"data_lines_per_s_3ch_logging", "data_lines_per_s_3ch", 0.8},
        {"answered_lines_per_s_3ch_logging", "answered_lines_per_s_3ch", 0.6},
        {"data_lines_per_s_3ch_rawlog", "data_lines_per_s_3ch", 0.25},
        {"failing_default_lines_per_s", "data_lines_per_s_3ch", 0.02},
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
        // A read that reserved a line's bound for every line made these 0.0002 and 0.0009.
        {"table_lookups_per_s_5000_entries", "table_plain_reads_per_s_5000_entries", 0.03},
        {"log_replays_per_s_5000_records", "log_plain_reads_per_s_5000_records", 0.005},
        // Each of the 50,000 levels costs one evaluation (a few microseconds): some 3e-4 of the
        // scan of a plain line as long. Rewriting the whole line for each level made it 1e-5.
        {"nested_value_expansions_per_s_100KB", "plain_line_expansions_per_s_100KB", 5e-5},
    };
}

const std::vector<const char*>& singleRuns()
{
    static const std::vector<const char*> names = {
        "pass_lines_per_s_backlog_10KB", "pass_lines_per_s_backlog_10MB", "macro_lines_per_s",
        "macro_lines_per_s_100k_routine", "expansion_lines_per_s", "redraw_ms_100k_line_points"};
    return names;
}

const std::vector<OwnFigure>& ownFigures()
{
    static const std::vector<OwnFigure> list = {
        {"data_ns_per_line_3ch_points_at_max",
         [](qint64 ms) {
             DataRunner r(3);
             BenchApp::settle();
             r.setUp();
             report("data_ns_per_line_3ch_points_at_max", r.nsAtMax(ms), "ns");
         },
         false},
        {"bytes_per_stored_point", [](qint64) { benchStoredBytes(); }},
        {"max_points_set_ms_3m", [](qint64) { benchMaxPointsSet(); }},
        {"snapshot_ms_800x500", [](qint64 ms) { benchSnapshot("snapshot_ms_800x500", ms); }},
        {"grid_ms_50_imgp", [](qint64 ms) { benchGridPictures("grid_ms_50_imgp", ms); }},
        {"plot_file", [](qint64) { benchPlotFile(1000000); }},
        {"late_lines_speed_ratio", [](qint64) { lateLines("late_lines_speed_ratio", 5); }},
        {"start_ms_added_by_200KB_nested_name", [](qint64) { benchNestedStoredName(); }},
        {"new_plot_per_redraw_2560x1600_objects", [](qint64) { benchNewPlot("new_plot_per_redraw_2560x1600_objects"); }},
    };
    return list;
}

const std::vector<Most>& mostBars()
{
    // A stored value may add no more than a tenth of a second to the start, however it nests.
    // New Plot with objects in a large window: the canvases its layout makes smaller are not made
    // anew in fresh memory (over 100 then).
    static const std::vector<Most> list = {
        {"bytes_per_stored_point", 32},
        {"max_points_set_ms_3m", 5},
        {"start_ms_added_by_200KB_nested_name", 100},
        {"new_plot_per_redraw_2560x1600_objects", 60}};
    return list;
}

}  // namespace tw::bench
