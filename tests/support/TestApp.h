#pragma once
// A whole program instance in temporary folders (program folder, documents folder, drive
// root, settings), headless. Tests never touch the user's real settings or documents.

#include "app/App.h"
#include "platform/SecretStore.h"

#include <QDateTime>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

namespace tw::test {

class TestApp {
public:
    // `prepare` runs after the folders exist and before the App is built (seed settings, files).
    // `programFolder` names the program folder under the root.
    explicit TestApp(const std::function<void(TestApp&)>& prepare = {},
                     const QString& programFolder = QStringLiteral("prog"));
    ~TestApp();

    App& app() { return *m_app; }
    App* operator->() { return m_app.get(); }

    QString root() const { return m_dir.path(); }
    QString programDir() const { return m_dir.path() + u'/' + m_programFolder + u'/'; }
    QString documentsDir() const { return m_dir.path() + QStringLiteral("/docs/"); }
    QString driveRoot() const { return m_dir.path() + QStringLiteral("/home/"); }
    QString settingsDir() const { return m_dir.path() + QStringLiteral("/settings"); }

    // A settings store over the same folder, for seeding before the App exists.
    SettingsStore& seedSettings();

    // The secret store the program uses (in memory); seed it in `prepare`.
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();

    // The settings store lists every key the program asks of it (SettingsStore::asked); set it in
    // `prepare`.
    bool keepSettingsAsked = false;
    // The program's command line; set it in `prepare`.
    QString commandLine;
    // The program file's name (its name keeps the configuration sets); set it in `prepare`.
    QString programFile = QStringLiteral("tracewell");
    // Documents handed to the system's opener; nothing is really opened in a test. Web
    // addresses are listed as they stand, files by their path; `openedUrls` keeps each as handed
    // over. The desktop answers with `openerWorks` (false: it could not open anything).
    QStringList openedDocuments;
    QList<QUrl> openedUrls;
    bool openerWorks = true;
    // Files handed to the text editor; no editor is started in a test. The editor starts when
    // `editorWorks` (false: none could be started).
    QStringList editorLaunches;
    bool editorWorks = true;

    // The entry's start-up road up to the end of the deferred start-up tick, without waiting
    // for the tick's second.
    void startAndTick();
    // The main window lays itself out from a timer (250 ms after it is built, 500 ms after each
    // resize): that layout runs now and the timer is held, so that what a test measures does not
    // depend on whether the machine was slow enough for the timer to fire in the middle of it.
    void settleLayout();
    // The same timer held without laying out: the first layout is the one the program's own
    // steps run (the start's), as on a machine quick enough for the timer never to come first.
    // A resize of the main window arms it again.
    void holdLayout();

    // Lines of the error log "c:\log.txt" that name `procName`.
    int errorLogLines(const QString& procName) const;
    // Their texts: what follows " >>> ", without the line end.
    QStringList errorLogEntries(const QString& procName) const;

    // Writes a file under the program folder (relative path with "/").
    void writeProgramFile(const QString& rel, const QByteArray& content);
    static QByteArray readFile(const QString& path);

    // Message boxes shown so far (text only); no box ever waits in a test. Yes/No questions
    // are listed too and answered with `yesNoAnswer`.
    QStringList messageBoxes;
    // The answer every Yes/No box gets (its text is recorded in messageBoxes too); scripted
    // answers in `yesNoAnswers` are given first, one per box, in order.
    bool yesNoAnswer = true;
    QList<bool> yesNoAnswers;
    // Open-file dialogs: the start name of each one shown, and the answer (empty: Cancel).
    QStringList fileDialogStarts;
    QString openFileAnswer;

    // Interpreter helpers: device text at the end of the receive buffer, one pass, the log list.
    void queue(const QString& text);
    void runPass();
    // Runs passes until no complete line is left in the receive buffer, at most `maxPasses`
    // of them (a line can queue further lines without end).
    void drain(int maxPasses = 100);
    // Lets the program's own pump take the complete lines waiting (events run meanwhile): true
    // once none is left, false when some still wait after `ms` milliseconds.
    bool pumpTakesLines(int ms = 30000);
    // Device text queued, then passes until no complete line is left.
    void run(const QString& lines)
    {
        queue(lines);
        drain();
    }
    // The keywords that ran, in order, of the lines with unknown keywords (each reports itself):
    // tests of queueing use them as markers.
    QStringList unknownKeywordsRun() const;
    QStringList logLines() const;
    QString status() const;  // status panel 2
    // Checks a menu item without running its handler.
    void check(const QString& menuItem, bool on = true);
    // The clock reads this date-time from now on (the time of day drives line times).
    void setClock(const QDateTime& t);
    void setClockSeconds(double secondsSinceMidnight);

private:
    QTemporaryDir m_dir;
    QString m_programFolder;
    std::unique_ptr<SettingsStore> m_seed;
    std::unique_ptr<App> m_app;
    QDateTime m_clock;
};

}  // namespace tw::test
