// The program ended from outside while it takes in a board's lines: the logs are written
// through before every box or other wait that lets events run and before every answer, so that
// a kill loses no line it has answered for; a stop signal closes it as File > Exit does.

#include "LinkFixture.h"
#include "NotAFile.h"
#include "PtyPair.h"
#include "TestApp.h"
#include "BoxUser.h"
#include "WholeRun.h"
#include "Watchdog.h"
#include "app/MainWindow.h"
#include "app/StopSignals.h"
#include "core/Dialogs.h"
#include "core/ProgramState.h"
#include "core/Windows.h"
#include "files/Logs.h"
#include "files/Printing.h"
#include "ui/options/ButtonEditor.h"
#include "ui/options/OptionsDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <atomic>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {

// The data line of number i, and its record in the data log (without time stamps).
QByteArray dataLine(int i) { return QByteArray::number(i) + ",7"; }

// A board on 127.0.0.1. On connection it sends `start`, then numbered data lines in groups of
// `every`: each group is followed by "!SEND i" ("!SEND ack i" for groups of more than one
// line), i the number of its last line, which the program sends back. Streaming, it keeps
// `window` groups ahead of the answers, so that the program always has lines to take.
class Board : public QObject {
public:
    Board(QByteArray start, int window, int every = 1) : m_start(std::move(start)), m_window(window), m_every(every)
    {
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        connect(&server, &QTcpServer::newConnection, this, [this] {
            ++connections;
            m_peer = server.nextPendingConnection();
            m_peer->write(m_start);
            for (int k = 0; k < m_window; ++k)
                sendGroup();
            connect(m_peer, &QTcpSocket::readyRead, this, [this] { read(); });
        });
    }
    quint16 port() const { return server.serverPort(); }
    // The program has closed the link and everything it sent has been read.
    bool closed() const { return m_peer && m_peer->state() == QAbstractSocket::UnconnectedState; }

    QTcpServer server;
    int connections = 0;
    QList<int> answers;  // the numbers the program sent back, in order
    QByteArray other;    // anything else it sent
    // Called with each answer as it arrives, once it is in `answers`.
    std::function<void()> answered;

private:
    void sendGroup()
    {
        QByteArray group;
        for (int k = 0; k < m_every; ++k)
            group += dataLine(m_sent++) + '\r';
        group += (m_every > 1 ? "!SEND ack " : "!SEND ") + QByteArray::number(m_sent - 1) + '\r';
        m_peer->write(group);
    }

    void read()
    {
        m_received += m_peer->readAll();
        static const QRegularExpression answer(QStringLiteral("^(?:ack )?(\\d+)(\\|Q\\|)?$"));
        for (qsizetype cr; (cr = m_received.indexOf('\r')) >= 0; m_received.remove(0, cr + 1)) {
            const QByteArray piece = m_received.left(cr);
            const QRegularExpressionMatch m = answer.match(QString::fromLatin1(piece));
            if (!m.hasMatch()) {
                other += piece + '\r';
                continue;
            }
            answers << m.captured(1).toInt();
            if (answered)
                answered();
            if (m_window > 0 && m_peer->state() == QAbstractSocket::ConnectedState)
                sendGroup();
        }
    }

    QByteArray m_start;
    int m_window;
    int m_every;
    int m_sent = 0;
    QTcpSocket* m_peer = nullptr;
    QByteArray m_received;
};

// A board that hangs up the moment the program connects: the connect the start makes fails,
// and its box waits for an answer inside the start-up tick.
class HangingUpBoard : public QObject {
public:
    HangingUpBoard()
    {
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        connect(&server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* peer = server.nextPendingConnection()) {
                ++connections;
                peer->abort();
                peer->deleteLater();
            }
        });
    }
    quint16 port() const { return server.serverPort(); }

    QTcpServer server;
    int connections = 0;
};

// The stop signals as the program is started with them: ignored or not, none blocked.
const int kStops[] = {SIGTERM, SIGHUP, SIGINT};

// How a program is started beyond its board and its ignored signals.
struct Start {
    QByteArray startupMacro;  // the start-up macro's text; empty: no start-up macro runs
    QByteArray moreSettings;  // sections after the link's settings
    rlim_t fileSizeLimit = RLIM_INFINITY;  // the largest file it may write (`ulimit -f`)
    QList<QByteArray> pipes;  // names in its home folder made named pipes before it starts
    // More variables of its environment; "<home>" in a value stands for its home folder.
    QList<std::pair<QString, QString>> environment;
};

// The program started in a home folder of its own, connecting at its start to the board. The
// signals in `ignored` are ignored when it starts (as under nohup or in a background job); the
// other stop signals and SIGXFSZ have their default action, whatever the test itself was
// started with.
class Program {
public:
    explicit Program(quint16 boardPort, QList<int> ignored = {}, const Start& start = {})
    {
        for (const char* folder : {".config/Tracewell", "prog/Macro", "prog/Data"})
            QVERIFY(QDir(m_home.path()).mkpath(QLatin1String(folder)));
        const QByteArray ini = "[Settings]\nAutoConnect=True\nStartup=" +
                               QByteArray(start.startupMacro.isEmpty() ? "False" : "True") +
                               "\nSER_TCP=TCP\nIP=127.0.0.1\nPortnum=" + QByteArray::number(boardPort) + "\n" +
                               start.moreSettings;
        QFile file(iniPath());
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(ini) == ini.size() && file.flush());
        file.close();
        for (const QByteArray& pipe : start.pipes) {
            const QString path = m_home.path() + u'/' + QString::fromLatin1(pipe);
            QVERIFY(QDir().mkpath(QFileInfo(path).path()));
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        }
        if (!start.startupMacro.isEmpty()) {
            QFile macro(m_home.path() + QStringLiteral("/prog/Macro/startup.twm"));
            QVERIFY(macro.open(QIODevice::WriteOnly) && macro.write(start.startupMacro) == start.startupMacro.size() &&
                    macro.flush());
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path() + QStringLiteral("/.config"));
        env.insert(QStringLiteral("TRACEWELL_HOME"), m_home.path() + QStringLiteral("/prog"));
        for (const auto& [name, value] : start.environment)
            env.insert(name, QString(value).replace(u"<home>"_qs, m_home.path()));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::MergedChannels);
        const rlim_t limit = start.fileSizeLimit;
        process.setChildProcessModifier([ignored, limit] {
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            for (int s : kStops)
                ::signal(s, ignored.contains(s) ? SIG_IGN : SIG_DFL);
            ::signal(SIGXFSZ, SIG_DFL);
            rlimit lowered{};
            ::getrlimit(RLIMIT_FSIZE, &lowered);
            lowered.rlim_cur = limit;
            ::setrlimit(RLIMIT_FSIZE, &lowered);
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
    QString iniPath() const { return m_home.path() + QStringLiteral("/.config/Tracewell/Tracewell.ini"); }
    QString home() const { return m_home.path(); }
    QByteArray ini() const { return read(iniPath()); }
    // The files of the settings folder: a save left half done leaves more than the one.
    QStringList settingsFiles() const
    {
        return QDir(m_home.path() + QStringLiteral("/.config/Tracewell")).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    // The error log ("c:\\log.txt": the home folder's log.txt).
    QByteArray errorLog() const { return read(m_home.path() + QStringLiteral("/log.txt")); }
    // The data log, wherever the documents folder is.
    QByteArray dataLog() const
    {
        QDirIterator it(m_home.path(), {QStringLiteral("SDat.txt")}, QDir::Files, QDirIterator::Subdirectories);
        return it.hasNext() ? read(it.next()) : QByteArray();
    }
    void signal(int sig) { QCOMPARE(::kill(pid_t(process.processId()), sig), 0); }
    // The signal's bit in a mask line of the process's status ("SigCgt", "SigIgn").
    bool statusBit(const char* mask, int sig) const
    {
        const QByteArray status = read(QStringLiteral("/proc/%1/status").arg(process.processId()));
        const qsizetype at = status.indexOf(QByteArray(mask) + ":");
        if (at < 0)
            return false;
        const qsizetype from = at + qsizetype(qstrlen(mask)) + 1;
        const quint64 bits = status.mid(from, status.indexOf('\n', from) - from).trimmed().toULongLong(nullptr, 16);
        return bits & (quint64(1) << (sig - 1));
    }
    bool catches(int sig) const { return statusBit("SigCgt", sig); }
    bool ignores(int sig) const { return statusBit("SigIgn", sig); }
    // The main thread sleeps, as it does through the splash pause (nothing else of the start
    // sleeps).
    bool sleeping() const { return mainThreadIn({SYS_clock_nanosleep, SYS_nanosleep}); }
    // The main thread waits in an open.
    bool opening() const { return mainThreadIn({SYS_openat, SYS_open}); }
    bool mainThreadIn(std::initializer_list<int> calls) const
    {
        const QByteArray call = read(QStringLiteral("/proc/%1/syscall").arg(process.processId()));
        return std::find(calls.begin(), calls.end(), call.left(call.indexOf(' ')).toInt()) != calls.end();
    }

    QProcess process;

private:
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir m_home;
};

// The data log's records (time, bits, fields) as their fields, in order; a record cut short
// (no line end) is listed as it stands, marked.
QList<QByteArray> records(const QByteArray& log)
{
    QList<QByteArray> out;
    for (QByteArray line : log.split('\n')) {
        if (line.isEmpty())
            continue;
        if (!line.endsWith('\r')) {
            out << "cut short: " + line;
            continue;
        }
        line.chop(1);
        const qsizetype bits = line.indexOf(',');
        out << line.mid(line.indexOf(',', bits + 1) + 1);
    }
    return out;
}

// Every line answered for is in the log, each record whole.
bool holdsAnswered(const QList<QByteArray>& logged, const QList<int>& answers)
{
    for (const QByteArray& r : logged)
        if (r.startsWith("cut short"))
            return false;
    for (int i : answers)
        if (!logged.contains(dataLine(i)))
            return false;
    return true;
}

// Every line up to the last one answered for is in the log, in order, each record whole.
bool holdsLinesUpTo(const QList<QByteArray>& logged, int last)
{
    if (logged.size() <= last)
        return false;
    for (int i = 0; i <= last; ++i)
        if (logged[i] != dataLine(i))
            return false;
    return true;
}

const QByteArray kLogging = "!SAVD ON\r!TSMP OFF\r";

// Whether a window has been shown since it was first watched, however briefly.
class ShowWatch : public QObject {
public:
    void watch(QWidget& window)
    {
        if (m_watched)
            return;
        m_watched = true;
        shown = window.isVisible();
        window.installEventFilter(this);
    }
    bool shown = false;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        shown = shown || e->type() == QEvent::Show;
        return false;
    }

private:
    bool m_watched = false;
};

// A call that never returns by itself, an open of a named pipe nobody writes, which the close's
// watch is to end: the test stands in for the end (StopSignals::setEndForTest), noting when it
// came and opening the pipe's other end, so that the held open returns.
class HeldOpen {
public:
    explicit HeldOpen(const QString& path) : m_path(path)
    {
        s_pipe = QFile::encodeName(path);
        endedAt = 0;
        m_made = ::mkfifo(s_pipe.constData(), 0644) == 0;
        tw::StopSignals::setEndForTest([] {
            endedAt = QDateTime::currentMSecsSinceEpoch();
            const int fd = ::open(s_pipe.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0)
                ::close(fd);
        });
    }
    ~HeldOpen() { tw::StopSignals::setEndForTest(nullptr); }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool made() const { return m_made; }
    // Holds the caller until the watch has ended the program; true once it returned opened.
    bool open() const
    {
        QFile held(m_path);
        return held.open(QIODevice::ReadOnly);
    }
    // When the watch ended the program, in ms since the epoch; 0 before.
    static inline std::atomic<qint64> endedAt{0};

private:
    static inline QByteArray s_pipe;
    QString m_path;
    bool m_made = false;
};

}  // namespace

using tw::test::TestApp;

class TstProgramEnd : public QObject {
    Q_OBJECT
private slots:
    // A data record written and still buffered; each wait finds it in the file. Boxes are
    // answered by the test's stand-ins, which read the file when the box would show.
    void logsWrittenThroughBeforeAWait_data()
    {
        QTest::addColumn<QString>("wait");
        for (const char* w : {"message box", "question", "input box", "open dialog", "save dialog", "print set-up",
                              "font dialog", "request dialog", "delay", "connect", "button editor", "grab"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }
    void logsWrittenThroughBeforeAWait()
    {
        QFETCH(QString, wait);
        TestApp t;
        tw::SetupDocFolder(t->state(), t->paths());
        tw::Logs& logs = t->logs();
        logs.writeDataRecord(u"1,2"_qs);
        const QString path = logs.dataLogPath();
        QCOMPARE(TestApp::readFile(path), QByteArray());  // buffered
        std::optional<QByteArray> seen;
        auto look = [&] {
            if (!seen)
                seen = TestApp::readFile(path);
        };
        tw::Dialogs& d = t->dialogs();
        if (wait == u"message box") {
            d.setRecorder([&](const QString&, const QString&) { look(); });
            d.msgBox(u"x"_qs);
        } else if (wait == u"question") {
            d.setYesNoAnswerer([&](const QString&, const QString&) { look(); return false; });
            d.msgBoxYesNo(u"x"_qs);
        } else if (wait == u"input box") {
            d.setAnswerer([&](const QString&, const QString&) { look(); return QString(); });
            d.inputBox(u"x"_qs);
        } else if (wait == u"open dialog") {
            d.setFileAnswerer([&](const QString&) { look(); return QString(); });
            d.openFile(t.root(), QString(), QString());
        } else if (wait == u"save dialog") {
            d.setFileChooser([&](bool, const QString&) { look(); return QString(); });
            d.getSaveFileName(t.root(), QString(), QString());
        } else if (wait == u"print set-up") {
            d.setPrintSetup([&](QPrinter&) { look(); return false; });
            d.printSetup(t->printing().printer());
        } else if (wait == u"font dialog") {
            d.setFontAnswerer([&](QFont&) { look(); return false; });
            QFont font;
            d.chooseFont(font);
        } else if (wait == u"request dialog") {
            // "MREQ": the instruction waits until its dialog closes.
            d.setRequestScript([&](QDialog& dialog) {
                look();
                dialog.close();
            });
            d.request.RequestDefault = u"5"_qs;
            d.request.RequestTimeout = 60000;
            d.request.RequestPrompt = u"x"_qs;
            d.request.RequestVarIndex = u"1"_qs;
            t->requestBoxes().showMGetVal();
        } else if (wait == u"delay") {
            // "DLAY" runs events while it waits: the line after it is all that is left then.
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (t->rawdatain().text() == u"!ZZZZ\r")
                    look();
            });
            poll.start(1);
            t.queue(u"!DLAY 0.3\r!ZZZZ\r"_qs);
            t.runPass();
        } else if (wait == u"grab") {
            // "GRAB" runs events while it waits for the board's first byte, as "DLAY" does.
            tw::test::PtyPair pty;
            QVERIFY(pty.ok());
            tw::test::serialOptions(t, pty.programEnd());
            t->link().mnuConnect_Click();
            QVERIFY(tw::test::connected(t));
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (t->rawdatain().text() == u"!ZZZZ\r")
                    look();
            });
            poll.start(1);
            t.queue(u"!GRAB 0.3\r!ZZZZ\r"_qs);
            t.runPass();
            t->link().mnuConnect_Click();
        } else if (wait == u"connect") {
            // The TCP connect waits for the peer: the peer finds the record in the file.
            tw::test::Gateway gw(tw::test::Gateway::Reply::Greeting);
            QObject::connect(&gw.server, &QTcpServer::newConnection, look);
            tw::test::tcpOptions(t, gw.port(), QString());
            t->link().mnuConnect_Click();
            QVERIFY(tw::test::connected(t));
            t->link().mnuConnect_Click();
        } else if (wait == u"button editor") {
            // A right click on a button opens its editor, modal.
            tw::test::NextBox editor([&](QWidget& box) {
                if (qobject_cast<tw::ButtonEditor*>(&box))
                    look();
                box.close();
            });
            t->options().cmdMacButton_MouseUp(0, Qt::RightButton);
            QVERIFY2(!editor.gaveUp(), editor.failure(u"the button editor"_qs).constData());
        }
        QVERIFY(seen);
        QCOMPARE(*seen, QByteArray("1,2\r\n"));
    }

    // SIGTERM, SIGHUP and SIGINT while the board streams: the program disconnects and closes
    // as File > Exit does, without a question, and ends with 0; every line it answered for is
    // in the data log and the window's place is in the settings file. The board keeps 2,000
    // lines ahead (the queue made large enough), so that one pass goes on taking lines and
    // their records wait in the log's buffer: the close is taken inside that pass, which ends
    // there: no "!SEND" after it opens the link again. The three programs run side by side:
    // each waits seconds for its splash.
    void stopSignalClosesAsExit()
    {
        const std::pair<int, const char*> stops[] = {{SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}, {SIGINT, "SIGINT"}};
        std::vector<std::unique_ptr<Board>> boards;
        std::vector<std::unique_ptr<Program>> programs;
        for (size_t i = 0; i < std::size(stops); ++i) {
            boards.push_back(std::make_unique<Board>("!QSIZ 1000000\r" + kLogging, 2000));
            programs.push_back(std::make_unique<Program>(boards.back()->port()));
        }
        for (size_t i = 0; i < std::size(stops); ++i) {
            Board& board = *boards[i];
            Program& program = *programs[i];
            QTRY_VERIFY_WITH_TIMEOUT(board.answers.size() >= 3000 || program.process.state() == QProcess::NotRunning,
                                     60000);
            QVERIFY2(program.process.state() == QProcess::Running, program.process.readAll().constData());
            QVERIFY2(!program.ini().contains("MainState"), stops[i].second);
            program.signal(stops[i].first);
            QVERIFY2(program.process.waitForFinished(30000), stops[i].second);
            QVERIFY2(program.process.exitStatus() == QProcess::NormalExit, stops[i].second);
            QCOMPARE(program.process.exitCode(), 0);
            // Every answer the board had before the program went.
            QCoreApplication::processEvents();
            const QList<QByteArray> logged = records(program.dataLog());
            QVERIFY2(holdsAnswered(logged, board.answers), stops[i].second);
            // The unload wrote the window's place.
            QVERIFY2(program.ini().contains("MainState="), stops[i].second);
            QTRY_VERIFY(board.closed());
            QCOMPARE(board.connections, 1);
        }
    }

    // A kill -9 while the board streams and the program answers every fifth line: every line up
    // to the last answer the board received is in the data log. The board kills the program the
    // moment an answer arrives (the first, the 300th, ...), so that the records of the lines it
    // answered for have had no time to reach the file by any other road. It keeps 400 groups
    // (2,000 lines) ahead, as in the stop-signal test.
    void killWhileStreamingWithAnswers()
    {
        const int moments[] = {1, 300, 3000, 20000};
        std::vector<std::unique_ptr<Board>> boards;
        std::vector<std::unique_ptr<Program>> programs;
        for (int moment : moments) {
            boards.push_back(std::make_unique<Board>("!QSIZ 1000000\r" + kLogging, 400, 5));
            programs.push_back(std::make_unique<Program>(boards.back()->port()));
            Board& board = *boards.back();
            Program& program = *programs.back();
            board.answered = [&board, &program, moment] {
                if (board.answers.size() == moment)
                    program.signal(SIGKILL);
            };
        }
        // Each row is judged after all have ended, so that a failure names every row it holds.
        QStringList missing;
        for (size_t i = 0; i < std::size(moments); ++i) {
            Board& board = *boards[i];
            Program& program = *programs[i];
            const QByteArray row = "killed at answer " + QByteArray::number(moments[i]);
            // The boards stream while this one waits: the event loop runs.
            QTRY_VERIFY2_WITH_TIMEOUT(program.process.state() == QProcess::NotRunning, row.constData(), 120000);
            QCOMPARE(program.process.exitStatus(), QProcess::CrashExit);
            QVERIFY2(board.answers.size() >= moments[i], row.constData());
        }
        // Every answer the programs sent before they went.
        QCoreApplication::processEvents();
        for (size_t i = 0; i < std::size(moments); ++i) {
            const int last = boards[i]->answers.last();
            if (!holdsLinesUpTo(records(programs[i]->dataLog()), last))
                missing << QStringLiteral("killed at answer %1: lines up to %2 not all in the log").arg(moments[i]).arg(last);
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(u"; ")));
    }

    // A stop signal at a known point of the start ends the program, once the start is over, as
    // File > Exit does from there: status 0, the window's place written. The points: as soon as
    // the signals are caught (before the program has a window), in the splash pause, and while
    // the start-up tick waits for the board to answer its automatic connect (the board stays
    // silent; the tick ends when its wait does, and no second connect follows). Three programs,
    // one per signal, side by side.
    void stopSignalDuringTheStart_data()
    {
        QTest::addColumn<int>("point");
        QTest::newRow("signals just caught") << 0;
        QTest::newRow("splash pause") << 1;
        QTest::newRow("start-up tick waits for the board") << 2;
    }
    void stopSignalDuringTheStart()
    {
        QFETCH(int, point);
        std::vector<std::unique_ptr<Board>> boards;
        std::vector<std::unique_ptr<Program>> programs;
        for (size_t i = 0; i < std::size(kStops); ++i) {
            boards.push_back(std::make_unique<Board>(QByteArray(), 0));
            programs.push_back(std::make_unique<Program>(boards.back()->port()));
        }
        auto reached = [&](size_t i) {
            const Program& p = *programs[i];
            switch (point) {
            case 0:
                return p.catches(kStops[i]);
            case 1:
                return p.sleeping();
            default:
                return boards[i]->connections > 0;
            }
        };
        std::vector<bool> sent(std::size(kStops), false);
        QDeadlineTimer deadline(60000);
        while (std::find(sent.begin(), sent.end(), false) != sent.end() && !deadline.hasExpired()) {
            for (size_t i = 0; i < sent.size(); ++i) {
                if (!sent[i] && reached(i)) {
                    programs[i]->signal(kStops[i]);
                    sent[i] = true;
                }
            }
            QCoreApplication::processEvents();
        }
        for (size_t i = 0; i < std::size(kStops); ++i) {
            Program& program = *programs[i];
            const QByteArray what = QByteArray::number(kStops[i]);
            QVERIFY2(sent[i], ("signal " + what + ": the point of the start not reached within 60 s").constData());
            // Another one's wait may have seen it end already.
            QVERIFY2(program.process.state() == QProcess::NotRunning || program.process.waitForFinished(60000),
                     what.constData());
            QVERIFY2(program.process.exitStatus() == QProcess::NormalExit, what.constData());
            QCOMPARE(program.process.exitCode(), 0);
            QVERIFY2(program.ini().contains("MainState="), what.constData());
            if (point == 2) {
                QCoreApplication::processEvents();
                QCOMPARE(boards[i]->connections, 1);
            }
        }
    }

    // A stop signal while a box holds the start closes the program as File > Exit does, at
    // once rather than once someone answers: status 0, the settings written, no save left half
    // done. The boxes: the start's automatic connect failing (the board hangs up; the signal
    // comes as it does, so that the box is up or about to be), one program per stop signal;
    // and a question of the start-up macro (the signal comes with the line the macro sends
    // just before it), which closes as Cancel would: no answer goes to the board. The
    // programs run side by side: each waits seconds for its splash.
    void signalDuringAStartBox()
    {
        struct Row {
            int sig;
            bool question;
            const char* name;
        };
        const Row rows[] = {{SIGTERM, false, "connect's box, SIGTERM"},
                            {SIGHUP, false, "connect's box, SIGHUP"},
                            {SIGINT, false, "connect's box, SIGINT"},
                            {SIGTERM, true, "start-up macro's question, SIGTERM"}};
        const QByteArray question = "INIT:\r\n!SEND asking\r\n!YNRQ Go on?,!SEND yes,!SEND no\r\nENDMAC\r\n";
        std::vector<std::unique_ptr<HangingUpBoard>> hangingUp;
        std::vector<std::unique_ptr<Board>> asking;
        std::vector<std::unique_ptr<Program>> programs;
        std::vector<std::function<bool()>> boxComing;
        for (const Row& row : rows) {
            if (row.question) {
                asking.push_back(std::make_unique<Board>(QByteArray(), 0));
                Board* board = asking.back().get();
                Start start;
                start.startupMacro = question;
                programs.push_back(std::make_unique<Program>(board->port(), QList<int>{}, start));
                boxComing.push_back([board] { return board->other.contains("asking"); });
            } else {
                hangingUp.push_back(std::make_unique<HangingUpBoard>());
                HangingUpBoard* board = hangingUp.back().get();
                programs.push_back(std::make_unique<Program>(board->port()));
                boxComing.push_back([board] { return board->connections > 0; });
            }
        }
        std::vector<bool> sent(std::size(rows), false);
        QDeadlineTimer deadline(60000);
        while (std::find(sent.begin(), sent.end(), false) != sent.end() && !deadline.hasExpired()) {
            for (size_t i = 0; i < sent.size(); ++i) {
                if (!sent[i] && boxComing[i]()) {
                    programs[i]->signal(rows[i].sig);
                    sent[i] = true;
                }
            }
            QCoreApplication::processEvents();
        }
        for (size_t i = 0; i < std::size(rows); ++i) {
            Program& program = *programs[i];
            const char* what = rows[i].name;
            QVERIFY2(sent[i], (QByteArray(what) + ": the box not coming within 60 s").constData());
            // Held until an answer that never comes, it would not end at all.
            QVERIFY2(program.process.state() == QProcess::NotRunning || program.process.waitForFinished(20000), what);
            QVERIFY2(program.process.exitStatus() == QProcess::NormalExit, what);
            QCOMPARE(program.process.exitCode(), 0);
            QVERIFY2(program.ini().contains("MainState="), what);
            QCOMPARE(program.settingsFiles(), QStringList{u"Tracewell.ini"_qs});
        }
        // The one line the board got is the macro's own, sent before the box.
        QCoreApplication::processEvents();
        const QByteArray& got = asking.front()->other;
        QVERIFY2(got.startsWith("asking") && got.count('\r') == 1, got.constData());
    }

    // Under a file-size limit (`ulimit -f`, started as from a shell: SIGXFSZ at its default
    // action) the program lives on: a write past the limit fails as on a full disk. The data log
    // holds whole records only, in order, the error log tells the entries it lost, and at the
    // exit the settings save (the file is larger than the limit) fails too and leaves the old
    // file whole, with nothing half done.
    void fileSizeLimit()
    {
        const rlim_t limit = 20000;
        // One answer for every 50 lines: each failed write costs the error log one line, and it
        // keeps room (it has the same limit) to tell the loss at the end.
        Board board("!QSIZ 1000000\r" + kLogging, 20, 50);
        Start start;
        start.moreSettings = "[User]\nNotes=" + QByteArray(24000, 'n') + "\n";
        start.fileSizeLimit = limit;
        Program program(board.port(), {}, start);
        const QByteArray before = program.ini();  // larger than the limit: no new one can be whole
        // Lines enough to fill the data log several times over.
        QTRY_VERIFY_WITH_TIMEOUT(board.answers.size() >= 100 || program.process.state() == QProcess::NotRunning,
                                 120000);
        QVERIFY2(program.process.state() == QProcess::Running, program.process.readAll().constData());
        program.signal(SIGTERM);
        QVERIFY(program.process.waitForFinished(30000));
        QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process.exitCode(), 0);
        const QList<QByteArray> logged = records(program.dataLog());
        QVERIFY(logged.size() > 100);
        QVERIFY(logged.size() < board.answers.last());
        for (qsizetype i = 0; i < logged.size(); ++i)
            QCOMPARE(logged[i], dataLine(int(i)));
        QVERIFY2(program.errorLog().contains(" of the data log lost since "), program.errorLog().constData());
        QCOMPARE(program.ini(), before);
        QCOMPARE(program.settingsFiles(), QStringList{u"Tracewell.ini"_qs});
    }

    // The same inside the program's whole run, the box seen up when the signal comes: the box
    // is closed before the unload begins, and the start goes no further (the main window, which
    // the start would show after the box where no start-up macro is to run, never shows). The
    // signal is the process's own, taken through the program's real road.
    void signalClosesTheStartBox_data()
    {
        QTest::addColumn<bool>("startupMacro");
        QTest::newRow("no start-up macro") << false;
        QTest::newRow("the start-up macro to run") << true;
    }
    void signalClosesTheStartBox()
    {
        QFETCH(bool, startupMacro);
        tw::test::WholeRun run;
        run.connectToNobody(startupMacro);
        run.writeMacro(QStringLiteral("startup.twm"), "INIT:\r\n!DBUG ran\r\nENDMAC\r\n");
        QString box;  // the box up when the signal came
        bool held = false;
        std::optional<bool> boxUpAtUnload;
        ShowWatch mainShown;
        QElapsedTimer sinceSignal;
        tw::test::RunUser user(60000, [&](tw::test::RunUser& u) {
            auto* main = qobject_cast<tw::MainWindow*>(tw::test::WholeRun::mainWindow());
            if (main)
                mainShown.watch(*main);
            auto* up = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!sinceSignal.isValid()) {
                if (!up || !main)
                    return;
                box = up->text();
                tw::ShellHooks& hooks = main->hooks;
                hooks.unloadForm.insert(u"frmValues"_qs, [&boxUpAtUnload, unload = hooks.unloadForm.value(u"frmValues"_qs)] {
                    boxUpAtUnload = QApplication::activeModalWidget() != nullptr;
                    unload();
                });
                sinceSignal.start();
                u.waitingFor = QStringLiteral("the program's end after SIGTERM");
                QCOMPARE(::raise(SIGTERM), 0);
            } else if (!held && sinceSignal.elapsed() > 20000) {
                // Held for an answer: it is given, so that the run can end.
                held = true;
                u.waitingFor = QStringLiteral("the program's end after SIGTERM and the box's answer");
                if (up)
                    up->buttons().constFirst()->click();
            }
        });
        user.waitingFor = QStringLiteral("the connect's box");
        const int code = run.run();
        QVERIFY2(!user.gaveUp(), user.failure().constData());
        QCOMPARE(code, 0);
        QVERIFY2(box.contains(u"The TCP Connection failed."_qs), qPrintable(box));
        QVERIFY(!held);
        QCOMPARE(boxUpAtUnload, std::optional<bool>(false));
        QVERIFY(!mainShown.shown);
        QVERIFY(run.ini().contains("MainState="));
        QCOMPARE(run.settingsFiles(), QStringList{u"Tracewell.ini"_qs});
    }

    // A stop signal during the splash's pause ends the pause: the program closes as File > Exit
    // does as soon as its main window is loaded, rather than a minute later here.
    void signalEndsTheSplashPause()
    {
        tw::test::WholeRun run;
        run.writeSettings("[Settings]\nStartup=False\n");
        run.cfg.splashPauseMs = 60000;
        tw::StopSignals::catchSignals();
        run.cfg.beforeOptionsLoad = [] { QCOMPARE(::raise(SIGTERM), 0); };
        // A close that never came would leave the run going.
        tw::test::RunUser user(120000, [](tw::test::RunUser&) {});
        user.waitingFor = QStringLiteral("the program's end after SIGTERM in the splash's pause");
        QElapsedTimer took;
        took.start();
        const int code = run.run();
        QVERIFY2(!user.gaveUp(), user.failure().constData());
        QCOMPARE(code, 0);
        QVERIFY2(took.elapsed() < 30000, qPrintable(QString::number(took.elapsed())));
        QVERIFY(run.ini().contains("MainState="));
    }

    // A stop signal the program was started with ignored (nohup for SIGHUP, a background job
    // for SIGINT) stays ignored: the program goes on taking the board's lines; SIGTERM still
    // closes it as File > Exit does.
    void ignoredSignalStaysIgnored_data()
    {
        QTest::addColumn<int>("sig");
        QTest::newRow("SIGHUP under nohup") << int(SIGHUP);
        QTest::newRow("SIGINT in a background job") << int(SIGINT);
    }
    void ignoredSignalStaysIgnored()
    {
        QFETCH(int, sig);
        Board board("!QSIZ 1000000\r", 100);
        Program program(board.port(), {sig});
        QTRY_VERIFY_WITH_TIMEOUT(board.answers.size() >= 200 || program.process.state() == QProcess::NotRunning, 60000);
        QVERIFY(program.ignores(sig));
        QVERIFY(!program.catches(sig));
        QVERIFY(program.catches(SIGTERM));
        program.signal(sig);
        const qsizetype before = board.answers.size();
        QTRY_VERIFY_WITH_TIMEOUT(board.answers.size() >= before + 500 || program.process.state() == QProcess::NotRunning,
                                 60000);
        QCOMPARE(program.process.state(), QProcess::Running);
        program.signal(SIGTERM);
        QVERIFY(program.process.waitForFinished(30000));
        QCOMPARE(program.process.exitCode(), 0);
        QVERIFY(program.ini().contains("MainState="));
    }

    // A second signal in the middle of the unload does nothing more: the unload runs once, and
    // the pass the close was taken in ends there, its next lines not run. The signals are the
    // process's own, taken through the program's real road.
    void secondSignalDuringTheUnload()
    {
        TestApp t;
        t.startAndTick();
        const tw::StopSignals stops(t.app());
        tw::ShellHooks& hooks = t->mainWindow().hooks;
        const auto unloadValues = hooks.unloadForm.value(u"frmValues"_qs);
        int valuesUnloads = 0;
        hooks.unloadForm.insert(u"frmValues"_qs, [&] {
            if (valuesUnloads++ == 0)
                QCOMPARE(::raise(SIGTERM), 0);
            unloadValues();
        });
        t->rawdatain().clear();  // the start-up macro's line
        t.queue(u"!SETD 1,one\r!SETD 2,two\r"_qs);
        QCOMPARE(::raise(SIGTERM), 0);
        t.runPass();
        QVERIFY(t->state().programEnding);
        QCOMPARE(valuesUnloads, 1);
        const auto& fields = t->state().UserFields;
        QCOMPARE(fields[1], u"0"_qs);
        QCOMPARE(fields[2], u"0"_qs);
        QVERIFY(!t->mainWindow().isVisible());
        // Nor does a later one.
        QCOMPARE(::raise(SIGHUP), 0);
        QCoreApplication::processEvents();
        t.runPass();
        QCOMPARE(valuesUnloads, 1);
        QCOMPARE(fields[1], u"0"_qs);
    }

    // A signal while the start-up tick's automatic connect waits for the board closes the
    // program once the tick is over: the tick finishes its road first (it shows the window),
    // and the close then closes everything, the window and the link, once.
    void signalDuringTheStartupTick()
    {
        TestApp t([](TestApp& s) {
            s.seedSettings().set(u"Settings"_qs, u"AutoConnect"_qs, u"True"_qs);
            s.seedSettings().set(u"Settings"_qs, u"Startup"_qs, u"False"_qs);
        });
        tw::test::Gateway gateway(tw::test::Gateway::Reply::Nothing);
        int connects = 0;
        QObject::connect(&gateway.server, &QTcpServer::newConnection, [&] { ++connects; });
        t->start();
        tw::test::tcpOptions(t, gateway.port(), QString());
        const tw::StopSignals stops(t.app());
        tw::ShellHooks& hooks = t->mainWindow().hooks;
        const auto unloadValues = hooks.unloadForm.value(u"frmValues"_qs);
        int valuesUnloads = 0;
        hooks.unloadForm.insert(u"frmValues"_qs, [&] {
            ++valuesUnloads;
            unloadValues();
        });
        // The signal comes once the board has the connect; the connect then waits its second.
        QObject::connect(&gateway.server, &QTcpServer::newConnection, [] { QCOMPARE(::raise(SIGTERM), 0); });
        t->mainWindow().Timer5->stop();
        t->mainWindow().Timer5_Timer();
        QCOMPARE(connects, 1);
        QTRY_VERIFY(t->state().programEnding);
        QCOMPARE(valuesUnloads, 1);
        QVERIFY(!t->mainWindow().isVisible());
        QVERIFY(!tw::test::connected(t));
        QCOMPARE(connects, 1);
    }

    // A close taken while a send lets events run opens no link again: the send stops there;
    // nor does a connect asked for afterwards.
    void closeInsideASendOpensNoLink()
    {
        TestApp t;
        t.startAndTick();
        tw::test::Gateway gateway(tw::test::Gateway::Reply::Greeting);
        int connects = 0;
        QObject::connect(&gateway.server, &QTcpServer::newConnection, [&] { ++connects; });
        QVERIFY(tw::test::useGateway(t, gateway, true));
        QCOMPARE(connects, 1);
        const tw::StopSignals stops(t.app());
        QCOMPARE(::raise(SIGTERM), 0);
        QString text = u"x"_qs;
        t->link().sendata(text);
        QVERIFY(t->state().programEnding);
        QVERIFY(!tw::test::connected(t));
        QCOMPARE(t->link().tcp().State(), 0);
        QCOMPARE(connects, 1);
        QVERIFY(t.messageBoxes.isEmpty());
        t->link().mnuConnect_Click();
        QVERIFY(!tw::test::connected(t));
        QCOMPARE(t->link().tcp().State(), 0);
        QTest::qWait(0);
        QCOMPARE(connects, 1);
    }

    // A log that is a named pipe nobody reads (or a link to one) holds nothing: the board's
    // lines go on being answered, the failure is told, and SIGTERM closes the program as
    // File > Exit does, settings saved. The program is the real one.
    void logThatIsAPipe_data()
    {
        QTest::addColumn<bool>("linked");      // the data log's name links to the pipe
        QTest::addColumn<bool>("errorLogPipe");  // the error log ("c:\\log.txt") is a pipe too
        QTest::newRow("the data log a pipe") << false << false;
        QTest::newRow("the data log a link to a pipe") << true << false;
        QTest::newRow("the data log and the error log pipes") << false << true;
    }
    void logThatIsAPipe()
    {
        QFETCH(bool, linked);
        QFETCH(bool, errorLogPipe);
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        Program program(server.serverPort());
        if (errorLogPipe)
            QCOMPARE(::mkfifo(QFile::encodeName(program.home() + u"/log.txt"_qs).constData(), 0644), 0);
        QTRY_VERIFY_WITH_TIMEOUT(server.hasPendingConnections() || program.process.state() == QProcess::NotRunning,
                                 60000);
        QVERIFY2(program.process.state() == QProcess::Running, program.process.readAll().constData());
        QTcpSocket* board = server.nextPendingConnection();
        // The documents folder is made at the start, before the connect.
        const QDir documents(program.home() + u"/Documents"_qs);
        const QStringList made = documents.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(made.size(), 1);
        const QString log = documents.filePath(made.first() + u"/d_fifo.txt"_qs);
        const QString pipe = linked ? program.home() + u"/elsewhere.fifo"_qs : log;
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0644), 0);
        if (linked)
            QVERIFY(QFile::link(pipe, log));
        board->write("!NAMD d_fifo.txt\r!PLOT ON\r!SAVD ON\r1,2,3\r4,5,6\r!SEND answered\r");
        QByteArray got;
        QTRY_VERIFY_WITH_TIMEOUT((got += board->readAll()).contains("answered") ||
                                     program.process.state() == QProcess::NotRunning,
                                 30000);
        program.signal(SIGTERM);
        QVERIFY2(program.process.waitForFinished(10000), "still running 10 s after SIGTERM");
        QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process.exitCode(), 0);
        QVERIFY(program.ini().contains("MainState="));
        QCOMPARE(program.settingsFiles(), QStringList{u"Tracewell.ini"_qs});
        QVERIFY(tw::test::nodeKind(pipe, true).type == S_IFIFO);
        if (errorLogPipe)
            QVERIFY(tw::test::nodeKind(program.home() + u"/log.txt"_qs, true).type == S_IFIFO);
        else
            QVERIFY2(program.errorLog().contains("frmmain.ProcessData >>> Path/File access error"),
                     program.errorLog().constData());
    }

    // A stop signal ends the program whatever call its GUI thread waits in: here an open that
    // waits for a reader nobody brings. The call is cut short, and the close runs once the
    // thread is back in its event loop, as File > Exit runs it. The signal is sent to the
    // process, or taken by another thread of it, which passes it on.
    void signalEndsAWaitingCall_data()
    {
        QTest::addColumn<bool>("otherThread");
        QTest::newRow("sent to the process") << false;
        QTest::newRow("taken by another thread") << true;
    }
    void signalEndsAWaitingCall()
    {
        QFETCH(bool, otherThread);
        tw::test::WholeRun run;
        run.writeSettings("[Settings]\nStartup=False\n");
        tw::StopSignals::catchSignals();
        const QByteArray pipe = QFile::encodeName(run.cfg.paths.driveRoot + u"waiting.fifo"_qs);
        QCOMPARE(::mkfifo(pipe.constData(), 0644), 0);
        const pid_t gui = ::gettid();
        std::optional<int> opened;
        int error = 0;
        std::thread sender;
        tw::test::RunUser user(60000, [&](tw::test::RunUser& u) {
            QWidget* main = tw::test::WholeRun::mainWindow();
            if (opened || sender.joinable() || !main || !main->isVisible())
                return;
            // Once the GUI thread waits in the open, the signal comes.
            sender = std::thread([gui, otherThread] {
                const QString call = QStringLiteral("/proc/self/task/%1/syscall").arg(gui);
                for (int tries = 0; tries < 30000; ++tries) {
                    QFile f(call);
                    const QByteArray now = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                    const long number = now.left(now.indexOf(' ')).toLong();
                    if (number == SYS_openat || number == SYS_open)
                        break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                if (otherThread)
                    ::tgkill(::getpid(), ::gettid(), SIGTERM);
                else
                    ::kill(::getpid(), SIGTERM);
            });
            u.waitingFor = QStringLiteral("the program's end after SIGTERM in an open that waits");
            const int fd = ::open(pipe.constData(), O_WRONLY | O_CLOEXEC);
            error = errno;
            opened = fd;
            if (fd >= 0)
                ::close(fd);
        });
        int code = -1;
        {
            const tw::test::Watchdog watch("a stop signal while the GUI thread waits in a call", 90);
            code = run.run();
        }
        if (sender.joinable())
            sender.join();
        QVERIFY2(!user.gaveUp(), user.failure().constData());
        QCOMPARE(opened, std::optional<int>(-1));
        QCOMPARE(error, EINTR);
        QCOMPARE(code, 0);
        QVERIFY(run.ini().contains("MainState="));
        QCOMPARE(run.settingsFiles(), QStringList{u"Tracewell.ini"_qs});
    }

    // "!WAIT" holds the program with nothing running, but a stop signal ends it as it ends every
    // other wait: the program closes then as File > Exit does, the lines after the wait not run,
    // long before the wait would be over. Ended by the close's watch instead, it would end by the
    // signal, its settings not written.
    void signalEndsAWaitWithoutEvents()
    {
        const int lines = 50;
        QByteArray body;
        QList<QByteArray> expected;
        for (int i = 0; i < lines; ++i) {
            body += dataLine(i) + "\r!SEND " + QByteArray::number(i) + "\r";
            expected << dataLine(i);
        }
        Board board(kLogging + body + "!WAIT 600\r!SEND after\r  ", 0);
        Program program(board.port());
        // The lines before it are in the log (the wait writes them through) and the program sleeps.
        QTRY_VERIFY_WITH_TIMEOUT((board.answers.size() >= lines && records(program.dataLog()) == expected &&
                                  program.sleeping()) ||
                                     program.process.state() == QProcess::NotRunning,
                                 60000);
        QVERIFY2(program.process.state() == QProcess::Running, program.process.readAll().constData());
        program.signal(SIGTERM);
        QVERIFY2(program.process.waitForFinished(60000), "still running a minute after SIGTERM in a wait of 600 s");
        QVERIFY2(program.process.exitStatus() == QProcess::NormalExit, program.process.readAll().constData());
        QCOMPARE(program.process.exitCode(), 0);
        QVERIFY(program.ini().contains("MainState="));
        QCOMPARE(program.settingsFiles(), QStringList{u"Tracewell.ini"_qs});
        QCoreApplication::processEvents();
        QVERIFY2(!board.other.contains("after"), board.other.constData());
        QCOMPARE(records(program.dataLog()), expected);
    }

    // A call inside the toolkit that restarts itself after the signal and never returns holds
    // the close for good: here the toolkit's open of the logging rules its environment names, at
    // the program's first moment, a named pipe nobody writes. The close's watch ends the program
    // once the close has had its time, by the signal's default action, and says why.
    void signalEndsAProgramHeldInsideTheToolkit()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        Start start;
        start.pipes = {"rules.fifo"};
        start.environment = {{u"QT_LOGGING_CONF"_qs, u"<home>/rules.fifo"_qs}};
        Program program(server.serverPort(), {}, start);
        QTRY_VERIFY_WITH_TIMEOUT(program.opening() || program.process.state() == QProcess::NotRunning, 60000);
        QVERIFY2(program.process.state() == QProcess::Running, program.process.readAll().constData());
        QElapsedTimer took;
        took.start();
        program.signal(SIGTERM);
        QVERIFY2(program.process.waitForFinished(60000), "still running a minute after SIGTERM");
        const qint64 ms = took.elapsed();
        const QByteArray said = program.process.readAll();
        QCOMPARE(program.process.exitStatus(), QProcess::CrashExit);
        QCOMPARE(program.process.exitCode(), SIGTERM);
        QVERIFY2(ms >= (tw::StopSignals::kCloseBoundSeconds - 1) * 1000, QByteArray::number(ms).constData());
        QVERIFY2(said.contains("Tracewell stopped: Stop signal SIGTERM: the close did not finish within 10 seconds; "
                               "the program ends without it\n"),
                 said.constData());
    }

    // The watch tells why it ends the program in the error log too, as the program writes its
    // lines, from its own thread while the GUI thread waits in a call that does not return (an
    // open of a named pipe that restarts after the signal). The test stands in for the end, so
    // that the call returns once the watch has spoken, and the close then runs.
    void watchTellsTheEndInTheErrorLog()
    {
        TestApp t;
        t.startAndTick();
        const tw::StopSignals stops(t.app());
        const HeldOpen hold(t.root() + u"/held.fifo"_qs);
        QVERIFY(hold.made());
        const pid_t gui = ::gettid();
        std::atomic<qint64> signalledAt{0};
        std::thread sender([gui, &signalledAt] {
            const QString call = QStringLiteral("/proc/self/task/%1/syscall").arg(gui);
            for (int tries = 0; tries < 30000; ++tries) {
                QFile f(call);
                const QByteArray now = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
                const long number = now.left(now.indexOf(' ')).toLong();
                if (number == SYS_openat || number == SYS_open)
                    break;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            signalledAt = QDateTime::currentMSecsSinceEpoch();
            ::kill(::getpid(), SIGTERM);
        });
        bool opened = false;
        {
            const tw::test::Watchdog watch("an open held after a stop signal", 120);
            opened = hold.open();
        }
        sender.join();
        QVERIFY(opened);
        QVERIFY(HeldOpen::endedAt > 0);
        const qint64 waited = HeldOpen::endedAt - signalledAt;
        QVERIFY2(waited >= (tw::StopSignals::kCloseBoundSeconds - 1) * 1000, QByteArray::number(waited).constData());
        QCOMPARE(t.errorLogEntries(u"Main"_qs),
                 QStringList{u"Stop signal SIGTERM: the close did not finish within 10 seconds; the program ends without it"_qs});
        // The call returned: the close runs.
        QTRY_VERIFY(t->state().programEnding);
    }

    // The close's watch ends only a close that has stopped moving: every step counts (each log
    // written out, each sync to the disk, each save of the settings tried), not only the first,
    // so that a close that takes longer than the bound in all goes on to its end and saves the
    // settings; one held for good is still ended within the bound, and says why. The programs
    // are the real ones, side by side, each with the window's place to save at its close: on a
    // disk whose syncs (the settings' lock file, Qt's copy, the file put in place, ...) take
    // 2.5 s each, or never return, from the signal on (a library loaded ahead of the C
    // library's stands for the disk); or with the settings' lock held by another program all
    // through the close (the test), so that each save waits for it and fails.
    void closeWatchCountsEveryStep()
    {
        enum class Disk { Slow, Held, Locked };
        struct Row {
            Disk disk;
            const char* name;
        };
        const Row rows[] = {{Disk::Slow, "syncs of 2.5 s each"},
                            {Disk::Held, "a sync that never returns"},
                            {Disk::Locked, "the settings' lock held by another program"}};
        const qint64 boundMs = tw::StopSignals::kCloseBoundSeconds * 1000;
        std::vector<QElapsedTimer> sinceSignal(std::size(rows));
        std::vector<qint64> took(std::size(rows), -1);  // from the signal to the end, in ms
        std::vector<std::unique_ptr<Board>> boards;
        std::vector<std::unique_ptr<Program>> programs;
        for (const Row& row : rows) {
            boards.push_back(std::make_unique<Board>("!SEND 1\r", 0));
            Start start;
            if (row.disk != Disk::Locked)
                start.environment = {{u"LD_PRELOAD"_qs, QStringLiteral(TW_SLOW_DISK)},
                                     {u"TW_SLOW_DISK_WHILE"_qs, u"<home>/slow disk"_qs},
                                     {u"TW_SLOW_DISK_MS"_qs, row.disk == Disk::Slow ? u"2500"_qs : u"never"_qs}};
            programs.push_back(std::make_unique<Program>(boards.back()->port(), QList<int>{}, start));
        }
        std::vector<std::unique_ptr<QLockFile>> locks;
        for (size_t i = 0; i < std::size(rows); ++i) {
            Program& program = *programs[i];
            QObject::connect(&program.process, &QProcess::finished, [&took, &sinceSignal, i] {
                took[i] = sinceSignal[i].isValid() ? sinceSignal[i].elapsed() : 0;
            });
            // Started: its passes answer the board.
            QTRY_VERIFY_WITH_TIMEOUT(!boards[i]->answers.isEmpty() || program.process.state() == QProcess::NotRunning,
                                     60000);
            QVERIFY2(program.process.state() == QProcess::Running, rows[i].name);
            QVERIFY2(!program.ini().contains("MainState="), rows[i].name);
            if (rows[i].disk == Disk::Locked) {
                locks.push_back(std::make_unique<QLockFile>(program.iniPath() + u".lock"_qs));
                QVERIFY(locks.back()->tryLock(10000));  // the program's own saves hold it a moment
            } else {
                QFile disk(program.home() + u"/slow disk"_qs);
                QVERIFY(disk.open(QIODevice::WriteOnly));
            }
            sinceSignal[i].start();
            program.signal(SIGTERM);
        }
        QTRY_VERIFY_WITH_TIMEOUT(std::find(took.begin(), took.end(), -1) == took.end(), 120000);
        for (size_t i = 0; i < std::size(rows); ++i) {
            Program& program = *programs[i];
            const char* name = rows[i].name;
            const QByteArray said = program.process.readAll();
            const QByteArray why = "Stop signal SIGTERM: the close did not finish within 10 seconds; the program ends "
                                   "without it";
            const QByteArray what = QByteArray(name) + ", " + QByteArray::number(took[i]) + " ms: " + said;
            if (rows[i].disk == Disk::Held) {
                QVERIFY2(program.process.exitStatus() == QProcess::CrashExit, what.constData());
                QCOMPARE(program.process.exitCode(), SIGTERM);
                QVERIFY2(took[i] >= boundMs - 1000 && took[i] < 3 * boundMs, what.constData());
                QVERIFY2(said.contains("Tracewell stopped: " + why + "\n"), what.constData());
                QVERIFY2(program.errorLog().contains("  Main >>> " + why + "\r\n"), program.errorLog().constData());
                continue;
            }
            QVERIFY2(program.process.exitStatus() == QProcess::NormalExit, what.constData());
            QCOMPARE(program.process.exitCode(), 0);
            QVERIFY2(!said.contains("Tracewell stopped") && !program.errorLog().contains("Stop signal"), what.constData());
            if (rows[i].disk == Disk::Slow) {
                // Longer in all than the bound: the close was not judged by its first step.
                QVERIFY2(took[i] > boundMs + 1000, what.constData());
                QVERIFY2(program.ini().contains("MainState="), what.constData());
                QCOMPARE(program.settingsFiles(), QStringList{u"Tracewell.ini"_qs});
            } else {
                // Not saved, and told; the file as it was.
                QVERIFY2(program.errorLog().contains("could not be saved"), program.errorLog().constData());
                QVERIFY2(!program.ini().contains("MainState="), what.constData());
            }
        }
    }

    // The end after the close is watched by the same bound: a call in the program's teardown
    // that never returns (here, as the main window is destroyed, an open of a named pipe nobody
    // writes) is ended once the bound has passed since the last step, and the watch says so in
    // the error log. The run is the program's whole run and the signal its own; the test stands
    // in for the end, so that the call returns once the watch has spoken.
    void watchEndsAHangAfterTheClose()
    {
        tw::test::WholeRun run;
        run.writeSettings("[Settings]\nStartup=False\n");
        tw::StopSignals::catchSignals();
        const HeldOpen hold(run.cfg.paths.driveRoot + u"teardown.fifo"_qs);
        QVERIFY(hold.made());
        bool signalled = false;
        qint64 heldAt = 0;
        bool opened = false;
        tw::test::RunUser user(60000, [&](tw::test::RunUser& u) {
            QWidget* main = tw::test::WholeRun::mainWindow();
            if (signalled || !main || !main->isVisible())
                return;
            signalled = true;
            QObject::connect(main, &QObject::destroyed, [&] {
                heldAt = QDateTime::currentMSecsSinceEpoch();
                opened = hold.open();
            });
            u.waitingFor = QStringLiteral("the program's end after SIGTERM");
            QCOMPARE(::raise(SIGTERM), 0);
        });
        user.waitingFor = QStringLiteral("the main window");
        int code = -1;
        {
            const tw::test::Watchdog watch("a hang in the program's end after its close", 90);
            code = run.run();
        }
        QVERIFY2(!user.gaveUp(), user.failure().constData());
        QCOMPARE(code, 0);
        // The close had run: the window's place is saved.
        QVERIFY(run.ini().contains("MainState="));
        QVERIFY(heldAt > 0);
        QVERIFY(opened);
        QVERIFY(HeldOpen::endedAt > 0);
        const qint64 waited = HeldOpen::endedAt - heldAt;
        const qint64 boundMs = tw::StopSignals::kCloseBoundSeconds * 1000;
        QVERIFY2(waited >= boundMs - 1000 && waited < 3 * boundMs, QByteArray::number(waited).constData());
        const QString log = QString::fromUtf8(TestApp::readFile(run.cfg.paths.driveRoot + u"log.txt"_qs));
        QVERIFY2(log.contains(u"  Main >>> Stop signal SIGTERM: the close did not finish within 10 seconds; the program "
                              "ends without it\r\n"_qs),
                 qPrintable(log));
    }

    // A kill -9 while a box waits: every line the pass took before the box is in the data log.
    // The box comes from the board's lines: a question, the queue found at twice its size (the
    // link is closed, the buffer emptied), the peer's word that it closes; or the board asks
    // for a wait with nothing running. The program is the real one on the offscreen platform,
    // where a box waits as on a desktop; its answer is never given.
    void killWhileABoxWaits()
    {
        const int lines = 200;
        QByteArray body;
        for (int i = 0; i < lines; ++i)
            body += dataLine(i) + "\r!SEND " + QByteArray::number(i) + "\r";
        // Blanks follow the line that waits: a last line alone would wait for the next pass,
        // after the end of this one has written the log through; and a line waiting behind it
        // would have the watchdog run a pass inside the box, whose end writes it through too.
        const QByteArray after = "  ";
        const std::pair<QByteArray, const char*> rows[] = {
            {kLogging + body + "!YNRQ Stop now?,!SEND yes,!SEND no\r" + after, "a question"},
            {kLogging + "!QSIZ 100000\r" + body + "!QSIZ 10\r" + QByteArray(40, 'x') + "\r", "the queue overflows"},
            {kLogging + body + "TCPMsg: closing\r" + after, "the peer closes"},
            {kLogging + body + "!WAIT 600\r" + after, "a wait"},
        };
        QList<QByteArray> expected;
        for (int i = 0; i < lines; ++i)
            expected << dataLine(i);
        std::vector<std::unique_ptr<Board>> boards;
        std::vector<std::unique_ptr<Program>> programs;
        for (const auto& row : rows) {
            boards.push_back(std::make_unique<Board>(row.first, 0));
            programs.push_back(std::make_unique<Program>(boards.back()->port()));
        }
        for (size_t i = 0; i < std::size(rows); ++i) {
            Board& board = *boards[i];
            Program& program = *programs[i];
            // The lines reach the file while the pass that took them waits in the box: nothing
            // else writes them through before that pass ends.
            QTRY_VERIFY_WITH_TIMEOUT((board.answers.size() >= lines - 1 && records(program.dataLog()) == expected) ||
                                         program.process.state() == QProcess::NotRunning,
                                     60000);
            QVERIFY2(program.process.state() == QProcess::Running, rows[i].second);
            program.signal(SIGKILL);
            QVERIFY(program.process.waitForFinished(30000));
            // The box really waited: its answer was never given.
            QCOMPARE(board.other, QByteArray());
        }
    }
};

QTEST_MAIN(TstProgramEnd)
#include "tst_programend.moc"
