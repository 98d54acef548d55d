// Benchmarks of the data path. Run without arguments: every benchmark runs for a few seconds
// and prints one figure per line as "<name> <value> <unit>". With "--check" (by hand only: the
// figures move with the machine's load) the ratios between figures are checked against their
// bars and the exit code is 1 when one fails.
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
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace {

// A program instance in a temporary folder, plotting on, with a queue size that never limits.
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
        // The start-up timers (layout, first redraw) run now, before any clock starts.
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

std::map<std::string, double> figures;

// "--one-fill" (for an instruction-counting profiler): each data benchmark drains its text once,
// skips the phase at the maximum and prints how many lines it took.
bool oneFill = false;

void report(const char* name, double value, const char* unit)
{
    figures[name] = value;
    std::printf(value < 100 ? "%s %.1f %s\n" : "%s %.0f %s\n", name, value, unit);
    std::fflush(stdout);
}

// Fills the buffer with `text` (holding `perFill` lines) and drains it until the budget is
// spent; prints lines per second. `painted`: after each fill the paints the lines asked for.
void refillRate(const char* name, tw::App& app, const QString& text, qint64 perFill, qint64 budgetMs,
                bool painted = false)
{
    qint64 lines = 0;
    QElapsedTimer clock;
    clock.start();
    do {
        app.rawdatain().setText(text);
        drain(app);
        if (painted)
            QCoreApplication::processEvents();
        lines += perFill;
    } while (clock.elapsed() < budgetMs);
    report(name, double(lines) / (clock.nsecsElapsed() / 1e9), "lines/s");
}

void benchBacklog(const char* name, qsizetype bytes, qint64 budgetMs)
{
    BenchApp b;
    qsizetype perFill = 0;
    const QString text = backlog(bytes, perFill);
    refillRate(name, *b.app, text, perFill, budgetMs);
}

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

// A program instance plotting live on a real canvas: the "Plot" button pressed, the plot
// started now (so that line times fall inside the time axis), the grid drawn on page 0.
struct PlottingApp : BenchApp {
    explicit PlottingApp(double maxPoints)
    {
        tw::Plot& p = app->plot();
        app->mainWindow().tbToolBar->setValue(QStringLiteral("Plot"), 1);
        p.PicData->resize(800, 500);
        p.axis.MaxDataPoints = maxPoints;
        p.data.reset(maxPoints);
        p.scale.TimeMin = 0;
        p.scale.TimeMax = 3600;
        app->plot().time.plotStartTimer = app->clock().timer();
        p.Grid();
    }
};

// Lines through the receive buffer and the whole pass (plotting, storing, statistics), refilled
// until the budget is spent. Prints lines per second and nanoseconds per line; with `full`, also
// the cost per line once the stored points have reached their maximum.
// With `logging`, the data log is written ("Save Data to File" on, stamps on).
// With `rawLog`, "Raw" and "Anlg" are ticked and the log window is shown: every line logs the
// buffer and itself. The text then arrives in 1 KB reads, as from a device, since "Raw" logs
// the whole buffer before every line.
void benchData(const char* name, int channels, qint64 budgetMs, bool full, bool logging = false,
               bool rawLog = false, bool valuesShown = false, int buttons = 0)
{
    const double maxPoints = 400000;
    PlottingApp b(maxPoints);
    // Button objects whose names hold no "DA_": each line still asks which objects run.
    for (int k = 0; k < buttons; ++k)
        b.app->objects().PlotObj(QStringLiteral("oButton.B%1=1,1,5,5").arg(k));
    if (logging) {
        // "Save Data to File" with stamps: every line also becomes a data-log record.
        tw::SetupDocFolder(b.app->state(), b.app->paths());
        b.app->mainWindow().setChecked(QStringLiteral("mnuSavDat"), true);
        b.app->mainWindow().tbToolBar->setValue(QStringLiteral("TimeStamp"), 1);
    }
    qsizetype perFill = 0;
    const QString text = dataLines(channels, 256 * 1024, perFill);
    if (valuesShown)
        b.app->valuesWindow().show();  // its channel-0 read-outs follow every line
    if (rawLog) {
        tw::LogWindow& log = b.app->logWindow();
        log.chkRaw->setChecked(true);
        log.chkAnalog->setChecked(true);
        log.show();
    }
    auto run = [&](qint64 ms, auto&& more) {
        qint64 lines = 0;
        QElapsedTimer clock;
        clock.start();
        do {
            if (rawLog) {
                // Whole lines only, so that each read drains.
                for (qsizetype at = 0; at < text.size();) {
                    const qsizetype cr = text.indexOf(u'\r', at + 1024);
                    const qsizetype end = cr < 0 ? text.size() : cr + 1;
                    b.app->rawdatain().append(QStringView(text).mid(at, end - at).toString());
                    drain(*b.app);
                    at = end;
                }
            } else {
                b.app->rawdatain().setText(text);
                drain(*b.app);
            }
            lines += perFill;
        } while (clock.elapsed() < ms || more());
        return std::pair<qint64, double>(lines, clock.nsecsElapsed() / 1e9);
    };
    const auto [lines, secs] = run(oneFill ? 0 : budgetMs, [] { return false; });
    if (oneFill)
        std::printf("%s_lines %lld\n", name, static_cast<long long>(lines));
    const QByteArray perS = QByteArray(name);
    report(perS.constData(), double(lines) / secs, "lines/s");
    const QByteArray nsName = QByteArray(name).replace("lines_per_s", "ns_per_line");
    report(nsName.constData(), secs * 1e9 / double(lines), "ns");
    if (!full || oneFill)
        return;
    // "Stop at max": the plot stops with a full store instead of emptying it within the pass.
    tw::MainWindow& mw = b.app->mainWindow();
    mw.setChecked(QStringLiteral("mnuResetStop"), true);
    mw.tbToolBar->setValue(QStringLiteral("Stop"), 1);
    tw::PlotDataBuffer& data = b.app->plot().data;
    run(0, [&] { return data.DatPointer < maxPoints; });
    const auto [fullLines, fullSecs] = run(budgetMs / 2, [] { return false; });
    const QByteArray fullName = nsName + "_points_at_max";
    report(fullName.constData(), fullSecs * 1e9 / double(fullLines), "ns");
}

// The same bytes through a bare loop: split at CR, split at commas, convert to numbers.
void benchBareParse(const char* name, int channels, qint64 budgetMs)
{
    qsizetype perFill = 0;
    const QString text = dataLines(channels, 256 * 1024, perFill);
    qint64 lines = 0;
    volatile double sink = 0;
    QElapsedTimer clock;
    clock.start();
    do {
        for (QStringView rest(text); !rest.isEmpty();) {
            const qsizetype cr = rest.indexOf(u'\r');
            const QStringView line = cr < 0 ? rest : rest.left(cr);
            rest = cr < 0 ? QStringView() : rest.mid(cr + 1);
            double sum = 0;
            for (QStringView field : line.trimmed().split(u','))
                sum += field.toDouble();
            sink = sink + sum;
        }
        lines += perFill;
    } while (!oneFill && clock.elapsed() < budgetMs);
    if (oneFill)
        std::printf("%s_lines %lld\n", name, static_cast<long long>(lines));
    report(name, double(lines) / (clock.nsecsElapsed() / 1e9), "lines/s");
}

// Redraws until the budget is spent; prints the time of one.
void timeRedraws(const char* name, tw::Plot& p, qint64 budgetMs)
{
    int redraws = 0;
    QElapsedTimer clock;
    clock.start();
    do {
        p.redraw();
        ++redraws;
    } while (clock.elapsed() < budgetMs);
    report(name, clock.nsecsElapsed() / 1e6 / redraws, "ms");
}

// A full redraw (mode 0: clear, grid, replay) of n stored channel-0 points spread over the
// time axis. Prints milliseconds per redraw.
void benchRedraw(const char* name, int n, qint64 budgetMs)
{
    PlottingApp b(n);
    tw::Plot& p = b.app->plot();
    tw::PlotDataBuffer& d = p.data;
    for (int k = 0; k < n; ++k) {
        d.ptText[size_t(k)] = tw::numText(double((k * 7) % 2500) / 10.0);
        d.ptTime[size_t(k)] = 0.5 + k * (3599.0 / n);
        d.ptTag[size_t(k)] = 0;
    }
    d.DatPointer = n;
    timeRedraws(name, p, budgetMs);
}

// "!POBJ P1=v" lines through the whole pass to one object plot, plotting on: each queues its
// point line in front, which draws the segment on the object's picture and stores it.
void benchObjPlotPoints(const char* name, qint64 budgetMs)
{
    const double maxPoints = 400000;
    PlottingApp b(maxPoints);
    b.app->objects().PlotObj(QStringLiteral("oPlot.P1=50,100,50,50,0,250,0,3600"), QStringLiteral("!"));
    QString text;
    const int perFill = 20000;
    for (int i = 0; i < perFill; ++i)
        text += QStringLiteral("!POBJ P1=%1\r\n").arg(double((i * 7) % 2500) / 10.0);
    refillRate(name, *b.app, text, perFill, budgetMs);
}

// A redraw of n stored object-plot segments (as the point lines leave them) on one object plot.
void benchObjPlotRedraw(const char* name, int n, qint64 budgetMs)
{
    PlottingApp b(n);
    tw::Plot& p = b.app->plot();
    b.app->objects().PlotObj(QStringLiteral("oPlot.P1=50,100,50,50,0,250,0,3600"), QStringLiteral("!"));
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
    timeRedraws(name, p, budgetMs);
}

// One "!MACR" line runs a routine of n lines (each holds a "%m" reference, every other one is a
// "!MATH" step) from a macro file; the file is read and the routine queued at every call.
// Prints the routine's lines per second until the buffer is empty.
void benchMacro(const char* name, int n, qint64 budgetMs)
{
    BenchApp b;
    QByteArray file = "INIT:\r\nENDMAC\r\nGO:\r\n";
    for (int i = 0; i < n; ++i)
        file += i % 2 ? QByteArray("!PNTR %m1\r\n") : QByteArray("!MATH %m1 = %m0 + 1\r\n");
    file += "ENDMAC\r\n";
    QFile f(b.dir.path() + QStringLiteral("/prog/Macro/bench.twm"));
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(file);
    f.close();
    qint64 lines = 0;
    QElapsedTimer clock;
    clock.start();
    do {
        b.app->rawdatain().setText(QStringLiteral("!MACR bench.go,1\r"));
        drain(*b.app);
        lines += n;
    } while (clock.elapsed() < budgetMs);
    report(name, double(lines) / (clock.nsecsElapsed() / 1e9), "lines/s");
}

// Object value lines "!POBJ B<k>=<n>" through the whole pass, over 100 buttons. The buttons
// are made by their creation line when that kind is built, else as bare records; a SET that is
// not built yet is stood in for by its name match alone.
void benchObjectSets(const char* name, qint64 budgetMs)
{
    BenchApp b;
    tw::Objects& objects = b.app->objects();
    for (int k = 0; k < 100; ++k)
        objects.PlotObj(QStringLiteral("oButton.B%1=1,1,5,5,B%1").arg(k));
    QString text;
    const int perFill = 20000;
    for (int i = 0; i < perFill; ++i)
        text += QStringLiteral("!POBJ B%1=%2\r\n").arg(i % 100).arg(i);
    refillRate(name, *b.app, text, perFill, budgetMs);
}

// "!POBJ tank=v" lines through the whole pass to one bar among 20 objects, each value new, as a
// device drives a tank level; the window is shown, so the bar really paints.
void benchBarSets(const char* name, qint64 budgetMs)
{
    BenchApp b;
    tw::Objects& objects = b.app->objects();
    b.app->mainWindow().resize(1000, 800);
    b.app->mainWindow().show();
    for (int k = 0; k < 19; ++k)
        objects.PlotObj(QStringLiteral("oHBar.other%1=%2,50,5,5").arg(k).arg(k * 5));
    objects.PlotObj(QStringLiteral("oVBar.tank=50,90,5,80"));
    QString text;
    const int perFill = 20000;
    for (int i = 0; i < perFill; ++i)
        text += QStringLiteral("!POBJ tank=%1\r\n").arg(double(i % 1000) / 10 + double(i) / 1e6);
    refillRate(name, *b.app, text, perFill, budgetMs, true);
}

// "!POBJ lamp=<file>" lines through the whole pass, one image flipped between two 640 x 480
// JPEGs of the media folder as a device flips a lamp; the window is shown, so the image paints.
// The pictures are made here; after the first two lines the picture cache serves them.
void benchImageSets(const char* name, qint64 budgetMs)
{
    BenchApp b;
    QDir(b.dir.path()).mkpath(QStringLiteral("prog/Media"));
    for (int k = 0; k < 2; ++k) {
        QImage img(640, 480, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                img.setPixel(x, y, qRgb((x * (k + 1)) & 255, (y * 3) & 255, ((x ^ y) + 90 * k) & 255));
        img.save(b.dir.path() + QStringLiteral("/prog/Media/lamp%1.jpg").arg(k), "JPG", 90);
    }
    b.app->mainWindow().resize(1000, 800);
    b.app->mainWindow().show();
    tw::Objects& objects = b.app->objects();
    objects.PlotObj(QStringLiteral("oImage.lamp=10,90,30,30"));
    QString text;
    const int perFill = 200;
    for (int i = 0; i < perFill; ++i)
        text += QStringLiteral("!POBJ lamp=lamp%1.jpg\r\n").arg(i % 2);
    refillRate(name, *b.app, text, perFill, budgetMs, true);
}

// "!POBJ M1=v" lines through the whole pass to one 20 x 20 meter in an 800 x 600 window, the
// value sweeping the scale 0 to 100 with the alarm limits at its ends: each line redraws the dial.
void benchMeterSets(const char* name, qint64 budgetMs)
{
    BenchApp b;
    b.app->mainWindow().resize(800, 600);
    b.app->mainWindow().show();
    b.app->objects().PlotObj(QStringLiteral("oMeter.M1=40,60,20,20,0,100,0,100"));
    QString text;
    const int perFill = 20000;
    for (int i = 0; i < perFill; ++i)
        text += QStringLiteral("!POBJ M1=%1\r\n").arg(i % 101);
    refillRate(name, *b.app, text, perFill, budgetMs);
}

// "!POBJ log.ADD=…" lines through the whole pass to a shown list among 20 objects, as a device
// logs its messages into one: `held` 10, the list starts each fill at 10 entries (a LIST line ends
// the fill and counts as one of its lines); `held` 5000, it is full, so every line also drops the
// oldest entry.
void benchListAdds(const char* name, int held, qint64 budgetMs)
{
    BenchApp b;
    tw::Objects& objects = b.app->objects();
    b.app->mainWindow().resize(1000, 800);
    b.app->mainWindow().show();
    for (int k = 0; k < 19; ++k)
        objects.PlotObj(QStringLiteral("oButton.other%1=%2,50,5,5").arg(k).arg(k * 5));
    objects.PlotObj(QStringLiteral("oList.log=50,90,30,80"));
    QString ten;
    for (int k = 1; k <= 10; ++k)
        ten += QStringLiteral(",%1").arg(k);
    QString text;
    int perFill = 0;
    if (held == 10) {
        objects.PlotObj(QStringLiteral("log.LIST=") + ten.mid(1));
        for (; perFill < 20; ++perFill)
            text += QStringLiteral("!POBJ log.ADD=message %1 from the device\r\n").arg(perFill);
        text += QStringLiteral("!POBJ log.LIST=") + ten.mid(1) + QStringLiteral("\r\n");
        ++perFill;
    } else {
        for (int k = 0; k < held; ++k)
            objects.PlotObj(QStringLiteral("log.ADD=old %1").arg(k));
        for (; perFill < 2000; ++perFill)
            text += QStringLiteral("!POBJ log.ADD=message %1 from the device\r\n").arg(perFill);
    }
    refillRate(name, *b.app, text, perFill, budgetMs, true);
}

// The object editor's list rebuild that follows every creation, with the table full.
void benchLoadNames(const char* name, qint64 budgetMs)
{
    BenchApp b;
    tw::Objects& objects = b.app->objects();
    for (int k = 0; k < 512; ++k)
        objects.PlotObj(QStringLiteral("oButton.b%1=%2,50,2,2").arg(k).arg(k % 100));
    b.app->objectEditor();
    qint64 runs = 0;
    QElapsedTimer clock;
    clock.start();
    do {
        objects.host().load_names();
        ++runs;
    } while (clock.elapsed() < budgetMs);
    report(name, double(runs) / (clock.nsecsElapsed() / 1e9), "lists/s");
}

// SET lines to a button while the object editor exists, hidden or shown on that button.
void benchEditorSets(const char* name, bool shown, qint64 budgetMs)
{
    BenchApp b;
    b.app->mainWindow().resize(1000, 800);
    b.app->mainWindow().show();
    b.app->objects().PlotObj(QStringLiteral("oButton.go=10,50"));
    tw::ObjectEditor& editor = b.app->objectEditor();
    if (shown) {
        editor.show();
        editor.selectEntry(5);
    }
    QString text;
    const int perFill = 20000;
    for (int i = 0; i < perFill; ++i)
        text += QStringLiteral("!POBJ go.SET=n%1\r\n").arg(i % 1000);
    refillRate(name, *b.app, text, perFill, budgetMs, true);
}

// "!PNTR <token>" lines through the whole pass among 512 buttons: an object's value ("(Obj300.T)")
// against a named value ("(PI)"). An object's value must not cost a walk of the table.
void benchValueLines(const char* name, const QString& token, qint64 budgetMs)
{
    BenchApp b;
    tw::Objects& objects = b.app->objects();
    for (int k = 0; k < 512; ++k)
        objects.PlotObj(QStringLiteral("oButton.Obj%1=%2,50,5,5").arg(k).arg(k % 90));
    QString text;
    const int perFill = 20000;
    for (int i = 0; i < perFill; ++i)
        text += QStringLiteral("!PNTR ") + token + QStringLiteral("\r\n");
    refillRate(name, *b.app, text, perFill, budgetMs);
}

// Right-arrow key events in a meter's "Left:" box of the shown editor: each a step, an apply and
// the meter's redraw. The box goes back to 10 every 50 steps so the meter stays on the area.
void benchEditorArrows(const char* name, qint64 budgetMs)
{
    BenchApp b;
    b.app->mainWindow().resize(800, 600);
    b.app->mainWindow().show();
    b.app->objects().PlotObj(QStringLiteral("oMeter.M1=10,60,20,20,0,100,0,100"));
    tw::ObjectEditor& editor = b.app->objectEditor();
    editor.show();
    editor.selectEntry(5);
    QLineEdit* left = editor.txtObj[0];
    qint64 steps = 0;
    QElapsedTimer clock;
    clock.start();
    do {
        if (steps % 50 == 0)
            left->setText(QStringLiteral("10"));
        QKeyEvent key(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
        QCoreApplication::sendEvent(left, &key);
        ++steps;
    } while (clock.elapsed() < budgetMs);
    report(name, double(steps) / (clock.nsecsElapsed() / 1e9), "steps/s");
}

// Macro-style lines through the whole pass: variable names, "%m" references, bracketed values,
// bracket arithmetic and "!MATH" lines, as a running routine queues them.
void benchExpansion(const char* name, qint64 budgetMs)
{
    BenchApp b;
    tw::MacroVars& v = b.app->macro().vars();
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
    QString text;
    for (int i = 0; i < 200; ++i)
        text += routine;
    refillRate(name, *b.app, text, 200 * 5, budgetMs);
}

// A plot file of n stored points: the time to save it, to read its bytes and split them into
// lines (the floor any reader pays), and to reopen it with `OpenPlot`. Milliseconds each.
void benchPlotFile(int n)
{
    BenchApp b;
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
    QElapsedTimer clock;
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

// A snapshot of an 800 x 500 page 0 with grid and traces, from the capture to the written file,
// at quality 80, into the documents folder under one name (each one replaces the last).
void benchSnapshot(const char* name, qint64 budgetMs)
{
    PlottingApp b(100000);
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
    QElapsedTimer clock;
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
// one reads the fall-back picture and the file). Prints milliseconds per grid; the decoded
// pictures are kept, so after the first grid no file is decoded again.
void benchGridPictures(const char* name, qint64 budgetMs)
{
    PlottingApp b(1000);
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
    QElapsedTimer clock;
    clock.start();
    do {
        p.Grid();
        ++grids;
    } while (clock.elapsed() < budgetMs);
    report(name, clock.nsecsElapsed() / 1e6 / grids, "ms");
    if (cache.decodes() != decoded || b.app->drawing().list.DrawListCount() != 50)
        std::printf("%s_decoded_again %d\n", name, cache.decodes() - decoded);
}

}  // namespace

// A long run: 100,000 mixed device lines (data, messages, bracket arithmetic, errors, objects
// made and removed) through one instance. The figure is the speed of the last 10,000 lines over
// that of the first 10,000: 1 when nothing the program keeps from line to line slows it down.
void benchLateLines(const char* name)
{
    BenchApp b;
    tw::App& app = *b.app;
    app.plot().axis.MaxDataPoints = 2000;
    app.plot().ResetPlot();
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
    auto timed = [&](int from, int count) {
        QElapsedTimer clock;
        clock.start();
        for (int k = from; k < from + count; k += 500) {
            QString text;
            for (int i = k; i < k + 500; ++i)
                text += line(i);
            app.rawdatain().setText(text);
            drain(app);
        }
        return double(clock.nsecsElapsed());
    };
    const double first = timed(0, 10000);
    timed(10000, 80000);
    const double last = timed(90000, 10000);
    report(name, first / last, "(last 10,000 lines' speed over the first 10,000's)");
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // The tests' fonts, so that drawn text costs the same on every machine.
    if (qgetenv("FONTCONFIG_FILE").isEmpty())
        qputenv("FONTCONFIG_FILE", TW_FONTS_CONF);
    QApplication app(argc, argv);
    // An optional argument runs only the benchmarks whose name starts with it.
    const bool check = argc > 1 && QByteArray(argv[1]) == "--check";
    const QByteArray only = argc > 1 && !check ? QByteArray(argv[1]) : QByteArray();
    oneFill = argc > 2 && QByteArray(argv[2]) == "--one-fill";
    // With "--one-fill" the name must match whole.
    auto wanted = [&only](const char* name) { return oneFill ? only == name : QByteArray(name).startsWith(only); };
    if (wanted("pass_lines_per_s_backlog_10KB"))
        benchBacklog("pass_lines_per_s_backlog_10KB", 10 * 1024, 1000);
    if (wanted("pass_lines_per_s_backlog_10MB"))
        benchBacklog("pass_lines_per_s_backlog_10MB", 10 * 1024 * 1024, 1000);
    if (wanted("data_lines_per_s_3ch"))
        benchData("data_lines_per_s_3ch", 3, 1000, true);
    if (wanted("data_lines_per_s_3ch_logging"))
        benchData("data_lines_per_s_3ch_logging", 3, 1000, false, true);
    if (wanted("data_lines_per_s_3ch_rawlog"))
        benchData("data_lines_per_s_3ch_rawlog", 3, 1000, false, false, true);
    if (wanted("data_lines_per_s_3ch_values"))
        benchData("data_lines_per_s_3ch_values", 3, 1000, false, false, false, true);
    if (wanted("data_lines_per_s_3ch_objects"))
        benchData("data_lines_per_s_3ch_objects", 3, 1000, false, false, false, false, 100);
    if (wanted("data_lines_per_s_9ch"))
        benchData("data_lines_per_s_9ch", 9, 1000, false);
    if (wanted("redraw_ms_100k_points"))
        benchRedraw("redraw_ms_100k_points", 100000, 1000);
    if (wanted("objplot_points_per_s"))
        benchObjPlotPoints("objplot_points_per_s", 1000);
    if (wanted("redraw_ms_100k_objplot_points"))
        benchObjPlotRedraw("redraw_ms_100k_objplot_points", 100000, 1000);
    if (wanted("macro_lines_per_s"))
        benchMacro("macro_lines_per_s", 10000, 1000);
    if (wanted("macro_lines_per_s_100k_routine"))
        benchMacro("macro_lines_per_s_100k_routine", 100000, 2000);
    if (wanted("expansion_lines_per_s"))
        benchExpansion("expansion_lines_per_s", 1000);
    if (wanted("object_sets_per_s"))
        benchObjectSets("object_sets_per_s", 1000);
    if (wanted("bar_sets_per_s"))
        benchBarSets("bar_sets_per_s", 1000);
    if (wanted("image_sets_per_s_2files"))
        benchImageSets("image_sets_per_s_2files", 1000);
    if (wanted("meter_sets_per_s"))
        benchMeterSets("meter_sets_per_s", 1000);
    if (wanted("list_adds_per_s_10"))
        benchListAdds("list_adds_per_s_10", 10, 1000);
    if (wanted("list_adds_per_s_5000"))
        benchListAdds("list_adds_per_s_5000", 5000, 1000);
    if (wanted("editor_load_names_per_s_512"))
        benchLoadNames("editor_load_names_per_s_512", 1000);
    if (wanted("editor_hidden_set_lines_per_s"))
        benchEditorSets("editor_hidden_set_lines_per_s", false, 1000);
    if (wanted("editor_shown_set_lines_per_s"))
        benchEditorSets("editor_shown_set_lines_per_s", true, 1000);
    if (wanted("object_value_lines_per_s_512_objects"))
        benchValueLines("object_value_lines_per_s_512_objects", QStringLiteral("(Obj300.T)"), 1000);
    if (wanted("named_value_lines_per_s"))
        benchValueLines("named_value_lines_per_s", QStringLiteral("(PI)"), 1000);
    if (wanted("editor_arrow_steps_per_s_meter"))
        benchEditorArrows("editor_arrow_steps_per_s_meter", 1000);
    if (wanted("bare_parse_lines_per_s_3ch"))
        benchBareParse("bare_parse_lines_per_s_3ch", 3, 500);
    if (wanted("snapshot_ms_800x500"))
        benchSnapshot("snapshot_ms_800x500", 1000);
    if (wanted("grid_ms_50_imgp"))
        benchGridPictures("grid_ms_50_imgp", 1000);
    if (wanted("plot_file"))
        benchPlotFile(1000000);
    if (wanted("late_lines_speed_ratio"))
        benchLateLines("late_lines_speed_ratio");
    std::fflush(stdout);
    if (!check)
        return 0;
    // The bars, as ratios measured in one run.
    struct Bar {
        const char* text;
        double value;
        double least;
    };
    const auto f = [](const char* name) { return figures.count(name) ? figures[name] : 0.0; };
    const Bar bars[] = {
        {"data_lines_per_s_3ch / bare_parse_lines_per_s_3ch", f("data_lines_per_s_3ch") / f("bare_parse_lines_per_s_3ch"), 0.25},
        {"data_lines_per_s_9ch / data_lines_per_s_3ch", f("data_lines_per_s_9ch") / f("data_lines_per_s_3ch"), 0.35},
        {"data_lines_per_s_3ch_values / data_lines_per_s_3ch", f("data_lines_per_s_3ch_values") / f("data_lines_per_s_3ch"), 0.7},
        {"data_lines_per_s_3ch_objects / data_lines_per_s_3ch", f("data_lines_per_s_3ch_objects") / f("data_lines_per_s_3ch"), 0.8},
        {"object_sets_per_s / bare_parse_lines_per_s_3ch", f("object_sets_per_s") / f("bare_parse_lines_per_s_3ch"), 0.05},
        {"data_lines_per_s_3ch_logging / data_lines_per_s_3ch", f("data_lines_per_s_3ch_logging") / f("data_lines_per_s_3ch"), 0.9},
        {"data_lines_per_s_3ch_rawlog / data_lines_per_s_3ch", f("data_lines_per_s_3ch_rawlog") / f("data_lines_per_s_3ch"), 0.35},
        {"bar_sets_per_s / data_lines_per_s_3ch", f("bar_sets_per_s") / f("data_lines_per_s_3ch"), 0.1},
        {"object_value_lines_per_s_512_objects / named_value_lines_per_s",
         f("object_value_lines_per_s_512_objects") / f("named_value_lines_per_s"), 0.5},
        {"image_sets_per_s_2files / data_lines_per_s_3ch", f("image_sets_per_s_2files") / f("data_lines_per_s_3ch"), 0.005},
        {"meter_sets_per_s / data_lines_per_s_3ch", f("meter_sets_per_s") / f("data_lines_per_s_3ch"), 0.02},
        {"objplot_points_per_s / data_lines_per_s_3ch", f("objplot_points_per_s") / f("data_lines_per_s_3ch"), 0.1},
        {"redraw_ms_100k_points / redraw_ms_100k_objplot_points",
         f("redraw_ms_100k_points") / f("redraw_ms_100k_objplot_points"), 0.25},
        {"list_adds_per_s_5000 / list_adds_per_s_10", f("list_adds_per_s_5000") / f("list_adds_per_s_10"), 0.5},
        {"list_adds_per_s_10 / data_lines_per_s_3ch", f("list_adds_per_s_10") / f("data_lines_per_s_3ch"), 0.05},
        {"editor_load_names_per_s_512 / data_lines_per_s_3ch", f("editor_load_names_per_s_512") / f("data_lines_per_s_3ch"), 0.002},
        {"editor_arrow_steps_per_s_meter / meter_sets_per_s", f("editor_arrow_steps_per_s_meter") / f("meter_sets_per_s"), 0.5},
        {"editor_shown_set_lines_per_s / editor_hidden_set_lines_per_s",
         f("editor_shown_set_lines_per_s") / f("editor_hidden_set_lines_per_s"), 0.8},
    };
    bool ok = true;
    for (const Bar& b : bars) {
        const bool pass = b.value >= b.least;
        ok = ok && pass;
        std::printf("%s %.3f (bar %g) %s\n", b.text, b.value, b.least, pass ? "ok" : "FAILED");
    }
    return ok ? 0 : 1;
}
