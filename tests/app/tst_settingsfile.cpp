// The settings file is never lost to the program: a file Qt cannot read as it stands is copied
// aside before the program first writes it, and a save that cannot be written whole leaves the
// old file byte for byte. Both are said in the error log. The failures are real: a file-size
// limit makes every write past it fail with EFBIG, as a full disk fails it, for root as for anyone.
// Programs that share the file keep each other's keys, and none needs the temporary folder or
// leaves anything of the settings behind when it is killed.

#include "DiskSyncWatch.h"
#include "FileSizeLimit.h"
#include "NoHardLinks.h"
#include "NotAFile.h"
#include "TestApp.h"
#include "Watchdog.h"
#include "app/MainWindow.h"
#include "core/RegularFileSeam.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <functional>
#include <grp.h>
#include <memory>
#include <optional>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace tw;
using tw::test::DiskEvent;
using tw::test::DiskSyncWatch;
using tw::test::FileSizeLimit;
using tw::test::NodeKind;
using tw::test::NoHardLinks;
using tw::test::TestApp;
using tw::test::WatchedPipe;

namespace {

const QString kUser = QStringLiteral("User");

QString settingsFile(const TestApp& t) { return t.settingsDir() + QStringLiteral("/Tracewell.ini"); }
QString damagedCopy(const TestApp& t) { return settingsFile(t) + QStringLiteral(".damaged"); }

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
    QVERIFY(f.flush());
}

// A section of `count` keys ("k01", "k02", ...), each valued `value` and its number.
QByteArray labKeys(int count, const char* value)
{
    QByteArray text = "[Lab]\n";
    for (int i = 1; i <= count; ++i)
        text += "k" + QByteArray::number(i).rightJustified(2, '0') + '=' + value + QByteArray::number(i) + '\n';
    return text;
}

// Qt's reading of an INI text, each value as text by "section/key".
QMap<QString, QString> iniValues(const QByteArray& text)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/read.ini");
    writeFile(path, text);
    QSettings s(path, QSettings::IniFormat);
    QMap<QString, QString> values;
    for (const QString& key : s.allKeys())
        values.insert(key, s.value(key).toString());
    return values;
}

// The system's null device, as the kernel numbers it.
const NodeKind kNullDevice{S_IFCHR, makedev(1, 3)};

// File > Exit, as the user ends the program: the unload saves the settings.
void exitProgram(TestApp& t) { t->mainWindow().menuItem(QStringLiteral("mnuFileExit"))->trigger(); }

// A file the store itself wrote, with values and names that look like the damage looked for
// (line breaks, quotes, "=", ";", "[").
QByteArray storeWritten()
{
    QTemporaryDir dir;
    {
        SettingsStore s(dir.path());
        s.set(QStringLiteral("Settings"), QStringLiteral("IP"), QStringLiteral("192.168.1.50"));
        s.set(kUser, QStringLiteral("Note"), QStringLiteral("first line\nPortnum=3\r\n[User]\r\"quoted\\"));
        s.set(kUser, QStringLiteral(";odd=key["), QStringLiteral("; a=b"));
        s.set(QStringLiteral("[Odd]"), QStringLiteral("Key"), QStringLiteral("\"open"));
    }
    return TestApp::readFile(dir.path() + QStringLiteral("/Tracewell.ini"));
}

// What a folder holds, hidden entries too, by name.
QStringList entries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// Where the test runs as root, the programs it starts run as an ordinary user (root may write
// any folder): the folders a program uses are handed over to that user first.
constexpr uid_t kOrdinaryUser = 65534;
bool testAsRoot() { return ::geteuid() == 0; }
void handOver(const QString& folder)
{
    if (!testAsRoot())
        return;
    QVERIFY(::chown(QFile::encodeName(folder).constData(), kOrdinaryUser, kOrdinaryUser) == 0);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        QVERIFY(::lchown(QFile::encodeName(it.next()).constData(), kOrdinaryUser, kOrdinaryUser) == 0);
}

// The settings a program started below begins with: it connects at its start to the board on
// `port`.
QByteArray boardSettings(quint16 port)
{
    return "[Settings]\nAutoConnect=True\nStartup=False\nSER_TCP=TCP\nIP=127.0.0.1\nPortnum=" + QByteArray::number(port) +
           "\n";
}

// The program started as a user starts it, from a home folder of its own (its error log, "c:\log.txt",
// is the log.txt there), with the settings folder "<config>/Tracewell" (programs started with
// the same `config` share it) and `temp` as its temporary folder (TMPDIR). Stop signals have
// their default action.
class Program {
public:
    Program(const QString& home, const QString& config, const QString& temp) : m_home(home)
    {
        for (const char* folder : {"prog/Macro", "prog/Data", "runtime"})
            QVERIFY(QDir(home).mkpath(QLatin1String(folder)));
        QVERIFY(QFile::setPermissions(home + QStringLiteral("/runtime"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        handOver(home);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("TRACEWELL_HOME"), home + QStringLiteral("/prog"));
        env.insert(QStringLiteral("TMPDIR"), temp);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.setChildProcessModifier([] {
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            for (int s : {SIGTERM, SIGHUP, SIGINT})
                ::signal(s, SIG_DFL);
            if (testAsRoot() && (::setgroups(0, nullptr) != 0 || ::setgid(kOrdinaryUser) != 0 || ::setuid(kOrdinaryUser) != 0))
                ::_exit(127);
        });
        process.start(QStringLiteral(TW_PROGRAM), {});
        QVERIFY(process.waitForStarted());
    }
    ~Program()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    void signal(int sig) { QCOMPARE(::kill(pid_t(process.processId()), sig), 0); }
    bool ended() { return process.state() == QProcess::NotRunning || process.waitForFinished(60000); }
    QByteArray errorLog() const { return TestApp::readFile(m_home + QStringLiteral("/log.txt")); }

    QProcess process;

private:
    QString m_home;
};

// A board on 127.0.0.1. The n-th program to connect (from 0) is sent the lines `lines(n)`, one
// every few milliseconds, all programs at once, then "!SEND done"; `done(n)` once that program
// has answered it.
class Board : public QObject {
public:
    Board(std::function<QList<QByteArray>(int)> lines, int everyMs) : m_lines(std::move(lines))
    {
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                auto peer = std::make_unique<Peer>();
                peer->socket = socket;
                peer->lines = m_lines(int(m_peers.size()));
                peer->lines << "!SEND done";
                Peer* p = peer.get();
                connect(socket, &QTcpSocket::readyRead, this, [p] {
                    p->got += p->socket->readAll();
                    p->done = p->done || p->got.contains("done");
                });
                m_peers.push_back(std::move(peer));
            }
        });
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (auto& p : m_peers)
                if (p->next < p->lines.size() && p->socket->state() == QAbstractSocket::ConnectedState)
                    p->socket->write(p->lines[p->next++] + '\r');
        });
        m_timer.start(everyMs);
    }
    quint16 port() const { return server.serverPort(); }
    bool done(int n) const { return n < int(m_peers.size()) && m_peers[size_t(n)]->done; }
    // What the n-th program sent so far.
    QByteArray received(int n) const { return n < int(m_peers.size()) ? m_peers[size_t(n)]->got : QByteArray(); }

    QTcpServer server;

private:
    struct Peer {
        QTcpSocket* socket = nullptr;
        QList<QByteArray> lines;
        qsizetype next = 0;
        QByteArray got;
        bool done = false;
    };
    std::function<QList<QByteArray>(int)> m_lines;
    std::vector<std::unique_ptr<Peer>> m_peers;
    QTimer m_timer;
};

// Lets events run until `done` holds, at most a minute (far past what a program takes here):
// whether it came to hold.
bool waitFor(const std::function<bool()>& done)
{
    QDeadlineTimer deadline(60000);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(10);
    return done();
}

// The "!SREG" lines of `count` keys "<prefix>001", ..., valued "<prefix>v1", ...
QList<QByteArray> keyLines(const QByteArray& prefix, int count)
{
    QList<QByteArray> lines;
    for (int i = 1; i <= count; ++i)
        lines << "!SREG " + prefix + QByteArray::number(i).rightJustified(3, '0') + ',' + prefix + 'v' + QByteArray::number(i);
    return lines;
}

// Those of them missing from the settings `values` (by "section/key") or holding another value.
QStringList missingKeys(const QMap<QString, QString>& values, const QByteArray& prefix, int count)
{
    QStringList missing;
    for (int i = 1; i <= count; ++i) {
        const QString key = QString::fromLatin1(prefix + QByteArray::number(i).rightJustified(3, '0'));
        if (values.value(QStringLiteral("User/") + key) != QString::fromLatin1(prefix + 'v' + QByteArray::number(i)))
            missing << key;
    }
    return missing;
}

}  // namespace

class TstSettingsFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FileSizeLimit::ignoreFileSizeSignal(); }

    // A file Qt reads otherwise than it stands (a value that ran on over the lines after it, a
    // line it cannot read) is kept aside before the program writes it, byte for byte, and named
    // in the error log once; a whole file, whatever it holds, is not. The file saved at the exit
    // is whole again: a store that opens it finds nothing to keep aside.
    void damagedFileKeptAside_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("quote left open") << QByteArray("[Settings]\nMainState=0\nIP=\"192.168.1.50\nPortnum=3\n"
                                                       "SER_TCP=TCP\nQueue=50\n\n[User]\nName=lab\n")
                                         << true;
        QTest::newRow("line-end backslash") << QByteArray("[Settings]\nPortnum=3\\\nSER_TCP=TCP\nQueue=50\n") << true;
        QTest::newRow("line Qt cannot read") << QByteArray("[Settings]\nPortnum=3\nno key here\nQueue=50\n") << true;
        QTest::newRow("quote left open, CR line ends")
            << QByteArray("[Settings]\rIP=\"192.168.1.50\rPortnum=3\rQueue=50\r") << true;
        QTest::newRow("CR LF, comments, quotes")
            << QByteArray("[Settings]\r\n; the lab's board, baud=9600\r\nPortnum=3\r\n"
                          "IP=\"192.168.1.50\"\r\n\r\n[User]\r\nName=lab\r\n")
            << false;
        QTest::newRow("written by the store") << storeWritten() << false;
        // Comments begun with "#" (Qt passes over them, and reads one holding a "=" as a key) and
        // a byte-order mark, before a section's line or a comment.
        QTest::newRow("# comments") << QByteArray("# the lab's board\r\n[Settings]\r\n  # \"spare\" port\r\nPortnum=3\r\n"
                                                  "#\r\n# baud=9600\r\nQueue=50\r\n")
                                    << false;
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[Settings]\nPortnum=3\nQueue=50\n") << false;
        QTest::newRow("byte-order mark, comments")
            << QByteArray("\xEF\xBB\xBF; written by hand\n# for the lab\n[Settings]\nPortnum=3\n") << false;
        // A quote or a line-end backslash in a "#" comment takes no line after it (here the
        // section's line, so that Portnum would leave its section).
        QTest::newRow("# line, quote left open") << QByteArray("# the \"spare port\n[Settings]\nPortnum=3\n") << false;
        QTest::newRow("# line, line-end backslash") << QByteArray("# the spare port \\\n[Settings]\nPortnum=3\n") << false;
        QTest::newRow("# comment, line Qt cannot read")
            << QByteArray("# the lab's board\n[Settings]\nPortnum=3\nno key here\n") << true;
        // The copy is the file as it was found, though its comment was marked for Qt to read.
        QTest::newRow("# comment with a quote, line Qt cannot read")
            << QByteArray("# the \"spare port\n[Settings]\nPortnum=3\nno key here\n") << true;
        QTest::newRow("two byte-order marks") << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF[Settings]\nPortnum=3\n") << true;
    }
    void damagedFileKeptAside()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, damaged);
        QVERIFY(!text.isEmpty());
        TestApp t([&](TestApp& a) { writeFile(settingsFile(a), text); });
        t.startAndTick();
        exitProgram(t);
        QCOMPARE(QFileInfo::exists(damagedCopy(t)), damaged);
        QCOMPARE(t.errorLogLines(QStringLiteral("SettingsStore.read")), damaged ? 1 : 0);
        if (damaged)
            QCOMPARE(TestApp::readFile(damagedCopy(t)), text);
        QVERIFY(TestApp::readFile(settingsFile(t)).contains("MainState="));

        int reports = 0;
        SettingsStore again(t.settingsDir());
        again.hooks.report = [&](const QString&, const QString&) { ++reports; };
        QVERIFY(!again.keys(SettingsStore::titleApp(), QStringLiteral("Settings")).isEmpty());
        QCOMPARE(reports, 0);
    }

    // A comment line, begun with "#" or ";", never changes what the other lines mean: a quote, a
    // line-end backslash or a "=" in it loses no key, puts none under another name and is no
    // damage. Where a "#" line would change how the file is read, it is begun with ";" in the
    // file before it is read; other comment lines are left as they are. A "#" within a value
    // that runs on over its line is part of the value.
    void commentLinesHideNoKey_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("read");  // the file as the store reads it, after its first open
        QTest::addColumn<QStringList>("values");  // the keys of [Lab], "key=value"
        const QStringList three{"k1=one", "k2=two", "k3=three"};
        QTest::newRow("# line ended by a backslash")
            << QByteArray("[Lab]\nk1=one\n# saved in C:\\\nk2=two\nk3=three\n")
            << QByteArray("[Lab]\nk1=one\n; saved in C:\\\nk2=two\nk3=three\n") << three;
        QTest::newRow("# line ended by a backslash, CR LF, indented")
            << QByteArray("[Lab]\r\nk1=one\r\n \t# saved in C:\\\r\nk2=two\r\nk3=three\r\n")
            << QByteArray("[Lab]\r\nk1=one\r\n \t; saved in C:\\\r\nk2=two\r\nk3=three\r\n") << three;
        QTest::newRow("# line after a value with an escaped quote")
            << QByteArray("[Lab]\nk1=5\\\" screen\n# saved in C:\\\nk2=two\nk3=three\n")
            << QByteArray("[Lab]\nk1=5\\\" screen\n; saved in C:\\\nk2=two\nk3=three\n")
            << QStringList{"k1=5\" screen", "k2=two", "k3=three"};
        QTest::newRow("# line with a quote") << QByteArray("[Lab]\nk1=one\n# 5\" screen\nk2=two\nk3=three\n")
                                              << QByteArray("[Lab]\nk1=one\n; 5\" screen\nk2=two\nk3=three\n") << three;
        QTest::newRow("# line with a \"=\"") << QByteArray("[Lab]\nk1=one\n# baud=9600\nk2=two\nk3=three\n")
                                               << QByteArray("[Lab]\nk1=one\n; baud=9600\nk2=two\nk3=three\n") << three;
        QTest::newRow("# line ended by a backslash after a byte-order mark")
            << QByteArray("\xEF\xBB\xBF# saved in C:\\\n[Lab]\nk1=one\nk2=two\nk3=three\n")
            << QByteArray("\xEF\xBB\xBF; saved in C:\\\n[Lab]\nk1=one\nk2=two\nk3=three\n") << three;
        // Read as comments by Qt: the file is left as it stands.
        const QByteArray harmless = "# the lab's board\n[Lab]\nk1=one\n#\n  # spare\nk2=two\nk3=three\n";
        QTest::newRow("# lines Qt passes over") << harmless << harmless << three;
        const QByteArray semicolons = "[Lab]\nk1=one\n; saved in C:\\\n; 5\" screen\n; baud=9600\nk2=two\nk3=three\n";
        QTest::newRow("; lines") << semicolons << semicolons << three;
        // Within a quoted value that runs on over its line, and after a ";" that ends a line.
        QTest::newRow("# within a value")
            << QByteArray("[Lab]\nk1=\"one\n# two\"\n# 5\" screen\nk2=two ; # k3=no \"\n# saved in C:\\\nk3=three\n")
            << QByteArray("[Lab]\nk1=\"one\n# two\"\n; 5\" screen\nk2=two ; # k3=no \"\n; saved in C:\\\nk3=three\n")
            << QStringList{"k1=one\n# two", "k2=two", "k3=three"};
    }
    void commentLinesHideNoKey()
    {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, read);
        QFETCH(QStringList, values);
        auto labValues = [&](auto valueOf, const QStringList& keys) {
            QStringList found;
            for (const QString& key : keys)
                found << key + u'=' + valueOf(key);
            return found;
        };
        QStringList keys;
        for (const QString& v : values)
            keys << v.section(u'=', 0, 0);
        {
            QTemporaryDir dir;
            const QString path = dir.path() + QStringLiteral("/Tracewell.ini");
            writeFile(path, text);
            SettingsStore store(dir.path());
            QStringList reports;
            store.hooks.report = [&](const QString& proc, const QString& said) { reports << proc + u' ' + said; };
            const QString lab = QStringLiteral("Lab");
            QCOMPARE(store.keys(SettingsStore::titleApp(), lab), keys);
            QCOMPARE(labValues([&](const QString& k) { return store.get(lab, k); }, keys), values);
            QCOMPARE(TestApp::readFile(path), read);
            QCOMPARE(reports, QStringList());
        }
        // The program, started and ended: no copy, no error line, and the saved file holds them.
        TestApp t([&](TestApp& a) { writeFile(settingsFile(a), text); });
        t.startAndTick();
        exitProgram(t);
        QCOMPARE(t.errorLogLines(QStringLiteral("SettingsStore.read")), 0);
        QCOMPARE(QDir(t.settingsDir()).entryList(QDir::Files), QStringList{"Tracewell.ini"});
        QSettings saved(settingsFile(t), QSettings::IniFormat);
        saved.beginGroup(QStringLiteral("Lab"));
        QCOMPARE(saved.childKeys(), keys);
        QCOMPARE(labValues([&](const QString& k) { return saved.value(k).toString(); }, keys), values);
    }

    // A file found damaged again at a later start is copied aside under the next free numbered
    // name: the copy made before, which may hold values the user wants back, is never replaced.
    void laterDamagedFileKeepsTheEarlierCopies()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Tracewell.ini");
        const QStringList copies{"Tracewell.ini.damaged", "Tracewell.ini.damaged.2", "Tracewell.ini.damaged.3"};
        QList<QByteArray> texts;
        for (int start = 0; start < copies.size(); ++start) {
            const QByteArray text = "[Settings]\nIP=\"10.0.0." + QByteArray::number(start + 1) + "\nPortnum=3\n";
            texts << text;
            writeFile(path, text);
            QStringList reports;
            {
                SettingsStore store(dir.path());
                store.hooks.report = [&](const QString& proc, const QString& said) { reports << proc + u' ' + said; };
                store.set(kUser, QStringLiteral("Name"), QStringLiteral("lab"));
            }
            const QString copy = dir.path() + u'/' + copies[start];
            QCOMPARE(reports, QStringList{QStringLiteral("SettingsStore.read Settings file ") + path +
                                          QStringLiteral(" could not be read as written; a copy is kept as ") + copy});
            QVERIFY(TestApp::readFile(path).contains("Name=lab\n"));
            QCOMPARE(QDir(dir.path()).entryList({"*.damaged*"}, QDir::Files, QDir::Name), copies.mid(0, start + 1));
            for (int i = 0; i <= start; ++i)
                QCOMPARE(TestApp::readFile(dir.path() + u'/' + copies[i]), texts[i]);
        }
    }

    // A settings file's name that stands for no regular file (a link to a device, as made to
    // /dev/null by a user who wants nothing kept; a pipe; a folder; a socket), or whose lock file
    // beside it is none, is left as it is by the exit's save: nothing is read from it or written
    // in its place, and the error log says once which name refused the save. The run goes on
    // with the values it sets, and the program ends as usual. A link to a regular file is
    // followed: the file it names is saved in place.
    void saveLeavesWhatIsNoFile_data()
    {
        QTest::addColumn<QString>("file");  // the name made: the program's settings or its sets'
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("saved");
        const QString settings = QStringLiteral("Tracewell.ini");
        // Before the row that links to the system's /dev/null: a process that could replace it
        // meets a device of its own first.
        QTest::newRow("a link to a device of the test's own") << settings << "link to own device" << false;
        QTest::newRow("a link to /dev/null") << settings << "link to /dev/null" << false;
        QTest::newRow("a pipe") << settings << "pipe" << false;
        QTest::newRow("a link to a pipe") << settings << "link to pipe" << false;
        QTest::newRow("a file made a link to a device of the test's own in the run")
            << settings << "link to own device in the run" << false;
        QTest::newRow("a folder") << settings << "folder" << false;
        QTest::newRow("a link to a folder") << settings << "link to folder" << false;
        QTest::newRow("a socket") << settings << "socket" << false;
        QTest::newRow("its lock's name a pipe") << settings << "lock pipe" << false;
        QTest::newRow("the sets' file a link to a device of the test's own")
            << QStringLiteral("tracewell.ini") << "link to own device" << false;
        QTest::newRow("a link to a regular file") << settings << "link to file" << true;
        // Not read as the old file a save left: the save that follows takes the name.
        QTest::newRow("the save's old file's name a pipe") << settings << "saving pipe" << true;
    }
    void saveLeavesWhatIsNoFile()
    {
        QFETCH(QString, file);
        QFETCH(QString, what);
        QFETCH(bool, saved);
        static bool ownDeviceLeftAlone = false;
        if (what == QLatin1String("link to /dev/null") && ::access("/dev", W_OK) == 0 && !ownDeviceLeftAlone)
            QSKIP("this process may replace /dev/null: it links to it only after a device of the test's own was left alone");
        // Made after the start, in the place of the settings file the program read.
        const QString inTheRun = QStringLiteral(" in the run");
        const bool later = what.endsWith(inTheRun);
        if (later)
            what.chop(inTheRun.size());
        std::optional<WatchedPipe> pipe;
        QString name, target, refused;
        NodeKind nameWas, targetWas;
        bool made = true;
        auto make = [&](const TestApp& a) {
            name = a.settingsDir() + u'/' + file;
            const QString elsewhere = a.root() + QStringLiteral("/elsewhere");
            QVERIFY(QDir().mkpath(elsewhere));
            target = what.startsWith(QLatin1String("link to ")) ? elsewhere + QStringLiteral("/target") : name;
            if (what == QLatin1String("link to /dev/null"))
                target = QStringLiteral("/dev/null");
            else if (what.endsWith(QLatin1String("own device")))
                made = tw::test::makeNullDevice(target);
            else if (what.endsWith(QLatin1String("pipe")))
                made = pipe.emplace(what == QLatin1String("lock pipe")     ? name + QStringLiteral(".lock")
                                    : what == QLatin1String("saving pipe") ? name + QStringLiteral(".saving")
                                                                           : target)
                           .made();
            else if (what.endsWith(QLatin1String("folder")))
                made = QDir().mkpath(target);
            else if (what == QLatin1String("socket"))
                made = tw::test::makeSocketName(target);
            if (what == QLatin1String("link to file") || what == QLatin1String("lock pipe") ||
                what == QLatin1String("saving pipe"))
                writeFile(target, "[Settings]\nPortnum=3\n");
            if (target != name)
                QVERIFY(QFile::link(target, name));
            nameWas = tw::test::nodeKind(name, false);
            targetWas = tw::test::nodeKind(name, true);
            refused = what == QLatin1String("lock pipe") ? name + QStringLiteral(".lock") : QFileInfo(target).canonicalFilePath();
        };
        TestApp t([&](TestApp& a) {
            if (later)
                writeFile(a.settingsDir() + u'/' + file, "[Settings]\nPortnum=3\n");
            else
                make(a);
        });
        t.startAndTick();
        if (later) {
            QVERIFY(QFile::remove(t.settingsDir() + u'/' + file));
            make(t);
        }
        if (!made)
            QSKIP("the node could not be made here (device nodes are made only where the process may)");
        QVERIFY(nameWas.type != 0 && targetWas.type != 0);
        t.run(QStringLiteral("!SREG Name,lab\r!SSET lab\r"));
        QCOMPARE(t->settings().get(kUser, QStringLiteral("Name")), QStringLiteral("lab"));
        QVERIFY(!t->settings().read(t->settings().fileApp(), QStringLiteral("lab"), QStringLiteral("AMAX")).isEmpty());
        exitProgram(t);

        QCOMPARE(tw::test::nodeKind(name, false), nameWas);
        QCOMPARE(tw::test::nodeKind(name, true), targetWas);
        QCOMPARE(tw::test::nodeKind(QStringLiteral("/dev/null"), false), kNullDevice);
        if (pipe)
            QCOMPARE(pipe->readers(), 0);
        QCOMPARE(t.errorLogLines(QStringLiteral("SettingsStore.read")), 0);
        const QStringList said{QStringLiteral("Settings file ") + name + QStringLiteral(" could not be saved: ") + refused +
                               QStringLiteral(" is not a regular file, and is left as it is")};
        QCOMPARE(t.errorLogEntries(QStringLiteral("SettingsStore.sync")), saved ? QStringList() : said);
        // (A pipe is not read here: a reader waits on it for a writer.)
        if (saved) {
            const QByteArray text = TestApp::readFile(target);
            QVERIFY2(text.contains("Portnum=3\n") && text.contains("Name=lab\n"), text.constData());
        } else if (what == QLatin1String("lock pipe")) {
            QCOMPARE(TestApp::readFile(target), QByteArray("[Settings]\nPortnum=3\n"));
        }
        // Nothing left beside it: the settings and the sets' file (the other saved), the lock made.
        QStringList expected{QStringLiteral("Tracewell.ini"), QStringLiteral("tracewell.ini")};
        if (what == QLatin1String("lock pipe"))
            expected << QStringLiteral("Tracewell.ini.lock");
        QStringList entries =
            QDir(t.settingsDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        expected.sort();
        entries.sort();
        QCOMPARE(entries, expected);
        if (what == QLatin1String("link to own device") && !QTest::currentTestFailed())
            ownDeviceLeftAlone = true;
    }

    // A save that cannot be written whole, at the exit or the one Qt starts by itself after a
    // change, leaves the file as it was (or none, where there was none; the file a link names,
    // where the settings file is a link) and says so once in the error log, also where the file
    // system has no hard links to keep the old file by. Once there is room again, the next save
    // holds what the failed one could not.
    void failedSaveKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("fileBefore");
        QTest::addColumn<bool>("atExit");
        QTest::addColumn<bool>("link");
        QTest::addColumn<bool>("hardLinks");
        QTest::newRow("exit") << true << true << false << true;
        QTest::newRow("after a change") << true << false << false << true;
        QTest::newRow("exit, no file before") << false << true << false << true;
        QTest::newRow("exit, the file a link names") << true << true << true << true;
        QTest::newRow("exit, no hard links") << true << true << false << false;
        QTest::newRow("after a change, no hard links") << true << false << false << false;
        QTest::newRow("exit, the file a link names, no hard links") << true << true << true << false;
    }
    void failedSaveKeepsTheOldFile()
    {
        QFETCH(bool, fileBefore);
        QFETCH(bool, atExit);
        QFETCH(bool, link);
        QFETCH(bool, hardLinks);
        std::optional<NoHardLinks> fat;
        if (!hardLinks)
            fat.emplace();
        QString named;  // the file the settings file's link names
        TestApp t([&](TestApp& a) {
            named = link ? a.root() + QStringLiteral("/named.ini") : settingsFile(a);
            if (fileBefore)
                writeFile(named, "[Settings]\nPortnum=3\nIP=192.168.1.50\n\n[User]\nName=lab\n");
            if (link)
                QVERIFY(QFile::link(named, settingsFile(a)));
        });
        t.startAndTick();
        QCoreApplication::processEvents();
        const QByteArray before = TestApp::readFile(named);
        QCOMPARE(before.isEmpty(), !fileBefore);
        const qint64 logSize = QFileInfo(t->errors().errorLogPath()).size();
        // A value the new file cannot hold within the limit; the error log can take its line.
        const QString notes(8000, u'n');
        {
            const FileSizeLimit limit(rlim_t(std::max<qint64>(before.size(), logSize) + 2000));
            QVERIFY(limit.ok());
            t->settings().set(kUser, QStringLiteral("Notes"), notes);
            if (atExit)
                exitProgram(t);
            else
                QCoreApplication::processEvents();
        }
        QCOMPARE(QFileInfo::exists(named), fileBefore);
        QCOMPARE(TestApp::readFile(named), before);
        QCOMPARE(QFileInfo(settingsFile(t)).isSymLink(), link);
        QCOMPARE(t.errorLogLines(QStringLiteral("SettingsStore.sync")), 1);
        QVERIFY(TestApp::readFile(t->errors().errorLogPath()).contains("could not be saved; the file is kept as it was"));
        const QStringList files = fileBefore ? QStringList{"Tracewell.ini"} : QStringList();
        QCOMPARE(QDir(t.settingsDir()).entryList(QDir::Files | QDir::Hidden), files);
        QVERIFY(!QFileInfo::exists(named + QStringLiteral(".saving")));
        QVERIFY(hardLinks || fat->refused() > 0);

        t->settings().sync();
        const QByteArray after = TestApp::readFile(settingsFile(t));
        QVERIFY(after.contains("Notes=" + notes.toLatin1() + '\n'));
        QCOMPARE(after.contains("Portnum=3\n"), fileBefore);
        QCOMPARE(after.contains("MainState="), atExit);
        QCOMPARE(t.errorLogLines(QStringLiteral("SettingsStore.sync")), 1);
    }

    // Where the old file can be kept under no second name (no hard links, and no room for a copy
    // of it), Qt is not asked to write a new one, at a save or when the store goes: the file
    // keeps its bytes, and the error log says why. Once there is room, the save is made.
    void saveWithNoWayToKeepTheOldFileIsNotMade()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Tracewell.ini");
        const QByteArray before = "[Settings]\nPortnum=3\n\n[User]\nNotes=" + QByteArray(3000, 'n') + '\n';
        writeFile(path, before);
        NoHardLinks fat;
        QStringList reports;
        {
            const FileSizeLimit limit(1000);
            QVERIFY(limit.ok());
            SettingsStore store(dir.path());
            store.hooks.report = [&](const QString& proc, const QString& said) { reports << proc + u' ' + said; };
            store.set(QStringLiteral("Settings"), QStringLiteral("Portnum"), QStringLiteral("4"));
            store.sync();
            QCOMPARE(TestApp::readFile(path), before);
            store.set(kUser, QStringLiteral("Name"), QStringLiteral("lab"));
        }
        // The save Qt asked for after the first change comes after the store.
        QCoreApplication::processEvents();
        QCOMPARE(TestApp::readFile(path), before);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Tracewell.ini"});
        QCOMPARE(reports, QStringList{QStringLiteral("SettingsStore.sync Settings file ") + path +
                                      QStringLiteral(" could not be saved: no copy of it could be kept to undo a save cut "
                                                     "short; the file is kept as it was")});
        QVERIFY(fat.refused() > 0);

        SettingsStore store(dir.path());
        store.set(QStringLiteral("Settings"), QStringLiteral("Portnum"), QStringLiteral("5"));
        store.sync();
        QVERIFY(TestApp::readFile(path).contains("Portnum=5\n"));
        QVERIFY(TestApp::readFile(path).contains("Notes=" + QByteArray(3000, 'n') + '\n'));
    }

    // A save's new file reaches the disk before the old one is let go: Qt syncs it before it
    // renames it over the old one, but goes on when that sync fails, so the store syncs it again
    // and keeps the old file until it is through. A copy kept where the file system has no hard
    // links is on the disk before Qt is asked to write. A disk that does not take the data leaves
    // the old file as it was, and the error log says so.
    void saveReachesTheDisk_data()
    {
        QTest::addColumn<bool>("hardLinks");
        QTest::addColumn<bool>("diskFails");
        QTest::newRow("hard links") << true << false;
        QTest::newRow("no hard links") << false << false;
        QTest::newRow("hard links, the disk fails") << true << true;
        QTest::newRow("no hard links, the disk fails") << false << true;
    }
    void saveReachesTheDisk()
    {
        QFETCH(bool, hardLinks);
        QFETCH(bool, diskFails);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Tracewell.ini");
        const QByteArray native = QFile::encodeName(path);
        const QByteArray before = "[Settings]\nPortnum=3\n";
        const QByteArray saved = "[Settings]\nPortnum=4\n";
        writeFile(path, before);
        QStringList reports;
        SettingsStore store(dir.path());
        store.hooks.report = [&](const QString& proc, const QString& said) { reports << proc + u' ' + said; };
        store.set(QStringLiteral("Settings"), QStringLiteral("Portnum"), QStringLiteral("4"));
        std::optional<NoHardLinks> fat;
        if (!hardLinks)
            fat.emplace();
        std::vector<DiskEvent> events;
        {
            DiskSyncWatch watch;
            watch.failSyncs(diskFails ? EIO : 0);
            store.sync();
            events = watch.events();
        }
        QVERIFY(hardLinks || fat->refused() > 0);
        if (diskFails) {
            QCOMPARE(TestApp::readFile(path), before);
            QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"Tracewell.ini"});
            QCOMPARE(reports.size(), 1);
            QVERIFY2(reports[0].startsWith(QStringLiteral("SettingsStore.sync ")) &&
                         reports[0].endsWith(QStringLiteral("; the file is kept as it was")),
                     qPrintable(reports[0]));
            store.sync();
            QCOMPARE(TestApp::readFile(path), saved);
            return;
        }
        QCOMPARE(TestApp::readFile(path), saved);
        QCOMPARE(reports, QStringList());
        auto lastRenameTo = [&](const QByteArray& to) {
            auto r = std::find_if(events.rbegin(), events.rend(),
                                  [&](const DiskEvent& e) { return e.kind == DiskEvent::Rename && e.to == to; });
            return r == events.rend() ? events.end() : std::prev(r.base());
        };
        auto syncedIn = [&](auto from, auto to, ino_t inode) {
            return std::any_of(from, to, [&](const DiskEvent& e) { return e.kind == DiskEvent::Sync && e.inode == inode; });
        };
        const auto renamed = lastRenameTo(native);
        QVERIFY(renamed != events.end());
        QVERIFY2(syncedIn(events.begin(), renamed, renamed->inode), "Qt's sync of its new file");
        QVERIFY2(syncedIn(renamed + 1, events.end(), renamed->inode), "the store's sync of the new file");
        if (!hardLinks) {
            const auto copied = lastRenameTo(native + ".saving");
            QVERIFY(copied != events.end() && copied < renamed);
            QVERIFY2(syncedIn(events.begin(), copied, copied->inode), "the copy's sync");
        }
    }

    // The old file that a save which did not finish (the program killed, the power gone) left
    // beside the settings file as "Tracewell.ini.saving" is put back at the next start where the
    // file in its place is not whole and holds no more keys, with a line in the error log; the
    // file it replaces is kept aside under a numbered name that the line gives. Beside a whole
    // file, and wherever it is empty, damaged or smaller, it is removed: no key of the settings
    // file is lost, at the start or at the exit.
    void keptFileAtStart_data()
    {
        QTest::addColumn<QByteArray>("live");  // null: none
        QTest::addColumn<QByteArray>("kept");  // null: the live file under a second name
        QTest::addColumn<bool>("putBack");
        QTest::addColumn<bool>("asideBefore");  // a file kept aside at an earlier start is there
        // Not put back, but kept aside as "<name>.kept": it holds a key the file in its place lacks.
        QTest::addColumn<bool>("oldKept");
        const QByteArray whole = "[Settings]\nPortnum=3\n\n[User]\nName=lab\n";
        QTest::newRow("beside a file cut short") << QByteArray("[Settings]\nPortnum=4\n\n[User]\nName=la") << whole << true
                                                 << false << false;
        QTest::newRow("beside a file cut at a line's end") << QByteArray("[Settings]\nPortnum=4\n") << whole << true << false << false;
        QTest::newRow("beside no file") << QByteArray() << whole << true << false << false;
        QTest::newRow("beside a whole file") << QByteArray("[Settings]\nPortnum=4\nQueue=50\n\n[User]\nName=lab\n")
                                             << whole << false << false << false;
        QTest::newRow("the same file under both names") << QByteArray("[Settings]\nPortnum=4") << QByteArray() << false
                                                        << false << false;
        QTest::newRow("damaged, beside a file cut short")
            << QByteArray("[Settings]\nPortnum=4\nQueue=5") << QByteArray("[Settings]\nIP=\"1.2\nPortnum=3\n") << false
            << false << true;
        QTest::newRow("damaged with as many keys, beside a file cut short")
            << QByteArray("[Settings]\nPortnum=4\nQueue=5") << QByteArray("[Settings]\nIP=\"1.2\nPortnum=3\"\nQueue=50\nName=lab\n")
            << false << false << true;
        QTest::newRow("empty, beside no file") << QByteArray() << QByteArray("") << false << false << false;
        QTest::newRow("empty, beside a file cut in its first line") << QByteArray("[Settings]") << QByteArray("") << false
                                                                   << false << false;
        // Thirty keys, and the same cut short in its sixteenth.
        const QByteArray lab = labKeys(30, "new");
        const QByteArray cut = lab.left(lab.indexOf("k16=") + 6);
        QTest::newRow("whole, beside one key it lacks") << lab << QByteArray("zz=1\n") << false << false << true;
        QTest::newRow("whole, beside an older file of ten, one it lacks")
            << lab << labKeys(9, "old") + "k99=old\n" << false << false << true;
        QTest::newRow("cut short, beside an empty file") << cut << QByteArray("") << false << false << false;
        QByteArray junk;
        for (int c = 0; c < 256; ++c)
            junk += char(c);
        QTest::newRow("cut short, beside junk") << cut << junk << false << false << false;
        QTest::newRow("cut short, beside the whole old file") << cut << labKeys(30, "old") << true << false << false;
        QTest::newRow("cut short, beside a smaller old file") << cut << labKeys(15, "old") << false << false << false;
        QTest::newRow("cut short, beside a smaller old file with a key it lacks")
            << cut << labKeys(9, "old") + "k99=old\n" << false << false << true;
        QTest::newRow("cut short, a file kept aside before") << cut << labKeys(30, "old") << true << true << false;
    }
    void keptFileAtStart()
    {
        QFETCH(QByteArray, live);
        QFETCH(QByteArray, kept);
        QFETCH(bool, putBack);
        QFETCH(bool, asideBefore);
        QFETCH(bool, oldKept);
        const QByteArray earlier = "[Lab]\nk01=earlier\n";
        TestApp t([&](TestApp& a) {
            if (!live.isNull())
                writeFile(settingsFile(a), live);
            if (kept.isNull())
                QVERIFY(::link(QFile::encodeName(settingsFile(a)).constData(),
                               QFile::encodeName(settingsFile(a) + QStringLiteral(".saving")).constData()) == 0);
            else
                writeFile(settingsFile(a) + QStringLiteral(".saving"), kept);
            if (asideBefore)
                writeFile(settingsFile(a) + QStringLiteral(".replaced"), earlier);
        });
        t.startAndTick();
        const QString saving = settingsFile(t) + QStringLiteral(".saving");
        QVERIFY(!QFileInfo::exists(saving));
        // The file the program reads: every key of it is read with its value.
        const QMap<QString, QString> expected = iniValues(putBack ? kept : live);
        QVERIFY(!expected.isEmpty() || !(putBack ? kept : live).contains('='));
        auto heldByTheStore = [&] {
            for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
                const QString section = it.key().section(u'/', 0, 0);
                const QString key = it.key().section(u'/', 1);
                QCOMPARE(it.key() + u'=' + t->settings().get(section, key), it.key() + u'=' + it.value());
            }
        };
        heldByTheStore();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(t.errorLogLines(QStringLiteral("SettingsStore.read")), putBack || oldKept ? 1 : 0);
        const QByteArray errorLog = TestApp::readFile(t->errors().errorLogPath());
        QCOMPARE(errorLog.contains(", is put back"), putBack);
        // An old file that is not put back but holds a key the settings lack is kept aside whole.
        const QString keptAs = settingsFile(t) + QStringLiteral(".kept");
        QCOMPARE(QFileInfo::exists(keptAs), oldKept);
        if (oldKept) {
            QCOMPARE(TestApp::readFile(keptAs), kept);
            QVERIFY(errorLog.contains(QFile::encodeName(", holds keys it lacks; it is kept as " + keptAs + "\r\n")));
        }
        const QString aside = settingsFile(t) + (asideBefore ? QStringLiteral(".replaced.2") : QStringLiteral(".replaced"));
        const bool keptAside = putBack && !live.isNull();
        QCOMPARE(QFileInfo::exists(aside), keptAside);
        if (keptAside) {
            QCOMPARE(TestApp::readFile(aside), live);
            QVERIFY(errorLog.contains(QFile::encodeName(" " + saving + ", is put back; the file found in its place is kept as " +
                                                        aside + "\r\n")));
        }
        if (asideBefore)
            QCOMPARE(TestApp::readFile(settingsFile(t) + QStringLiteral(".replaced")), earlier);
        exitProgram(t);
        QVERIFY(!QFileInfo::exists(saving));
        // The file saved at the exit holds them too.
        const QMap<QString, QString> saved = iniValues(TestApp::readFile(settingsFile(t)));
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(it.key() + u'=' + saved.value(it.key()), it.key() + u'=' + it.value());
    }

    // A save Qt cannot make at all (its lock file cannot be written) leaves the file as it was
    // and is reported, also where the old file holds the same keys as the new one would; the
    // next save that can be made holds the change.
    void saveNotMadeIsReported()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Tracewell.ini");
        const QByteArray before = "[Settings]\nPortnum=3\n";
        writeFile(path, before);
        QStringList reports;
        SettingsStore store(dir.path());
        store.hooks.report = [&](const QString& proc, const QString&) { reports << proc; };
        store.set(QStringLiteral("Settings"), QStringLiteral("Portnum"), QStringLiteral("4"));
        {
            const FileSizeLimit limit(10);
            QVERIFY(limit.ok());
            store.sync();
        }
        QCOMPARE(TestApp::readFile(path), before);
        QCOMPARE(reports, QStringList{"SettingsStore.sync"});
        store.sync();
        QCOMPARE(TestApp::readFile(path), QByteArray("[Settings]\nPortnum=4\n"));
        QCOMPARE(reports.size(), 1);
    }

    // Something else put at the settings file's name between the look at it and its open (as
    // another process could), at a save or at the first read: nothing of it is read, neither
    // waits on it, and the save is refused and said as for a name that stood for it all along.
    void swappedBeforeTheOpen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("atSave");
        for (const char* kind : {"pipe", "folder", "link to /dev/zero"}) {
            QTest::newRow(qPrintable(QString::fromLatin1(kind) + u", at a save"_qs)) << kind << true;
            QTest::newRow(qPrintable(QString::fromLatin1(kind) + u", at the first read"_qs)) << kind << false;
        }
    }
    void swappedBeforeTheOpen()
    {
        QFETCH(QString, kind);
        QFETCH(bool, atSave);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Tracewell.ini");
        writeFile(path, "[Settings]\nPortnum=3\n");
        std::optional<WatchedPipe> pipe;
        bool swapped = false;
        auto swap = [&](const QString& opened) {
            if (swapped || opened != path)
                return;
            swapped = true;
            QVERIFY(QFile::remove(path));
            if (kind == u"pipe"_qs)
                QVERIFY(pipe.emplace(path).made());
            else if (kind == u"folder"_qs)
                QVERIFY(QDir().mkpath(path));
            else
                QVERIFY(QFile::link(u"/dev/zero"_qs, path));
        };
        const auto unset = qScopeGuard([] { setBetweenLookAndOpen(nullptr); });
        const tw::test::Watchdog watch("a settings file swapped for a " + kind.toUtf8(), 30);
        QStringList reports;
        SettingsStore store(dir.path());
        store.hooks.report = [&](const QString& proc, const QString& said) { reports << proc + u' ' + said; };
        if (!atSave)
            setBetweenLookAndOpen(swap);
        QCOMPARE(store.get(QStringLiteral("Settings"), QStringLiteral("Portnum")), atSave ? u"3"_qs : QString());
        setBetweenLookAndOpen(swap);
        store.set(QStringLiteral("Settings"), QStringLiteral("Portnum"), QStringLiteral("4"));
        store.sync();
        setBetweenLookAndOpen(nullptr);
        QVERIFY(swapped);
        QCOMPARE(store.get(QStringLiteral("Settings"), QStringLiteral("Portnum")), u"4"_qs);
        // Where the name stood for something else at the first read, the save names what it stands
        // for (the link's device).
        const QString refused = atSave ? path : QFileInfo(path).canonicalFilePath();
        QCOMPARE(reports, QStringList{QStringLiteral("SettingsStore.sync Settings file ") + path +
                                      QStringLiteral(" could not be saved: ") + refused +
                                      QStringLiteral(" is not a regular file, and is left as it is")});
        QVERIFY(!QFileInfo(path).isFile());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{"Tracewell.ini"});
        // Put there after the look, the pipe is opened a moment by the look again; never kept.
        if (pipe)
            QVERIFY(!pipe->keptOpen());
    }

    // A damaged file whose copy cannot be written either is left as it stands, for the user to
    // mend: the store reads it and never writes it, to the end of its life, and says why.
    void damagedFileWithoutRoomForItsCopyIsNotWritten()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Tracewell.ini");
        const QByteArray text = "[Settings]\nIP=\"192.168.1.50\nPortnum=3\n; " + QByteArray(4000, 'c') + "\n";
        writeFile(path, text);
        QStringList reports;
        {
            SettingsStore store(dir.path());
            store.hooks.report = [&](const QString& proc, const QString& text) { reports << proc + u' ' + text; };
            {
                const FileSizeLimit limit(2000);
                QVERIFY(limit.ok());
                const QString ip = store.get(QStringLiteral("Settings"), QStringLiteral("IP"));
                QCOMPARE(ip.left(13), QStringLiteral("192.168.1.50\n"));
            }
            store.set(kUser, QStringLiteral("Name"), QStringLiteral("lab"));
            store.sync();
            QCoreApplication::processEvents();
        }
        QCOMPARE(TestApp::readFile(path), text);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Tracewell.ini"});
        QCOMPARE(reports.size(), 1);
        QVERIFY2(reports[0].startsWith(QStringLiteral("SettingsStore.read ")) &&
                     reports[0].contains(QStringLiteral("no copy could be kept")),
                 qPrintable(reports[0]));
    }

    // Programs that share the settings file (two boards, one user) keep each other's keys: each
    // save takes the file as the others left it and adds what its program set since its last
    // save. A key both set keeps the value of the last to save, also where one wrote its section
    // or its name in another case (one key, not two); a key a program did not set again keeps
    // the other's value.
    void sharedFileKeepsEveryKey_data()
    {
        QTest::addColumn<QString>("section");  // as the second program writes "User" and "Shared"
        QTest::addColumn<QString>("key");
        QTest::newRow("the same names") << "User"
                                        << "Shared";
        QTest::newRow("the key in another case") << "User"
                                                 << "SHARED";
        QTest::newRow("the section in another case") << "USER"
                                                     << "shared";
    }
    void sharedFileKeepsEveryKey()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Tracewell.ini");
        writeFile(path, "[Settings]\nPortnum=3\n");
        QStringList reports;
        SettingsStore one(dir.path());
        SettingsStore two(dir.path());
        for (SettingsStore* s : {&one, &two}) {
            s->hooks.report = [&](const QString& proc, const QString& said) { reports << proc + u' ' + said; };
            QCOMPARE(s->get(QStringLiteral("Settings"), QStringLiteral("Portnum")), u"3"_qs);
        }
        one.set(kUser, QStringLiteral("A"), QStringLiteral("1"));
        one.set(kUser, QStringLiteral("Shared"), QStringLiteral("one"));
        two.set(section, QStringLiteral("B"), QStringLiteral("2"));
        two.set(section, key, QStringLiteral("two"));
        one.sync();
        two.sync();
        using Values = QMap<QString, QString>;
        QCOMPARE(iniValues(TestApp::readFile(path)),
                 (Values{{"Settings/Portnum", "3"}, {"User/A", "1"}, {"User/B", "2"}, {"User/Shared", "two"}}));
        one.set(kUser, QStringLiteral("A"), QStringLiteral("3"));
        one.sync();
        QCOMPARE(iniValues(TestApp::readFile(path)),
                 (Values{{"Settings/Portnum", "3"}, {"User/A", "3"}, {"User/B", "2"}, {"User/Shared", "two"}}));
        // Each save brings the other's keys in.
        QCOMPARE(one.get(kUser, QStringLiteral("b")), u"2"_qs);
        QCOMPARE(one.get(kUser, QStringLiteral("shared")), u"two"_qs);
        QCOMPARE(reports, QStringList());
        QCOMPARE(entries(dir.path()), QStringList{"Tracewell.ini"});
    }

    // Two programs that share one settings file, each sent a few hundred "!SREG" lines by its
    // board at the same time and ended by a stop signal: every key of both is in the file with
    // its value, nothing is said in the error logs, and nothing is left beside the file or in the
    // temporary folder.
    void twoProgramsKeepEachOthersKeys()
    {
        const int count = 200;
        QTemporaryDir root;
        const QString config = root.path() + QStringLiteral("/config");
        const QString settings = config + QStringLiteral("/Tracewell");
        const QString temp = root.path() + QStringLiteral("/tmp");
        QVERIFY(QDir().mkpath(settings) && QDir().mkpath(temp));
        Board board([&](int n) { return keyLines(n == 0 ? "a" : "b", count); }, 20);
        writeFile(settings + QStringLiteral("/Tracewell.ini"), boardSettings(board.port()));
        handOver(root.path());
        Program one(root.path() + QStringLiteral("/one"), config, temp);
        Program two(root.path() + QStringLiteral("/two"), config, temp);
        QVERIFY(waitFor([&] { return board.done(0) && board.done(1); }));
        one.signal(SIGTERM);
        two.signal(SIGTERM);
        QVERIFY(one.ended() && two.ended());
        const QMap<QString, QString> saved = iniValues(TestApp::readFile(settings + QStringLiteral("/Tracewell.ini")));
        QCOMPARE(missingKeys(saved, "a", count), QStringList());
        QCOMPARE(missingKeys(saved, "b", count), QStringList());
        for (const Program* p : {&one, &two})
            QVERIFY2(!p->errorLog().contains("SettingsStore"), p->errorLog().constData());
        QCOMPARE(entries(settings).filter(QStringLiteral("Tracewell.ini.")), QStringList());
        QCOMPARE(entries(temp), QStringList());
    }

    // The settings are kept whatever the temporary folder is (missing, read-only): the store
    // makes its copy beside the settings file. Where the settings folder may not be written, the
    // file is read through a copy in the temporary folder, and the save that cannot be made is
    // said in the error log; without either, that the file could not be read. Nothing is left
    // in the temporary folder. (The program runs as an ordinary user, for whom a folder without
    // write permission is read-only.)
    void temporaryFolder_data()
    {
        QTest::addColumn<QString>("temp");  // "missing", "read-only", "usable"
        QTest::addColumn<bool>("settingsReadOnly");
        QTest::addColumn<QString>("said");  // what the error log says of the settings
        const QString notRead = QStringLiteral(
            "SettingsStore.read >>> Settings file %1 could not be read: no folder could be made for its copy, beside "
            "it or in the temporary folder; it is not written in this run");
        const QString notSaved = QStringLiteral(
            "SettingsStore.sync >>> Settings file %1 could not be saved: its lock file %1.lock could not be taken; the "
            "file is kept as it was");
        QTest::newRow("missing") << "missing" << false << QString();
        QTest::newRow("read-only") << "read-only" << false << QString();
        QTest::newRow("settings folder read-only") << "usable" << true << notSaved;
        QTest::newRow("settings folder read-only, temporary folder missing") << "missing" << true << notRead;
    }
    void temporaryFolder()
    {
        QFETCH(QString, temp);
        QFETCH(bool, settingsReadOnly);
        QFETCH(QString, said);
        QTemporaryDir root;
        const QString config = root.path() + QStringLiteral("/config");
        const QString settings = config + QStringLiteral("/Tracewell");
        const QString path = settings + QStringLiteral("/Tracewell.ini");
        const QString tempFolder = root.path() + QStringLiteral("/tmp");
        QVERIFY(QDir().mkpath(settings));
        if (temp != u"missing"_qs)
            QVERIFY(QDir().mkpath(tempFolder));
        Board board([](int) { return QList<QByteArray>{"!SREG Name,lab"}; }, 20);
        const QByteArray before = boardSettings(board.port());
        writeFile(path, before);
        handOver(root.path());
        const auto writable = qScopeGuard([&] {
            QFile::setPermissions(settings, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QFile::setPermissions(tempFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        if (temp == u"read-only"_qs)
            QVERIFY(QFile::setPermissions(tempFolder, QFile::ReadOwner | QFile::ExeOwner));
        if (settingsReadOnly)
            QVERIFY(QFile::setPermissions(settings, QFile::ReadOwner | QFile::ExeOwner));
        Program program(root.path() + QStringLiteral("/home"), config, tempFolder);
        const QString line = said.isEmpty() ? said : said.arg(path);
        // Read, it connects to the board and takes its line; else it only says so.
        if (line.contains(u"could not be read"_qs))
            QVERIFY(waitFor([&] { return program.errorLog().contains(line.toUtf8()); }));
        else
            QVERIFY(waitFor([&] { return board.done(0); }));
        program.signal(SIGTERM);
        QVERIFY(program.ended());
        QStringList told;
        for (const QByteArray& l : program.errorLog().split('\n'))
            if (l.contains("SettingsStore"))
                told << QString::fromUtf8(l.mid(l.indexOf("SettingsStore")).trimmed());
        QCOMPARE(told, line.isEmpty() ? QStringList() : QStringList{line});
        const QByteArray after = TestApp::readFile(path);
        if (settingsReadOnly) {
            QCOMPARE(after, before);
        } else {
            const QMap<QString, QString> saved = iniValues(after);
            QCOMPARE(saved.value(QStringLiteral("User/Name")), u"lab"_qs);
            QCOMPARE(saved.value(QStringLiteral("Settings/Portnum")), QString::number(board.port()));
        }
        QCOMPARE(entries(settings).filter(QStringLiteral("Tracewell.ini")), QStringList{"Tracewell.ini"});
        QCOMPARE(QFileInfo::exists(tempFolder), temp != u"missing"_qs);
        QCOMPARE(entries(tempFolder), QStringList());
    }

    // A program killed (SIGKILL) while a board's "!SREG" lines come in and are saved leaves
    // nothing in the temporary folder; the next start clears whatever it left beside the file
    // (the lock, the file as it was before a save, the copy), reads the file whole and saves to it.
    void killedMidRun()
    {
        QTemporaryDir root;
        const QString config = root.path() + QStringLiteral("/config");
        const QString settings = config + QStringLiteral("/Tracewell");
        const QString path = settings + QStringLiteral("/Tracewell.ini");
        const QString temp = root.path() + QStringLiteral("/tmp");
        QVERIFY(QDir().mkpath(settings) && QDir().mkpath(temp));
        // The first program is told "!SEND mark" after its 300th key.
        Board board(
            [](int n) {
                return n == 0 ? keyLines("k", 300) + QList<QByteArray>{"!SEND mark"} + keyLines("m", 600)
                              : QList<QByteArray>{"!SREG after,1"};
            },
            5);
        writeFile(path, boardSettings(board.port()));
        handOver(root.path());
        {
            Program killed(root.path() + QStringLiteral("/one"), config, temp);
            QVERIFY(waitFor([&] { return board.received(0).contains("mark"); }));
            killed.signal(SIGKILL);
            QVERIFY(killed.ended());
        }
        QCOMPARE(entries(temp), QStringList());
        Program next(root.path() + QStringLiteral("/two"), config, temp);
        QVERIFY(waitFor([&] { return board.done(1); }));
        next.signal(SIGTERM);
        QVERIFY(next.ended());
        QVERIFY2(!next.errorLog().contains("SettingsStore.sync"), next.errorLog().constData());
        QCOMPARE(entries(settings).filter(QStringLiteral("Tracewell.ini")), QStringList{"Tracewell.ini"});
        QCOMPARE(entries(temp), QStringList());
        // Whole: every key line read as written, the first keys of the killed program's among them.
        const QByteArray text = TestApp::readFile(path);
        const QMap<QString, QString> saved = iniValues(text);
        int keyLinesInText = 0;
        for (const QByteArray& l : text.split('\n'))
            keyLinesInText += l.contains('=') ? 1 : 0;
        QCOMPARE(saved.size(), keyLinesInText);
        QCOMPARE(saved.value(QStringLiteral("User/after")), u"1"_qs);
        QCOMPARE(missingKeys(saved, "k", 10), QStringList());
    }

    // A program killed in the middle of a save (here with the new file in place, before the old
    // one kept beside it is let go) leaves the lock, the old file and its copy of the settings.
    // The next start takes the lock over at once (its program is gone), clears the rest away,
    // reads the whole file and saves to it. Nothing is put in the temporary folder; a copy's
    // folder left there (by a program that read through it and was killed) is cleared too, one a
    // running program holds is left to it.
    void killedInASave()
    {
        QTemporaryDir dir;
        QTemporaryDir temp;
        const QByteArray oldTemp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(temp.path()));
        const auto restore = qScopeGuard([&] {
            if (oldTemp.isNull())
                qunsetenv("TMPDIR");
            else
                qputenv("TMPDIR", oldTemp);
        });
        const QString path = dir.path() + QStringLiteral("/Tracewell.ini");
        writeFile(path, "[Settings]\nPortnum=3\n");
        {
            SettingsStore store(dir.path());
            QCOMPARE(store.get(QStringLiteral("Settings"), QStringLiteral("Portnum")), u"3"_qs);
            const pid_t child = ::fork();
            if (child == 0) {
                // The save reads the file, then reads back the new file it put in place.
                int opens = 0;
                setBetweenLookAndOpen([&](const QString& opened) {
                    if (opened == path && ++opens == 2)
                        ::kill(::getpid(), SIGKILL);
                });
                store.set(kUser, QStringLiteral("Name"), QStringLiteral("lab"));
                store.sync();
                ::_exit(1);
            }
            QVERIFY(child > 0);
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        }
        QStringList left = entries(dir.path());
        const QStringList copies = left.filter(QRegularExpression(QStringLiteral("^\\.Tracewell\\.ini\\.copy-")));
        QCOMPARE(copies.size(), 1);
        QVERIFY(!entries(dir.path() + u'/' + copies[0]).isEmpty());
        for (const QString& c : copies)
            left.removeAll(c);
        QCOMPARE(left, (QStringList{"Tracewell.ini", "Tracewell.ini.lock", "Tracewell.ini.saving"}));
        QVERIFY(TestApp::readFile(path).contains("Name=lab\n"));
        const QString held = temp.path() + QStringLiteral("/.Tracewell.ini.copy-1-held");
        const QString leftThere = temp.path() + QStringLiteral("/.Tracewell.ini.copy-2-left");
        QVERIFY(QDir().mkpath(leftThere) && QDir().mkpath(held));
        writeFile(leftThere + QStringLiteral("/Tracewell.ini"), "[Settings]\nPortnum=3\n");
        const int holder = ::open(QFile::encodeName(held).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(holder >= 0);
        const auto letGo = qScopeGuard([&] { ::close(holder); });
        QCOMPARE(::flock(holder, LOCK_EX | LOCK_NB), 0);

        QStringList reports;
        SettingsStore next(dir.path());
        next.hooks.report = [&](const QString& proc, const QString& said) { reports << proc + u' ' + said; };
        QCOMPARE(next.get(kUser, QStringLiteral("Name")), u"lab"_qs);
        QCOMPARE(entries(dir.path()), QStringList{"Tracewell.ini"});
        next.set(kUser, QStringLiteral("Place"), QStringLiteral("bench"));
        next.sync();
        QCOMPARE(iniValues(TestApp::readFile(path)),
                 (QMap<QString, QString>{{"Settings/Portnum", "3"}, {"User/Name", "lab"}, {"User/Place", "bench"}}));
        QCOMPARE(reports, QStringList());
        QCOMPARE(entries(dir.path()), QStringList{"Tracewell.ini"});
        QCOMPARE(entries(temp.path()), QStringList{".Tracewell.ini.copy-1-held"});
    }

    // A program that starts while another one saves the shared file reads it once that save is
    // through: the old file the save keeps beside the file meanwhile is left to it.
    void firstReadWaitsForAnotherSave()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Tracewell.ini");
        const QByteArray kept = QFile::encodeName(path + QStringLiteral(".saving"));
        writeFile(path, "[Settings]\nPortnum=3\n");
        std::atomic<int> otherTurn = 0;  // 1: the other holds the lock, 2: it could not take it
        std::atomic<bool> released = false;
        bool keptToTheEnd = false;
        std::thread other([&] {
            QLockFile lock(path + QStringLiteral(".lock"));
            if (!lock.lock()) {
                otherTurn = 2;
                return;
            }
            ::link(QFile::encodeName(path).constData(), kept.constData());
            otherTurn = 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            keptToTheEnd = QFileInfo::exists(QFile::decodeName(kept));
            ::unlink(kept.constData());
            released = true;
        });
        while (otherTurn == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        bool readAfter = false;
        setBetweenLookAndOpen([&](const QString& opened) { readAfter = readAfter || (opened == path && released); });
        const auto unset = qScopeGuard([] { setBetweenLookAndOpen(nullptr); });
        QStringList reports;
        SettingsStore store(dir.path());
        store.hooks.report = [&](const QString& proc, const QString& said) { reports << proc + u' ' + said; };
        QCOMPARE(store.get(QStringLiteral("Settings"), QStringLiteral("Portnum")), u"3"_qs);
        other.join();
        QCOMPARE(int(otherTurn), 1);
        QVERIFY(keptToTheEnd);
        QVERIFY(readAfter);
        QCOMPARE(reports, QStringList());
    }

    // The old file a save that did not finish left beside the settings file is let go only once
    // it has been read: where it cannot be (no room to put it where it is read), it stays as it
    // is, the file is not written in this run, and the error log says so. The next start that
    // can read it puts it back.
    void keptFileNotLetGoUnread()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Tracewell.ini");
        const QString kept = path + QStringLiteral(".saving");
        const QByteArray whole = labKeys(30, "old");
        const QByteArray cut = labKeys(30, "new").left(100);
        writeFile(path, cut);
        writeFile(kept, whole);
        QStringList reports;
        {
            SettingsStore store(dir.path());
            store.hooks.report = [&](const QString& proc, const QString& said) { reports << proc + u' ' + said; };
            {
                const FileSizeLimit limit(200);
                QVERIFY(limit.ok());
                store.get(QStringLiteral("Lab"), QStringLiteral("k01"));
            }
            store.set(QStringLiteral("Lab"), QStringLiteral("k01"), QStringLiteral("mine"));
        }
        QCOMPARE(TestApp::readFile(kept), whole);
        QCOMPARE(TestApp::readFile(path), cut);
        QCOMPARE(reports, QStringList{QStringLiteral("SettingsStore.read Settings file ") + path +
                                      QStringLiteral(": the file as it was before a save that did not finish, ") + kept +
                                      QStringLiteral(", could not be compared with it; it is not written in this run")});
        SettingsStore next(dir.path());
        QCOMPARE(next.get(QStringLiteral("Lab"), QStringLiteral("k30")), u"old30"_qs);
        QVERIFY(!QFileInfo::exists(kept));
    }
};

QTEST_MAIN(TstSettingsFile)
#include "tst_settingsfile.moc"
