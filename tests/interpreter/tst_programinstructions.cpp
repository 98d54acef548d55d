/*
 * Feeds the instructions SREG, LANG, APPA, APPE and APPS to the application as device lines and
 * checks what they store, open, start, type and report. Opening a document is only recorded, while
 * APPE starts real processes, which the fixture ends when the test is over. The instructions share
 * the state's lastTaskId: APPE leaves a process id there, APPA overwrites it with true or false,
 * and APPS types only when it names a started program that still runs. Tests therefore preset that
 * value to see whether an instruction changed it, and the order in which they feed the lines
 * matters.
 */
#include "TestApp.h"
#include "app/MainWindow.h"
#include "macro/MacroEngine.h"
#include "platform/Programs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <csignal>

using namespace tw;
using tw::test::TestApp;

namespace {

// The window system's part of typing keys, which the offscreen platform cannot do: records
// what would be activated and typed. Starting programs stays real.
class WindowStandIn : public Programs {
public:
    // Both lists belong to the test, which reads them after feeding a line; this class only
    // appends to them.
    QList<qint64>* activated;
    QStringList* typed;
    WindowStandIn(QList<qint64>* a, QStringList* t) : activated(a), typed(t) {}
    // Success is reported so that APPS goes on to the typing step; a window that cannot be brought
    // to the front ends it with "Application not open".
    bool activate(qint64 pid) override
    {
        *activated << pid;
        return true;
    }
    // Target and text go into one entry, such as "123: abc", so a single comparison covers both.
    bool typeKeys(qint64 pid, const QString& keys) override
    {
        *typed << QString::number(pid) + u':' + keys;
        return true;
    }
};

// Starts with "Security Request" checked, so a test that starts programs without wanting the
// question has to uncheck it.
struct ProgFixture : TestApp {
    ProgFixture()
    {
        // 36000 is 10 times 3600 seconds, which gives the 10:00:00 in the expected reports.
        setClockSeconds(36000);  // 10:00:00
        SetupDocFolder(app().state(), app().paths());
        check(QStringLiteral("mnuReqApp"));
    }
    // Ends only the processes lastPid() has seen. A test that starts something long, such as
    // "sleep 30", must call lastPid() after it, or the process outlives the test.
    ~ProgFixture()
    {
        for (qint64 pid : started)
            ::kill(pid_t(pid), SIGTERM);
    }
    void feed(const QString& line)
    {
        queue(line + u'\r');
        drain();
    }
    // Replaces a file of the same name. A failed open marks the test as failed but leaves only
    // this helper; the calling test runs on.
    void writeDoc(const QString& name, const QByteArray& content, bool executable = false)
    {
        QFile f(app().state().DocPath + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    }
    // The process id APPE left, remembered so that the fixture ends what it started.
    qint64 lastPid()
    {
        // Call this after APPE and before a later APPA: the true that APPA leaves would read as
        // process id 1, and the destructor would signal that process. A value that is no number
        // reads as 0 and is not remembered.
        const qint64 pid = app().state().lastTaskId.toLongLong();
        // Repeated calls for one program keep a single entry, so it is signalled once.
        if (pid > 0 && !started.contains(pid))
            started << pid;
        return pid;
    }
    QList<qint64> started;
};

// The text after the program's name, the same in the questions APPA and APPE ask.
const QString kQuestionTail =
    QStringLiteral("\r\n is being started by a macro.\r\nALLOW THE APPLICATION TO BE STARTED?\r\nClick NO if unsure of the source");

}  // namespace

class TstProgramInstructions : public QObject {
    Q_OBJECT
private slots:
    // The first field is the key and is trimmed; the second is the value and keeps its blanks, so
    // "speed, 5" stores " 5"; later fields are dropped. An empty key or an empty value stores
    // nothing.
    void sreg_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");  // null: nothing stored
        QTest::newRow("key and value") << "!SREG speed,5" << "speed" << "5";
        QTest::newRow("no value") << "!SREG speed," << "speed" << QString();
        QTest::newRow("no key") << "!SREG ,5" << "" << QString();
        QTest::newRow("blank key") << "!SREG   ,5" << "" << QString();
        QTest::newRow("further fields ignored") << "!SREG speed,5,6" << "speed" << "5";
        QTest::newRow("blank kept in the value") << "!SREG speed, 5" << "speed" << " 5";
        QTest::newRow("key trimmed") << "!SREG  rate ,9" << "rate" << "9";
        // A comma directly after the keyword stores nothing, neither under "gain" nor under
        // another key.
        QTest::newRow("other separator") << "!SREG,gain,2" << "" << QString();
        QTest::newRow("key with separators of paths") << "!SREG a/b\\c,3" << "a/b\\c" << "3";
    }
    void sreg()
    {
        QFETCH(QString, line);
        QFETCH(QString, key);
        QFETCH(QString, value);
        ProgFixture t;
        t.feed(line);
        SettingsStore& store = t->settings();
        if (value.isNull()) {
            // The whole section must be empty, which also catches a value stored under a key the
            // row did not expect.
            QVERIFY(store.keys(SettingsStore::titleApp(), QStringLiteral("User")).isEmpty());
            return;
        }
        QCOMPARE(store.get(QStringLiteral("User"), key), value);
        // The value is kept as written, also in the file.
        store.sync();
        // A second store on the same folder can know the value only from the file. It asks for
        // "user" instead of "User", so the section is found in either letter case.
        SettingsStore again(t.settingsDir());
        QCOMPARE(again.get(QStringLiteral("user"), key), value);
        QVERIFY(t.logLines().isEmpty());
    }

    // What SREG and LANG keep is what the macro values read back.
    void readBack()
    {
        ProgFixture t;
        // The blank after ES is cut before the language is stored.
        t.feed(QStringLiteral("!LANG ES "));
        QCOMPARE(t->settings().get(QStringLiteral("Settings"), QStringLiteral("Lang")), QStringLiteral("ES"));
        t.feed(QStringLiteral("!SREG speed,7"));
        QString name = QStringLiteral("LANG");
        QCOMPARE(t->macro().macValues(name), QStringLiteral("ES"));
        // The key was stored as "speed" and is found as "SPEED".
        name = QStringLiteral("GREG;SPEED;0");
        QCOMPARE(t->macro().macValues(name), QStringLiteral("7"));
    }

    void appaOpens_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("file");  // created, relative to the test folder
        QTest::addColumn<int>("guard");     // questions of the file-access guard (answered Yes)
        QTest::newRow("documents folder") << "!APPA readme.txt " << "docs/readme.txt" << 0;
        QTest::newRow("full name") << "!APPA c:\\data\\plot.jpg" << "home/data/plot.jpg" << 1;
        QTest::newRow("rooted name") << "!APPA {root}/home/x.pdf" << "home/x.pdf" << 1;
        QTest::newRow("in the program folder") << "!APPA {root}/prog/Data/x.pdf" << "prog/Data/x.pdf" << 0;
        // Leading blanks are skipped, and a name in other letter case still finds the file on
        // disk: HOME/Sub/X.PDF opens home/sub/x.pdf.
        QTest::newRow("after blanks, in other letters") << "!APPA   {root}/HOME/Sub/X.PDF" << "home/sub/x.pdf" << 1;
    }
    void appaOpens()
    {
        QFETCH(QString, line);
        QFETCH(QString, file);
        // Serves below as the length of a list of equal texts: 0 expects no box, 1 expects the
        // question once.
        QFETCH(int, guard);
        ProgFixture t;
        // "docs/" in a row only marks the documents folder, whose place is known once the fixture
        // exists. It is replaced by DocPath without the root and the slash after it, and mid(5)
        // drops the five characters of "docs/".
        if (file.startsWith(u"docs/"))
            file = t->state().DocPath.mid(t.root().size() + 1) + file.mid(5);
        const QString path = QDir::cleanPath(t.root() + u'/' + file);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        t.feed(line.replace(QLatin1String("{root}"), t.root()));
        QCOMPARE(t.openedDocuments, QStringList{path});
        // A bool, where APPE would leave a process id.
        QCOMPARE(t->state().lastTaskId, QVariant(true));
        // The guard asks about the file opened, as this system's full path.
        QCOMPARE(t.messageBoxes,
                 QStringList(guard, u"A file outside the macro directory is being access for change.\r\n"_qs + path
                                        + u"\r\nAllow access?"_qs));
        QVERIFY(t.logLines().isEmpty());
    }

    void appaMissing()
    {
        ProgFixture t;
        // Any id will do; it is preset so that the change to false can be seen.
        t->state().lastTaskId = qint64(77);
        t.feed(QStringLiteral("!APPA readme.txt"));
        // Two blanks stand before the name because the argument is reported with the blank that
        // followed the keyword. The log line has a ">" in front, the status text has none.
        QCOMPARE(t.logLines(), QStringList{">10:00:00 Could not find file for !APPA  readme.txt"});
        QCOMPARE(t.status(), QStringLiteral("10:00:00 Could not find file for !APPA  readme.txt"));
        QVERIFY(t.openedDocuments.isEmpty());
        // The opening's result replaces the started program's id all the same.
        QCOMPARE(t->state().lastTaskId, QVariant(false));
        QVERIFY(t->state().errorReported);
    }

    // A file that would run rather than be shown is asked about while "Security Request" is
    // checked; a restricted type is refused by the file-access guard.
    void appaRunnable_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exec");
        QTest::addColumn<bool>("secure");
        QTest::addColumn<bool>("answer");
        // Counts questions and refusals alike, so a row can show one box although nothing was
        // asked.
        QTest::addColumn<int>("boxes");
        QTest::addColumn<bool>("opened");
        QTest::newRow("document") << "notes.txt" << QByteArray("hello") << false << true << false << 0 << true;
        // The literal is split because E is a hexadecimal digit and would otherwise be read as
        // part of the \x escape.
        QTest::newRow("executable, No") << "tool" << QByteArray("\x7f" "ELF") << true << true << false << 1 << false;
        QTest::newRow("executable, Yes") << "tool" << QByteArray("\x7f" "ELF") << true << true << true << 1 << true;
        // Neither the extension nor the permissions tell that this can run; the "#!" at its start
        // does.
        QTest::newRow("script by its first line") << "run.txt" << QByteArray("#!/bin/sh\n") << false << true << false << 1 << false;
        QTest::newRow("launcher entry") << "a.desktop" << QByteArray("[Desktop Entry]") << false << true << false << 1 << false;
        QTest::newRow("shell script") << "go.sh" << QByteArray("ls") << false << true << false << 1 << false;
        QTest::newRow("not asked when off") << "go.sh" << QByteArray("ls") << false << false << false << 0 << true;
        // The prepared answer is Yes and the security question is off, yet nothing opens: a
        // restricted type is refused.
        QTest::newRow("restricted type") << "setup.exe" << QByteArray("MZ") << false << false << true << 1 << false;
        // Blanks after the name are no part of the file opened, nor of the name judged.
        QTest::newRow("restricted type, blanks after")
            << "setup.exe  " << QByteArray("MZ") << false << false << true << 1 << false;
    }
    void appaRunnable()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(bool, exec);
        QFETCH(bool, secure);
        QFETCH(bool, answer);
        QFETCH(int, boxes);
        QFETCH(bool, opened);
        ProgFixture t;
        t.check(QStringLiteral("mnuReqApp"), secure);
        t.yesNoAnswer = answer;
        // The file is made without the blanks, while the line fed below keeps them, as the last
        // row needs.
        t.writeDoc(name.trimmed(), content, exec);
        t.feed(QStringLiteral("!APPA ") + name);
        QCOMPARE(t.messageBoxes.size(), boxes);
        QCOMPARE(t.openedDocuments.size(), opened ? 1 : 0);
        // The box for setup.exe is the refusal, which has another text than the question compared
        // here.
        if (boxes == 1 && !name.startsWith(u"setup.exe"_qs))
            QCOMPARE(t.messageBoxes.constFirst(),
                     QStringLiteral("The application \r\n") + t->state().DocPath + name + kQuestionTail);
    }

    // With "Security Request" checked the box names the program and its arguments; No starts
    // nothing and keeps the last id.
    void appeAsks()
    {
        ProgFixture t;
        t->state().lastTaskId = qint64(77);
        t.yesNoAnswer = false;
        t.feed(QStringLiteral("!APPE touch \"a b\" c"));
        // The question shows the command as written, with its quotes.
        QCOMPARE(t.messageBoxes, QStringList{QStringLiteral("The application \r\ntouch \"a b\" c") + kQuestionTail});
        QCOMPARE(t->state().lastTaskId, QVariant(qint64(77)));
        // The started program works in the program folder, so that is where touch would have left
        // its file.
        QVERIFY(!QFileInfo::exists(t.programDir() + QStringLiteral("c")));

        t.yesNoAnswer = true;
        t.feed(QStringLiteral("!APPE touch \"a b\" c"));
        QVERIFY(t.lastPid() > 0);
        // The program runs as a process of its own, and its files may appear after feed() has
        // returned, hence the waiting. The quoted "a b" reaches it as one argument, without the
        // quotes.
        QTRY_VERIFY(QFileInfo::exists(t.programDir() + QStringLiteral("c")));
        QTRY_VERIFY(QFileInfo::exists(t.programDir() + QStringLiteral("a b")));
        QVERIFY(t.logLines().isEmpty());
    }

    // No shell: what a shell would read as a second command is an argument.
    void appeRunsNoShell()
    {
        ProgFixture t;
        t.check(QStringLiteral("mnuReqApp"), false);
        t.feed(QStringLiteral("!APPE touch one;touch two"));
        QVERIFY(t.lastPid() > 0);
        // The line splits at blanks alone, so touch gets "one;touch" and "two". A shell would have
        // run touch twice and made "one" and "two".
        QTRY_VERIFY(QFileInfo::exists(t.programDir() + QStringLiteral("one;touch")));
        QTRY_VERIFY(QFileInfo::exists(t.programDir() + QStringLiteral("two")));
        // Checked after both waits, when touch has made its files and a file "one" would be there
        // too.
        QVERIFY(!QFileInfo::exists(t.programDir() + QStringLiteral("one")));
        QVERIFY(t.messageBoxes.isEmpty());
    }

    // A program that is not found and a line with only blanks after the keyword end in the same
    // report.
    void appeCannotStart_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("unknown program") << "!APPE no-such-program-here --x";
        QTest::newRow("nothing to run") << "!APPE   ";
    }
    void appeCannotStart()
    {
        QFETCH(QString, line);
        ProgFixture t;
        t.check(QStringLiteral("mnuReqApp"), false);
        t->state().lastTaskId = qint64(77);
        t.feed(line);
        QCOMPARE(t.logLines(), QStringList{">10:00:00 Could not find application"});
        // A failed start keeps the earlier id, unlike a failed APPA, which replaces it with false.
        QCOMPARE(t->state().lastTaskId, QVariant(qint64(77)));
    }

    // APPS types only into the program APPE started, while it runs.
    void appsTypesIntoTheStartedProgram()
    {
        ProgFixture t;
        QList<qint64> activated;
        QStringList typed;
        // Put in before the first APPE, so the object that starts the program is also the one
        // asked later whether it still runs.
        t->setPrograms(std::make_unique<WindowStandIn>(&activated, &typed));
        t.check(QStringLiteral("mnuReqApp"), false);

        t.feed(QStringLiteral("!APPS abc"));  // nothing started yet
        QCOMPARE(t.logLines(), QStringList{">10:00:00 Application not open"});
        QVERIFY(activated.isEmpty());

        // Thirty seconds keep the program running through the checks that follow.
        t.feed(QStringLiteral("!APPE sleep 30"));
        const qint64 pid = t.lastPid();
        QVERIFY(pid > 0);
        // Preset so that the check below shows a successful APPS clearing it.
        t->state().errorReported = true;
        t.feed(QStringLiteral("!APPS abc{ENTER}"));
        QCOMPARE(activated, QList<qint64>{pid});
        // The keys are sent with the blank that followed the keyword.
        QCOMPARE(typed, QStringList{QString::number(pid) + QStringLiteral(": abc{ENTER}")});
        QVERIFY(!t->state().errorReported);

        // An id this run did not start, or an ended program, gets no keys.
        t->state().lastTaskId = qint64(1);
        t.feed(QStringLiteral("!APPS x"));
        ::kill(pid_t(pid), SIGTERM);
        t->state().lastTaskId = pid;
        // A signalled process takes a moment to end; APPS y must not be fed while it still counts
        // as running.
        QTRY_VERIFY(!t->programs().runsStarted(pid));
        t.feed(QStringLiteral("!APPS y"));
        QCOMPARE(typed.size(), 1);
        QCOMPARE(activated.size(), 1);
        // One report for APPS before a program was started, one for the id 1 and one for the ended
        // program.
        QCOMPARE(t.logLines().size(), 3);
    }

    // APPA overwrites the id: APPS after it addresses no program.
    void appsAfterAppa()
    {
        ProgFixture t;
        QList<qint64> activated;
        QStringList typed;
        t->setPrograms(std::make_unique<WindowStandIn>(&activated, &typed));
        t.check(QStringLiteral("mnuReqApp"), false);
        t.writeDoc(QStringLiteral("readme.txt"), "x");
        t.feed(QStringLiteral("!APPE sleep 30"));
        QVERIFY(t.lastPid() > 0);
        t.feed(QStringLiteral("!APPA readme.txt"));
        t.feed(QStringLiteral("!APPS abc"));
        QVERIFY(activated.isEmpty());
        QVERIFY(typed.isEmpty());
        // Only APPS reports an error; the APPA before it succeeded although it took the program's
        // id away.
        QCOMPARE(t.logLines(), QStringList{">10:00:00 Application not open"});
        QVERIFY(t->state().errorReported);
    }

    // Here (offscreen) no window can be brought to the front: nothing is typed anywhere.
    void appsWithoutAWindowSystem()
    {
        ProgFixture t;
        t.check(QStringLiteral("mnuReqApp"), false);
        t.feed(QStringLiteral("!APPE sleep 30"));
        QVERIFY(t.lastPid() > 0);
        // Makes sure the program is running, so the report below can only come from its window not
        // being reached.
        QVERIFY(t->programs().runsStarted(t.lastPid()));
        t.feed(QStringLiteral("!APPS abc"));
        QCOMPARE(t.logLines(), QStringList{">10:00:00 Application not open"});
    }

    // With "Stop plot on errors" a report also takes the stop path: the rest of the buffer goes.
    void stopOnErrors()
    {
        ProgFixture t;
        t.check(QStringLiteral("mnuErrorStop"));
        // Both lines go in as one piece, so the second is already waiting in the buffer when the
        // first reports its error.
        t.feed(QStringLiteral("!APPA missing.txt\r!SREG after,1"));
        QVERIFY(t.messageBoxes.contains(QStringLiteral("An error occured.  Please review the logs")));
        QVERIFY(t->settings().get(QStringLiteral("User"), QStringLiteral("after")).isEmpty());
    }
};

QTEST_MAIN(TstProgramInstructions)
#include "tst_programinstructions.moc"
