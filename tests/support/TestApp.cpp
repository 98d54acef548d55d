/*
 * Builds a program instance on folders of its own and drives it from a test. Construction seeds
 * files and settings first, then makes the App and replaces its dialogs with callbacks that record
 * each request and return the answer the test has set. Text queued in the receive buffer is run
 * either by drain, which calls the interpreter directly, or by the program's own pump while
 * pumpTakesLines turns the event loop. Log and status readers then show what came of it.
 */
#include "TestApp.h"

#include "app/MainWindow.h"
#include "interpreter/Interpreter.h"
#include "ui/Dialogs.h"
#include "ui/LogWindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

namespace tw::test {

TestApp::TestApp(const std::function<void(TestApp&)>& prepare, const QString& programFolder)
    : m_programFolder(programFolder)
{
    QStandardPaths::setTestModeEnabled(true);
    QDir d(m_dir.path());
    for (const char* sub : {"Macro", "Data", "Media", "Controls"})
        d.mkpath(programDir() + QLatin1String(sub));
    for (const char* sub : {"docs", "home", "settings"})
        d.mkpath(QLatin1String(sub));
    // Runs before the App exists, so it may seed settings, write program files or set the public
    // fields copied into the configuration below, but must not call helpers that use the App, such
    // as queue or setClock.
    if (prepare)
        prepare(*this);
    m_seed.reset();  // flush seeded values before the program reads them
    AppConfig cfg;
    cfg.paths.programDir = programDir();
    cfg.paths.documentsDir = documentsDir();
    cfg.paths.driveRoot = driveRoot();
    cfg.settingsFolder = settingsDir();
    cfg.commandLine = commandLine;
    cfg.programFile = programFile;
    cfg.splashPauseMs = 0;  // the start-up's splash pause is not waited for in tests
    cfg.secrets = secrets;  // never the user's real secret store
    cfg.keepSettingsAsked = keepSettingsAsked;
    m_app = std::make_unique<App>(cfg);
    m_app->dialogs().setRecorder([this](const QString& text, const QString&) { messageBoxes << text; });
    m_app->dialogs().setYesNoAnswerer([this](const QString& text, const QString&) {
        messageBoxes << text;
        // Queued answers go first, one per question, then the standing answer: with one queued,
        // the second question already gets yesNoAnswer.
        return yesNoAnswers.isEmpty() ? yesNoAnswer : yesNoAnswers.takeFirst();
    });
    m_app->dialogs().setUrlOpener([this](const QUrl& url) {
        openedUrls << url;
        // A local file is recorded as a plain path, anything else as the URL's text.
        openedDocuments << (url.isLocalFile() ? url.toLocalFile() : url.toString());
        return openerWorks;
    });
    m_app->dialogs().setTextEditorLauncher([this](const QString& path) {
        editorLaunches << path;
        return editorWorks;
    });
    m_app->dialogs().setFileAnswerer([this](const QString& start) {
        fileDialogStarts << start;
        return openFileAnswer;
    });
}

void TestApp::queue(const QString& text) { m_app->rawdatain().appendFromDevice(text); }

void TestApp::settleLayout()
{
    // Stopped first, so that a pending tick does not repeat the resize done here.
    holdLayout();
    m_app->mainWindow().formResize();
}

void TestApp::holdLayout() { m_app->mainWindow().tmrResize->stop(); }

void TestApp::runPass() { m_app->interpreter().ProcessData(); }

// Ends once no carriage return is left, so an unfinished last line stays in the buffer.
void TestApp::drain(int maxPasses)
{
    // A pass can leave the last complete line to the next pass: run a bounded number of them.
    for (int i = 0; i < maxPasses && m_app->rawdatain().indexOf(u'\r') >= 0; ++i)
        runPass();
}

// Runs no pass itself: the waits let the program's timers do it. False when a complete line is
// still there after ms milliseconds.
bool TestApp::pumpTakesLines(int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (m_app->rawdatain().indexOf(u'\r') >= 0 && waited.elapsed() < ms)
        QTest::qWait(10);
    return m_app->rawdatain().indexOf(u'\r') < 0;
}

QStringList TestApp::unknownKeywordsRun() const
{
    QStringList out;
    for (const QString& l : logLines())
        if (l.endsWith(QLatin1String(" -- Invalid Command Code")))
            out << l.left(4);
    return out;
}

QStringList TestApp::logLines() const
{
    QStringList out;
    LogWindow& log = m_app->logWindow();
    for (int i = 0; i < log.logCount(); ++i)
        out << log.logEntry(i);
    return out;
}

QString TestApp::status() const { return m_app->mainWindow().statusText(); }

void TestApp::check(const QString& menuItem, bool on) { m_app->mainWindow().setChecked(menuItem, on); }

void TestApp::setClock(const QDateTime& t)
{
    m_clock = t;
    // The source reads m_clock at each call, so the program's time stands still until the next
    // setClock.
    m_app->clock().setSource([this] { return m_clock; });
}

// The date is fixed and fractions below a millisecond are cut: 36000 gives 10:00:00. The value
// must stay below 86400, since a QTime cannot hold 24:00.
void TestApp::setClockSeconds(double secondsSinceMidnight)
{
    setClock(QDateTime(QDate(2024, 3, 7), QTime::fromMSecsSinceStartOfDay(int(secondsSinceMidnight * 1000.0))));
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
    // The tick runs here, once: the one-shot timer must not run it a second time later.
    m_app->mainWindow().Timer5->stop();
    m_app->mainWindow().Timer5_Timer();
}

// The two spaces before the name and the arrows after it keep a name from matching as part of a
// longer one. A log that cannot be opened counts as 0.
int TestApp::errorLogLines(const QString& procName) const
{
    const QByteArray log = readFile(m_app->errors().errorLogPath());
    int n = 0;
    for (const QByteArray& line : log.split('\n'))
        if (line.contains("  " + procName.toUtf8() + " >>> "))
            ++n;
    return n;
}

QStringList TestApp::errorLogEntries(const QString& procName) const
{
    const QByteArray marker = "  " + procName.toUtf8() + " >>> ";
    QStringList out;
    for (const QByteArray& line : readFile(m_app->errors().errorLogPath()).split('\n')) {
        const qsizetype at = line.indexOf(marker);
        if (at >= 0)
            out << QString::fromLatin1(line.mid(at + marker.size()).chopped(1));  // its CR
    }
    return out;
}

void TestApp::writeProgramFile(const QString& rel, const QByteArray& content)
{
    const QString path = programDir() + rel;
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(content);
}

// Gives an empty array both for an empty file and for one that cannot be opened.
QByteArray TestApp::readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace tw::test
