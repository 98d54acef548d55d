#include "TestApp.h"

#include "core/MainWindow.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tw::test {

TestApp::TestApp(const std::function<void(TestApp&)>& prepare)
{
    QStandardPaths::setTestModeEnabled(true);
    QDir d(m_dir.path());
    for (const char* sub : {"prog/Macro", "prog/Data", "prog/Media", "prog/Controls", "docs", "home", "settings"})
        d.mkpath(QLatin1String(sub));
    if (prepare)
        prepare(*this);
    m_seed.reset();  // flush seeded values before the program reads them
    AppConfig cfg;
    cfg.paths.programDir = programDir();
    cfg.paths.documentsDir = documentsDir();
    cfg.paths.driveRoot = driveRoot();
    cfg.settingsFolder = settingsDir();
    cfg.commandLine = commandLine;
    cfg.splashPauseMs = 0;  // the start-up's splash pause is not waited for in tests
    m_app = std::make_unique<App>(cfg);
}

TestApp::~TestApp() = default;

SettingsStore& TestApp::seedSettings()
{
    if (!m_seed)
        m_seed = std::make_unique<SettingsStore>(settingsDir());
    return *m_seed;
}

void TestApp::startAndTick()
{
    m_app->start();
    m_app->mainWindow().Timer5_Timer();
}

int TestApp::errorLogLines(const QString& procName) const
{
    const QByteArray log = readFile(m_app->errors().errorLogPath());
    int n = 0;
    for (const QByteArray& line : log.split('\n'))
        if (line.contains("  " + procName.toUtf8() + " >>> "))
            ++n;
    return n;
}

void TestApp::writeProgramFile(const QString& rel, const QByteArray& content)
{
    const QString path = programDir() + rel;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
}

QByteArray TestApp::readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace tw::test
