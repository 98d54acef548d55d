// Benchmarks of the data path. Run without arguments: every benchmark runs for a few seconds
// and prints one figure per line as "<name> <value> <unit>".
#include "core/App.h"
#include "core/MainWindow.h"
#include "interpreter/Interpreter.h"
#include "link/LinkOptions.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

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
        app->linkOptions().txtBuffer->setText(QStringLiteral("100000000"));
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

void report(const char* name, double value, const char* unit)
{
    std::printf("%s %.0f %s\n", name, value, unit);
    std::fflush(stdout);
}

void benchBacklog(const char* name, qsizetype bytes, qint64 budgetMs)
{
    BenchApp b;
    qsizetype perFill = 0;
    const QString text = backlog(bytes, perFill);
    qint64 lines = 0;
    QElapsedTimer clock;
    clock.start();
    do {
        b.app->rawdatain().setText(text);
        drain(*b.app);
        lines += perFill;
    } while (clock.elapsed() < budgetMs);
    report(name, double(lines) / (clock.nsecsElapsed() / 1e9), "lines/s");
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchBacklog("pass_lines_per_s_backlog_10KB", 10 * 1024, 1000);
    benchBacklog("pass_lines_per_s_backlog_10MB", 10 * 1024 * 1024, 1000);
    std::fflush(stdout);
    return 0;
}
