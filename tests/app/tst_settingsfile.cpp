// The settings file is never lost to the program: a file Qt cannot read as it stands is copied
// aside before the program first writes it, and a save that cannot be written whole leaves the
// old file byte for byte. Both are said in the error log. The failures are real: a file-size
// limit makes every write past it fail with EFBIG, as a full disk fails it, for root as for anyone.
// Programs that share the file keep each other's keys, and none needs the temporary folder or
// leaves anything of the settings behind when it is killed; a lock another program holds never
// holds this one, and nothing the store finds that is not its own is touched, whoever runs it.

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
#include <QElapsedTimer>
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
// The folder and all it holds made the account `uid`'s (the test runs as root).
void handOverTo(const QString& folder, uid_t uid)
{
    QVERIFY(::lchown(QFile::encodeName(folder).constData(), uid, uid) == 0);
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        QVERIFY(::lchown(QFile::encodeName(it.next()).constData(), uid, uid) == 0);
}
void handOver(const QString& folder)
{
    if (testAsRoot())
        handOverTo(folder, kOrdinaryUser);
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
// has answered it. The lines from `holdAt` on wait until `goOn`.
class Board : public QObject {
public:
    Board(std::function<QList<QByteArray>(int)> lines, int everyMs) : m_lines(std::move(lines))
    {
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        m_clock.start();
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = server.nextPendingConnection()) {
                auto peer = std::make_unique<Peer>();
                peer->socket = socket;
                peer->lines = m_lines(int(m_peers.size()));
                peer->lines << "!SEND done";
                Peer* p = peer.get();
                connect(socket, &QTcpSocket::readyRead, this, [this, p] {
                    p->got += p->socket->readAll();
                    p->done = p->done || p->got.contains("done");
                    for (auto& [text, sentMs, answerMs] : p->asked)
                        if (answerMs < 0 && p->got.contains(text))
                            answerMs = m_clock.elapsed() - sentMs;
                });
                m_peers.push_back(std::move(peer));
            }
        });
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (auto& p : m_peers) {
                if (p->next >= p->lines.size() || p->next == m_holdAt ||
                    p->socket->state() != QAbstractSocket::ConnectedState)
                    continue;
                const QByteArray& line = p->lines[p->next++];
                p->socket->write(line + '\r');
                if (line.startsWith("!SEND "))
                    p->asked.push_back({line.mid(6), m_clock.elapsed(), -1});
            }
        });
        m_timer.start(everyMs);
    }
    quint16 port() const { return server.serverPort(); }
    bool done(int n) const { return n < int(m_peers.size()) && m_peers[size_t(n)]->done; }
    // What the n-th program sent so far.
    QByteArray received(int n) const { return n < int(m_peers.size()) ? m_peers[size_t(n)]->got : QByteArray(); }
    void holdAt(qsizetype line) { m_holdAt = line; }
    void goOn() { m_holdAt = -1; }
    // The longest time, in milliseconds, the n-th program took to answer a "!SEND" sent to it
    // (its text, which no other text the program sends holds), from its sending on; one not
    // answered yet counts until now.
    qint64 longestAnswerMs(int n) const
    {
        qint64 longest = 0;
        if (n < int(m_peers.size()))
            for (const auto& [text, sentMs, answerMs] : m_peers[size_t(n)]->asked)
                longest = std::max(longest, answerMs >= 0 ? answerMs : m_clock.elapsed() - sentMs);
        return longest;
    }

    QTcpServer server;

private:
    struct Asked {
        QByteArray text;
        qint64 sentMs;
        qint64 answerMs;
    };
    struct Peer {
        QTcpSocket* socket = nullptr;
        QList<QByteArray> lines;
        qsizetype next = 0;
        QByteArray got;
        bool done = false;
        std::vector<Asked> asked;
    };
    std::function<QList<QByteArray>(int)> m_lines;
    std::vector<std::unique_ptr<Peer>> m_peers;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qsizetype m_holdAt = -1;
};

// Lets events run until `done` holds, at most a minute (far past what a program takes here) or
// `ms`: whether it came to hold.
bool waitFor(const std::function<bool()>& done, int ms = 60000)
{
    QDeadlineTimer deadline(ms);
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

// The account the programs and stores a test starts run as: an ordinary one where the test runs
// as root (handOver), else the test's own.
uid_t programUser() { return testAsRoot() ? kOrdinaryUser : ::geteuid(); }

// The folders of the programs a test starts: under a temporary root, the settings folder
// "<config>/Tracewell" they share, with its settings file `path`, and their temporary folder.
struct ProgramFolders {
    QTemporaryDir root;
    QString config = root.path() + QStringLiteral("/config");
    QString settings = config + QStringLiteral("/Tracewell");
    QString path = settings + QStringLiteral("/Tracewell.ini");
    QString temp = root.path() + QStringLiteral("/tmp");

    bool make() const { return root.isValid() && QDir().mkpath(settings) && QDir().mkpath(temp); }
};

// A user's machine that other accounts share: under a folder every account may enter, the user's
// home (its settings folder holding a settings file, and its documents) and a temporary folder
// every account may write. The store's tests of what it leaves run on it as root and as an
// ordinary account (`asRoot` rows).
struct SharedMachine {
    QTemporaryDir root;
    QString home = root.path() + QStringLiteral("/home");
    QString temp = root.path() + QStringLiteral("/tmp");
    QString settings = home + QStringLiteral("/.config/Tracewell");
    QString docs = home + QStringLiteral("/Documents");

    // Makes the folders and the settings file (the port 3): whether it could.
    bool make() const
    {
        const QFile::Permissions enter =
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther;
        if (!root.isValid() || !QFile::setPermissions(root.path(), enter))
            return false;
        for (const QString& folder : {temp, settings, docs})
            if (!QDir().mkpath(folder))
                return false;
        QFile ini(settings + QStringLiteral("/Tracewell.ini"));
        return ::chmod(QFile::encodeName(temp).constData(), 01777) == 0 && ini.open(QIODevice::WriteOnly) &&
               ini.write("[Settings]\nPortnum=3\n") == 21 && ini.flush();
    }
    static void asRootRows()
    {
        QTest::addColumn<bool>("asRoot");  // the store runs as root; else as an ordinary account
        QTest::newRow("as root") << true;
        QTest::newRow("as an ordinary account") << false;
    }
};

// Becomes the account `uid`, in a process of the test's own (where it is not the test's, the test
// runs as root).
bool becomeUser(uid_t uid)
{
    return uid == ::geteuid() || (::setgroups(0, nullptr) == 0 && ::setgid(uid) == 0 && ::setuid(uid) == 0);
}

// Runs `work` in a process of its own as the account `uid`, with `home` as its HOME and `temp`
// as its TMPDIR: whether it returned true.
bool inProcessAs(uid_t uid, const QString& home, const QString& temp, const std::function<bool()>& work)
{
    const QByteArray homeName = QFile::encodeName(home);
    const QByteArray tempName = QFile::encodeName(temp);
    const pid_t child = ::fork();
    if (child == 0) {
        ::setenv("HOME", homeName.constData(), 1);
        ::setenv("TMPDIR", tempName.constData(), 1);
        ::_exit(becomeUser(uid) && work() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Another program's hold on a settings file's lock ("<name>.lock"), as a second program stopped or
// hung in its save holds it: a process of the test's own, running as `uid`, that stops once it
// holds it. It holds Qt's lock file (its number, name and machine in it, with the system's locks
// on it), or the system's locks alone (flock and fcntl) on a file that holds its number, nothing,
// or no number at all (a lock file a program without its number wrote).
class LockHolder {
public:
    enum Kind { QtLockFile, NumberInIt, Empty, NoNumber };
    LockHolder(const QString& lock, Kind kind, uid_t uid) : m_lock(lock), m_kind(kind)
    {
        int ready[2];
        QVERIFY(::pipe2(ready, O_CLOEXEC) == 0);
        const QByteArray native = QFile::encodeName(lock);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            std::optional<QLockFile> qtLock;
            bool held = becomeUser(uid);
            if (held && kind == QtLockFile) {
                held = qtLock.emplace(lock).tryLock(0);
            } else if (held) {
                const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                const QByteArray text = kind == NumberInIt ? QByteArray::number(::getpid()) + '\n'
                                        : kind == NoNumber ? QByteArray("\x01\xfe no number\n")
                                                           : QByteArray();
                struct flock range {};
                range.l_type = F_WRLCK;
                range.l_whence = SEEK_SET;
                held = fd >= 0 && ::write(fd, text.constData(), size_t(text.size())) == text.size() &&
                       ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fcntl(fd, F_SETLK, &range) == 0;
            }
            if (!held)
                ::_exit(1);
            const char one = 1;
            if (::write(ready[1], &one, 1) != 1)
                ::_exit(1);
            for (;;)
                ::raise(SIGSTOP);
        }
        ::close(ready[1]);
        char got = 0;
        m_holding = m_pid > 0 && ::read(ready[0], &got, 1) == 1;
        ::close(ready[0]);
    }
    ~LockHolder() { letGo(); }
    bool holding() const { return m_holding; }
    // The program ends: the system's locks go with it. Qt's lock file stays, as a program killed in
    // its save leaves it (the next to take the lock takes it over, its program being gone); the
    // others are removed, as the program that made one removes it when it lets go.
    void letGo()
    {
        if (m_pid <= 0)
            return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_pid = -1;
        if (m_kind != QtLockFile)
            QFile::remove(m_lock);
    }

private:
    QString m_lock;
    Kind m_kind;
    pid_t m_pid = -1;
    bool m_holding = false;
};

// The rows of the tests of a held lock: each kind of hold (`all`), else the two a stopped program
// of this one's kind or another's holds.
void lockHolderRows(bool all)
{
    QTest::addColumn<int>("kind");
    QTest::newRow("Qt's lock file of a stopped program") << int(LockHolder::QtLockFile);
    QTest::newRow("the system's locks, the program's number in the file") << int(LockHolder::NumberInIt);
    if (!all)
        return;
    QTest::newRow("the system's locks on an empty file") << int(LockHolder::Empty);
    QTest::newRow("the system's locks on a file with no number") << int(LockHolder::NoNumber);
}

// What the error log says of a save the held lock of the settings file `path` refused.
QString lockNotTaken(const QString& path)
{
    return QStringLiteral("Settings file %1 could not be saved: its lock file %1.lock could not be taken; the file is "
                          "kept as it was")
        .arg(path);
}

// The error log's lines that name the settings store, from its name on.
QStringList storeLines(const QByteArray& errorLog)
{
    QStringList told;
    for (const QByteArray& l : errorLog.split('\n'))
        if (l.contains("SettingsStore"))
            told << QString::fromUtf8(l.mid(l.indexOf("SettingsStore")).trimmed());
    return told;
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
        const ProgramFolders folders;
        QVERIFY(folders.make());
        const QTemporaryDir& root = folders.root;
        const QString &config = folders.config, &settings = folders.settings, &temp = folders.temp;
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

    // The settings file is read whatever can be written: the temporary folder (missing,
    // read-only, a file) is none of the store's, and a settings folder that may not be written is
    // read all the same, so that the program connects to the board the file names. There the
    // save is refused, said once in the error log, and the file stays as it was. Nothing is put
    // in the temporary folder. (The program runs as an ordinary user, for whom a folder without
    // write permission is read-only.)
    void temporaryFolder_data()
    {
        QTest::addColumn<QString>("temp");  // "missing", "read-only", "a file", "usable"
        QTest::addColumn<bool>("settingsReadOnly");
        const std::pair<const char*, bool> rows[] = {{"missing", false}, {"read-only", false}, {"a file", false},
                                                     {"missing", true},  {"a file", true},     {"usable", true}};
        for (const auto& [temp, readOnly] : rows)
            QTest::newRow(qPrintable(QStringLiteral("temporary folder %1%2")
                                         .arg(QLatin1String(temp), readOnly ? u", settings folder read-only"_qs : QString())))
                << QString::fromLatin1(temp) << readOnly;
    }
    void temporaryFolder()
    {
        QFETCH(QString, temp);
        QFETCH(bool, settingsReadOnly);
        QTemporaryDir root;
        const QString config = root.path() + QStringLiteral("/config");
        const QString settings = config + QStringLiteral("/Tracewell");
        const QString path = settings + QStringLiteral("/Tracewell.ini");
        const QString tempFolder = root.path() + QStringLiteral("/tmp");
        const QByteArray notAFolder = "not a folder\n";
        QVERIFY(QDir().mkpath(settings));
        if (temp == u"a file"_qs)
            writeFile(tempFolder, notAFolder);
        else if (temp != u"missing"_qs)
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
        // Read: it connects to the board and takes its line.
        QVERIFY(waitFor([&] { return board.done(0); }));
        program.signal(SIGTERM);
        QVERIFY(program.ended());
        QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process.exitCode(), 0);
        QCOMPARE(storeLines(program.errorLog()), settingsReadOnly ? QStringList{u"SettingsStore.sync >>> "_qs + lockNotTaken(path)}
                                                                  : QStringList());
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
        if (temp == u"a file"_qs)
            QCOMPARE(TestApp::readFile(tempFolder), notAFolder);
        else
            QCOMPARE(entries(tempFolder), QStringList());
    }

    // A program killed (SIGKILL) while a board's "!SREG" lines come in and are saved leaves
    // nothing in the temporary folder; the next start clears whatever it left beside the file
    // (the lock, the file as it was before a save, the copy), reads the file whole and saves to it.
    void killedMidRun()
    {
        const ProgramFolders folders;
        QVERIFY(folders.make());
        const QTemporaryDir& root = folders.root;
        const QString &config = folders.config, &settings = folders.settings, &path = folders.path, &temp = folders.temp;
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
    // one kept beside it is let go) leaves the lock, the old file and the text file the save had
    // Qt write. The next start takes the lock over at once (its program is gone), clears the rest
    // away, reads the whole file and saves to it. Nothing of the temporary folder is touched: a
    // folder there of the shape the store's copies once had stays with what it holds.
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
        const QString leftThere = temp.path() + QStringLiteral("/.Tracewell.ini.copy-2-left");
        QVERIFY(QDir().mkpath(leftThere));
        writeFile(leftThere + QStringLiteral("/Tracewell.ini"), "[Settings]\nPortnum=3\n");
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
        const QStringList texts = left.filter(QRegularExpression(QStringLiteral("^\\.Tracewell\\.ini\\.text-[0-9]+-[0-9a-z]+$")));
        QCOMPARE(texts.size(), 1);
        QVERIFY(TestApp::readFile(dir.path() + u'/' + texts[0]).contains("Name=lab\n"));
        left.removeAll(texts[0]);
        QCOMPARE(left, (QStringList{"Tracewell.ini", "Tracewell.ini.lock", "Tracewell.ini.saving"}));
        QVERIFY(TestApp::readFile(path).contains("Name=lab\n"));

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
        QCOMPARE(entries(temp.path()), QStringList{".Tracewell.ini.copy-2-left"});
        QCOMPARE(entries(leftThere), QStringList{"Tracewell.ini"});
    }

    // A program that starts while another one saves the shared file (or holds its lock for good)
    // reads the file as it stands at once, without waiting for the lock: the old file that save
    // keeps beside the file meanwhile is left to it.
    void firstReadDoesNotWaitForAnotherSave()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Tracewell.ini");
        const QByteArray kept = QFile::encodeName(path + QStringLiteral(".saving"));
        writeFile(path, "[Settings]\nPortnum=3\n");
        std::atomic<int> otherTurn = 0;  // 1: the other holds the lock, 2: it could not take it
        std::atomic<bool> released = false;
        std::atomic<bool> keptToTheEnd = false;
        std::thread other([&] {
            QLockFile lock(path + QStringLiteral(".lock"));
            if (!lock.tryLock(0)) {
                otherTurn = 2;
                return;
            }
            ::link(QFile::encodeName(path).constData(), kept.constData());
            otherTurn = 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(2000));
            keptToTheEnd = QFileInfo::exists(QFile::decodeName(kept));
            ::unlink(kept.constData());
            released = true;
        });
        while (otherTurn == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        bool readBefore = false;
        setBetweenLookAndOpen([&](const QString& opened) { readBefore = readBefore || (opened == path && !released); });
        const auto unset = qScopeGuard([] { setBetweenLookAndOpen(nullptr); });
        QStringList reports;
        QElapsedTimer took;
        took.start();
        {
            SettingsStore store(dir.path());
            store.hooks.report = [&](const QString& proc, const QString& said) { reports << proc + u' ' + said; };
            QCOMPARE(store.get(QStringLiteral("Settings"), QStringLiteral("Portnum")), u"3"_qs);
        }
        const qint64 readMs = took.elapsed();
        other.join();
        QCOMPARE(int(otherTurn), 1);
        QVERIFY(readBefore);
        QVERIFY2(readMs < 1000, QByteArray::number(readMs).constData());
        QVERIFY(keptToTheEnd);
        QCOMPARE(reports, QStringList());
    }

    // Another program that holds the settings file's lock (stopped in its save, or a lock file
    // with no number in it) never holds this one: the first read takes the file as it stands at
    // once, and the save that follows a change only tries for the lock; the change stays unsaved.
    // The explicit save waits a moment for the lock, once, and says once that it could not be
    // taken; the next one only tries. Once the lock is let go, the store saves the change by
    // itself within seconds, and later changes with it.
    void heldLockHoldsNothing_data() { lockHolderRows(true); }
    void heldLockHoldsNothing()
    {
        QFETCH(int, kind);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Tracewell.ini");
        const QByteArray before = "[Settings]\nPortnum=3\n";
        writeFile(path, before);
        LockHolder holder(path + QStringLiteral(".lock"), LockHolder::Kind(kind), ::geteuid());
        QVERIFY(holder.holding());
        QStringList reports;
        SettingsStore store(dir.path());
        store.hooks.report = [&](const QString& proc, const QString& said) { reports << proc + u' ' + said; };
        QElapsedTimer took;
        took.start();
        QCOMPARE(store.get(QStringLiteral("Settings"), QStringLiteral("Portnum")), u"3"_qs);
        store.set(kUser, QStringLiteral("Name"), QStringLiteral("lab"));
        QCoreApplication::processEvents();
        // Far below the second the explicit save may wait.
        QVERIFY2(took.elapsed() < 500, QByteArray::number(took.elapsed()).constData());
        QCOMPARE(reports, QStringList());
        QCOMPARE(TestApp::readFile(path), before);
        const QStringList told{QStringLiteral("SettingsStore.sync ") + lockNotTaken(path)};
        took.restart();
        store.sync();
        QVERIFY2(took.elapsed() < 3000, QByteArray::number(took.elapsed()).constData());
        QCOMPARE(reports, told);
        took.restart();
        store.sync();
        QVERIFY2(took.elapsed() < 500, QByteArray::number(took.elapsed()).constData());
        QCOMPARE(reports, told);
        QCOMPARE(TestApp::readFile(path), before);
        QCOMPARE(store.get(kUser, QStringLiteral("Name")), u"lab"_qs);

        holder.letGo();
        QVERIFY(waitFor([&] { return TestApp::readFile(path).contains("Name=lab\n"); }, 10000));
        store.set(kUser, QStringLiteral("Place"), QStringLiteral("bench"));
        QVERIFY(waitFor([&] { return TestApp::readFile(path).contains("Place=bench\n"); }, 10000));
        QCOMPARE(iniValues(TestApp::readFile(path)),
                 (QMap<QString, QString>{{"Settings/Portnum", "3"}, {"User/Name", "lab"}, {"User/Place", "bench"}}));
        QCOMPARE(reports, told);
        QCOMPARE(entries(dir.path()), QStringList{"Tracewell.ini"});
    }

    // The program whose settings file's lock another program holds for good, while its board
    // streams "!SREG" lines: every "!SEND" among them is answered within 0.3 s, as without the
    // lock. A stop signal then ends it with status 0, the save refused said once in the error
    // log, and the file as it was.
    void heldLockNeverHoldsTheProgram_data() { lockHolderRows(false); }
    void heldLockNeverHoldsTheProgram()
    {
        QFETCH(int, kind);
        const ProgramFolders folders;
        QVERIFY(folders.make());
        const QTemporaryDir& root = folders.root;
        const QString &config = folders.config, &path = folders.path, &temp = folders.temp;
        // A key and a question every 10 ms, for three seconds.
        Board board(
            [](int) {
                QList<QByteArray> lines;
                for (int i = 1; i <= 150; ++i) {
                    const QByteArray n = QByteArray::number(i).rightJustified(3, '0');
                    lines << "!SREG s" + n + ",v" + n << "!SEND p" + n;
                }
                return lines;
            },
            10);
        const QByteArray before = boardSettings(board.port());
        writeFile(path, before);
        handOver(root.path());
        LockHolder holder(path + QStringLiteral(".lock"), LockHolder::Kind(kind), programUser());
        QVERIFY(holder.holding());
        Program program(root.path() + QStringLiteral("/home"), config, temp);
        QVERIFY(waitFor([&] { return board.done(0); }));
        QVERIFY2(board.longestAnswerMs(0) < 300, QByteArray::number(board.longestAnswerMs(0)).constData());
        program.signal(SIGTERM);
        QVERIFY(program.ended());
        QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process.exitCode(), 0);
        QCOMPARE(storeLines(program.errorLog()), QStringList{u"SettingsStore.sync >>> "_qs + lockNotTaken(path)});
        QCOMPARE(TestApp::readFile(path), before);
    }

    // Keys set while another program held the settings file's lock reach the file soon after it
    // lets go, with no change after them; more keys then too: a program then killed (SIGKILL, no
    // save at its end) has lost none of them.
    void savesAfterTheLockIsLetGo()
    {
        const ProgramFolders folders;
        QVERIFY(folders.make());
        const QTemporaryDir& root = folders.root;
        const QString &config = folders.config, &path = folders.path, &temp = folders.temp;
        const QList<QByteArray> held = keyLines("a", 20) << "!SEND held";
        Board board([&](int) { return held + keyLines("b", 20) << "!SEND sent"; }, 10);
        board.holdAt(held.size());
        writeFile(path, boardSettings(board.port()));
        handOver(root.path());
        LockHolder holder(path + QStringLiteral(".lock"), LockHolder::QtLockFile, programUser());
        QVERIFY(holder.holding());
        Program program(root.path() + QStringLiteral("/home"), config, temp);
        QVERIFY(waitFor([&] { return board.received(0).contains("held"); }));
        QCOMPARE(missingKeys(iniValues(TestApp::readFile(path)), "a", 20).size(), 20);
        holder.letGo();
        // No change comes after them until the board goes on: the store's own try saves them.
        QVERIFY(waitFor([&] { return missingKeys(iniValues(TestApp::readFile(path)), "a", 20).isEmpty(); }, 10000));
        board.goOn();
        QVERIFY(waitFor([&] { return board.received(0).contains("sent"); }));
        auto missing = [&] {
            const QMap<QString, QString> saved = iniValues(TestApp::readFile(path));
            return missingKeys(saved, "a", 20) + missingKeys(saved, "b", 20);
        };
        // Within seconds (the store tries again every second); far less than that is needed.
        waitFor([&] { return missing().isEmpty(); }, 10000);
        program.signal(SIGKILL);
        QVERIFY(program.ended());
        QCOMPARE(missing(), QStringList());
    }

    // Files alike in size and time of change, in two settings folders, read in turn by stores in
    // one process: each store reads its own (Qt keeps what it read by the name it read it under,
    // and reads again only a file whose size or time differ).
    void filesAlikeAreEachReadAsTheyAre()
    {
        QTemporaryDir one;
        QTemporaryDir two;
        const std::pair<QString, QString> files[] = {{one.path(), u"3"_qs}, {two.path(), u"4"_qs}};
        const struct timespec times[2] = {{1700000000, 0}, {1700000000, 0}};
        for (const auto& [folder, port] : files) {
            const QString path = folder + QStringLiteral("/Tracewell.ini");
            writeFile(path, "[Settings]\nPortnum=" + port.toLatin1() + '\n');
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        }
        for (int turn = 0; turn < 3; ++turn)
            for (const auto& [folder, port] : files) {
                SettingsStore store(folder);
                QCOMPARE(store.get(QStringLiteral("Settings"), QStringLiteral("Portnum")), port);
            }
    }

    // What the store finds in the settings folder and the temporary folder that is not its own is
    // left as it is, whoever runs it (root too): another account's folder of the shape the store's
    // copies once had, the user's own folder of such a name with files, a folder the user may not
    // write holding links to the user's read-only file and folder (their modes unchanged), and
    // names of the shape of the store's own text files that are no regular file of the user's (a
    // link to a document, a folder, another account's file) or only begin like one. The store's
    // own text files a save cut short left in the settings folder are taken away; the temporary
    // folder is never looked at.
    void leavesWhatIsNotItsOwn_data() { SharedMachine::asRootRows(); }
    void leavesWhatIsNotItsOwn()
    {
        QFETCH(bool, asRoot);
        if (asRoot && !testAsRoot())
            QSKIP("the test runs as an ordinary account");
        const uid_t user = asRoot ? 0 : programUser();
        // Another account: none where the test runs as an ordinary one.
        const std::optional<uid_t> other =
            !testAsRoot() ? std::nullopt : std::optional<uid_t>(asRoot ? kOrdinaryUser : 0);
        const uid_t otherUser = other.value_or(user);
        const SharedMachine machine;
        QVERIFY(machine.make());
        const QString &home = machine.home, &temp = machine.temp, &settings = machine.settings, &docs = machine.docs;
        QVERIFY(QDir().mkpath(docs + QStringLiteral("/read-only")));
        writeFile(docs + QStringLiteral("/read-only.txt"), "a document\n");
        writeFile(docs + QStringLiteral("/linked.txt"), "a document\n");
        writeFile(docs + QStringLiteral("/read-only/inside.txt"), "a document\n");
        // Each planted entry: where, what, whose (true: another account's), and whether it stays.
        enum What { Folder, ReadOnlyFolderOfLinks, File, LinkToADocument };
        struct Planted {
            QString path;
            What what;
            bool others;
            bool stays;
        };
        QList<Planted> planted;
        for (const QString& base : {settings, temp}) {
            planted << Planted{base + QStringLiteral("/.Tracewell.ini.copy-1-other"), Folder, true, true}
                    << Planted{base + QStringLiteral("/.Tracewell.ini.copy-2-links"), ReadOnlyFolderOfLinks, other.has_value(), true};
        }
        planted << Planted{settings + QStringLiteral("/.Tracewell.ini.copy-mine"), Folder, false, true}
                << Planted{settings + QStringLiteral("/.Tracewell.ini.text-1-abc"), LinkToADocument, false, true}
                << Planted{settings + QStringLiteral("/.Tracewell.ini.text-2-abc"), Folder, false, true}
                << Planted{settings + QStringLiteral("/.Tracewell.ini.text-3-abc"), File, true, true}
                << Planted{settings + QStringLiteral("/.Tracewell.ini.text-4-abc.more"), File, false, true}
                << Planted{settings + QStringLiteral("/.Tracewell.ini.text-abc"), File, false, true}
                << Planted{settings + QStringLiteral("/Tracewell.ini.text-5-abc"), File, false, true}
                << Planted{settings + QStringLiteral("/.Tracewell.ini.text-6-abc"), File, false, false}
                << Planted{settings + QStringLiteral("/.Tracewell.ini.text-6-abc.lock"), File, false, false}
                << Planted{settings + QStringLiteral("/.Tracewell.ini.text-6-abc.Xy12Zq"), File, false, false}
                << Planted{temp + QStringLiteral("/.Tracewell.ini.text-7-abc"), File, false, true};
        planted.removeIf([&](const Planted& p) { return p.others && !other; });
        if (testAsRoot()) {
            handOverTo(home, user);
            handOverTo(temp, user);
        }
        for (const Planted& p : planted) {
            const QByteArray native = QFile::encodeName(p.path);
            if (p.what == LinkToADocument) {
                QVERIFY(QFile::link(docs + QStringLiteral("/linked.txt"), p.path));
            } else if (p.what == File) {
                writeFile(p.path, "kept\n");
            } else {
                QVERIFY(QDir().mkpath(p.path));
                writeFile(p.path + QStringLiteral("/keep.txt"), "kept\n");
                if (p.what == ReadOnlyFolderOfLinks) {
                    QVERIFY(QFile::link(docs + QStringLiteral("/read-only.txt"), p.path + QStringLiteral("/file")));
                    QVERIFY(QFile::link(docs + QStringLiteral("/read-only"), p.path + QStringLiteral("/folder")));
                }
            }
            if (testAsRoot())
                handOverTo(p.path, p.others ? otherUser : user);
            if (p.what == Folder && p.others)
                QVERIFY(::chmod(native.constData(), 0700) == 0);
            if (p.what == ReadOnlyFolderOfLinks)
                QVERIFY(::chmod(native.constData(), 0555) == 0);
        }
        QVERIFY(::chmod(QFile::encodeName(docs + QStringLiteral("/read-only.txt")).constData(), 0444) == 0);
        QVERIFY(::chmod(QFile::encodeName(docs + QStringLiteral("/read-only")).constData(), 0555) == 0);
        const auto writable = qScopeGuard([&] {
            for (const Planted& p : planted)
                if (p.what != LinkToADocument && p.what != File)
                    ::chmod(QFile::encodeName(p.path).constData(), 0700);
            ::chmod(QFile::encodeName(docs + QStringLiteral("/read-only")).constData(), 0700);
        });

        QVERIFY(inProcessAs(user, home, temp, [&] {
            SettingsStore store(settings);
            const bool read = store.get(QStringLiteral("Settings"), QStringLiteral("Portnum")) == u"3"_qs;
            store.set(kUser, QStringLiteral("Name"), QStringLiteral("lab"));
            store.sync();
            return read && TestApp::readFile(settings + QStringLiteral("/Tracewell.ini")).contains("Name=lab\n");
        }));

        for (const Planted& p : planted) {
            const QFileInfo info(p.path);
            QVERIFY2(info.exists() || info.isSymLink() || !p.stays, qPrintable(p.path + u" is gone"_qs));
            QVERIFY2(!(info.exists() || info.isSymLink()) || p.stays, qPrintable(p.path + u" is left"_qs));
            if (!p.stays)
                continue;
            if (p.what == LinkToADocument)
                QCOMPARE(info.symLinkTarget(), docs + QStringLiteral("/linked.txt"));
            else if (p.what == File)
                QCOMPARE(TestApp::readFile(p.path), QByteArray("kept\n"));
            if (p.what == Folder || p.what == ReadOnlyFolderOfLinks) {
                QVERIFY(::chmod(QFile::encodeName(p.path).constData(), 0700) == 0);
                QCOMPARE(TestApp::readFile(p.path + QStringLiteral("/keep.txt")), QByteArray("kept\n"));
            }
            if (p.what == ReadOnlyFolderOfLinks) {
                QVERIFY(QFileInfo(p.path + QStringLiteral("/file")).isSymLink());
                QVERIFY(QFileInfo(p.path + QStringLiteral("/folder")).isSymLink());
            }
        }
        auto mode = [](const QString& path) {
            struct stat st {};
            return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        QCOMPARE(mode(docs + QStringLiteral("/read-only.txt")), 0444);
        QCOMPARE(mode(docs + QStringLiteral("/read-only")), 0555);
        QCOMPARE(TestApp::readFile(docs + QStringLiteral("/linked.txt")), QByteArray("a document\n"));
        QCOMPARE(TestApp::readFile(docs + QStringLiteral("/read-only/inside.txt")), QByteArray("a document\n"));
    }

    // A folder of the shape the store's copies once had, in the settings folder and in the
    // temporary folder, whose subfolder another account swaps for a link to the user's documents
    // and back, again and again, while the store starts, reads and saves, start after start: no
    // document goes, whoever runs the store.
    void swappedFolderKeepsTheDocuments_data() { SharedMachine::asRootRows(); }
    void swappedFolderKeepsTheDocuments()
    {
        QFETCH(bool, asRoot);
        if (asRoot && !testAsRoot())
            QSKIP("the test runs as an ordinary account");
        const uid_t user = asRoot ? 0 : programUser();
        const int documents = 40;
        const SharedMachine machine;
        QVERIFY(machine.make());
        const QString &home = machine.home, &temp = machine.temp, &settings = machine.settings, &docs = machine.docs;
        for (int i = 0; i < documents; ++i)
            writeFile(docs + QStringLiteral("/doc%1.txt").arg(i), "a document\n");
        if (testAsRoot())
            handOverTo(home, user);
        QStringList swapped;
        for (const QString& base : {settings, temp}) {
            const QString folder = base + QStringLiteral("/.Tracewell.ini.copy-1-swap");
            QVERIFY(QDir().mkpath(folder + QStringLiteral("/sub")));
            writeFile(folder + QStringLiteral("/sub/keep.txt"), "kept\n");
            swapped << folder + QStringLiteral("/sub");
        }
        std::atomic<bool> stop = false;
        std::thread other([&] {
            while (!stop)
                for (const QString& sub : swapped) {
                    const QByteArray name = QFile::encodeName(sub);
                    const QByteArray aside = name + "-aside";
                    if (::rename(name.constData(), aside.constData()) != 0)
                        continue;
                    static_cast<void>(::symlink(QFile::encodeName(docs).constData(), name.constData()));
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                    ::unlink(name.constData());
                    ::rename(aside.constData(), name.constData());
                }
        });
        int started = 0;
        for (int start = 0; start < 60; ++start)
            started += inProcessAs(user, home, temp, [&] {
                SettingsStore store(settings);
                const bool read = store.get(QStringLiteral("Settings"), QStringLiteral("Portnum")) == u"3"_qs;
                store.set(kUser, QStringLiteral("Start"), QString::number(start));
                store.sync();
                return read;
            }) ? 1 : 0;
        stop = true;
        other.join();
        QCOMPARE(started, 60);
        QStringList kept = entries(docs);
        QCOMPARE(kept.size(), documents);
        for (const QString& sub : swapped)
            QCOMPARE(TestApp::readFile(sub + QStringLiteral("/keep.txt")), QByteArray("kept\n"));
        QCOMPARE(iniValues(TestApp::readFile(settings + QStringLiteral("/Tracewell.ini"))).value(QStringLiteral("User/Start")),
                 u"59"_qs);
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
