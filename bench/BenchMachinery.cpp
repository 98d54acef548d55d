// The measuring machinery of the benchmarks (see BenchMachinery.h).
#include "BenchMachinery.h"

#include "app/MainWindow.h"
#include "core/ProgramState.h"
#include "interpreter/Interpreter.h"
#include "link/Link.h"
#include "objects/Objects.h"
#include "plot/Plot.h"
#include "ui/Dialogs.h"
#include "ui/LogWindow.h"
#include "ui/Toolbar.h"
#include "ui/ValuesWindow.h"
#include "ui/options/OptionsDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <span>

namespace tw::bench {

qint64 processorNs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

BenchApp::BenchApp()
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

void BenchApp::settle()
{
    QEventLoop settle;
    QTimer::singleShot(600, &settle, &QEventLoop::quit);
    settle.exec();
}

void drain(tw::App& app)
{
    while (!app.rawdatain().isEmpty())
        app.interpreter().ProcessData();
}

bool oneFill = false;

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


void startPlotting(tw::App& app, double maxPoints)
{
    tw::Plot& p = app.plot();
    app.mainWindow().tbToolBar->setValue(QStringLiteral("Plot"), 1);
    p.PicData->resize(800, 500);
    p.axis.MaxDataPoints = maxPoints;
    p.data.reset(maxPoints);
    // The store takes memory for its points as they arrive; the first use of that memory is a
    // cost of the first fill, paid here, so that a run measures the lines alone.
    p.data.ptTag[size_t(maxPoints)] = 0;
    p.data.reset(maxPoints);
    p.scale.TimeMin = 0;
    p.scale.TimeMax = 3600;
    p.time.plotStartTimer = app.clock().timer();
    p.Grid();
}


double RefillRunner::run(qint64 ms)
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

DataRunner::DataRunner(int channels, bool logging, bool rawLog, bool valuesShown, int buttons)
    : m_channels(channels), m_logging(logging), m_rawLog(rawLog), m_valuesShown(valuesShown), m_buttons(buttons)
{
}

DataRunner::~DataRunner() = default;

void DataRunner::connectPeer()
{
    m_peer = std::make_unique<QTcpServer>();
    m_peer->listen(QHostAddress::LocalHost, 0);
    QTcpServer* peer = m_peer.get();
    QObject::connect(peer, &QTcpServer::newConnection, peer, [peer] {
        while (QTcpSocket* s = peer->nextPendingConnection()) {
            s->write("ready\r");  // the connect waits for the peer's first word
            QObject::connect(s, &QTcpSocket::readyRead, s, [s] { s->readAll(); });
        }
    });
    tw::App& a = app();
    tw::OptionsDialog& o = a.options();
    o.optTCP->setChecked(true);
    o.txtIP->setText(QStringLiteral("127.0.0.1"));
    o.txtPort->setText(QString::number(peer->serverPort()));
    o.txtPassword->setText(QStringLiteral("bench"));
    a.link().mnuConnect_Click();
    if (!a.mainWindow().isChecked(QStringLiteral("mnuConnect")))
        std::printf("answering_peer_not_connected\n");
    a.rawdatain().clear();  // the peer's word
}

void DataRunner::setUp()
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
    if (answerEvery > 0) {
        connectPeer();
        QString answered;
        answered.reserve(m_text.size() + m_perFill / answerEvery * 16);
        qsizetype n = 0;
        for (qsizetype at = 0; at < m_text.size();) {
            const qsizetype end = m_text.indexOf(u'\n', at) + 1;
            answered += QStringView(m_text).mid(at, end - at);
            at = end;
            if (++n % answerEvery == 0)
                answered += QStringLiteral("!SEND ack %1\r\n").arg(n);
        }
        m_text = answered;
    }
    if (m_valuesShown)
        a.valuesWindow().show();  // its channel-0 read-outs follow every line
    if (m_rawLog) {
        tw::LogWindow& log = a.logWindow();
        log.chkRaw->setChecked(true);
        log.chkAnalog->setChecked(true);
        log.show();
    }
}

std::pair<qint64, double> DataRunner::fills(qint64 ms, const std::function<bool()>& more)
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
                app().rawdatain().appendFromDevice(QStringView(m_text).mid(at, end - at).toString());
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

double DataRunner::run(qint64 ms)
{
    const auto [lines, secs] = fills(ms, [] { return false; });
    if (oneFill)
        std::printf("lines %lld\n", static_cast<long long>(lines));
    QCoreApplication::processEvents();
    return double(lines) / secs;
}

double DataRunner::nsAtMax(qint64 ms)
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


double BareRunner::run(qint64 ms)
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

double RepeatRunner::run(qint64 ms)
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

std::map<std::string, double> figures;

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

Spread spread(std::vector<double> pairs)
{
    if (pairs.empty())
        return {};
    std::sort(pairs.begin(), pairs.end());
    return {median(pairs), pairs.front(), pairs.back()};
}

namespace {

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

std::map<std::string, std::vector<double>> runs;  // every run of a figure that takes part in ratios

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

}  // namespace

int runNamed(const QByteArray& only)
{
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
    for (const OwnFigure& own : ownFigures())
        if (own.byName && wanted(own.name))
            own.run(1000);
    return 0;
}

int runAll(bool check)
{
    std::vector<Ratio> ratios = ratioBars();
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
        Instances inst;
        for (const char* name : singleRuns())
            inst.need({name});
        inst.settleAndSetUp();
        for (const char* name : singleRuns()) {
            report(name, inst[name].run(300), benchNamed(name)->unit);
            inst.drop(name);
        }
    }
    for (const OwnFigure& own : ownFigures())
        own.run(300);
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
    for (const Most& m : mostBars()) {
        const double v = figures.count(m.name) ? figures[m.name] : 1e300;
        const bool pass = v <= m.most;
        ok = ok && pass;
        std::printf("%s %.1f (bar at most %g) %s\n", m.name, v, m.most, pass ? "ok" : "FAILED");
    }
    return ok ? 0 : 1;
}

}  // namespace tw::bench
