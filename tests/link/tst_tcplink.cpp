#include "HeapInUse.h"
#include "ClosedPort.h"
#include "LinkFixture.h"
#include "PlotFixture.h"
#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/Dialogs.h"
#include "core/ProgramState.h"
#include "files/Logs.h"
#include "link/BinaryRecords.h"
#include "link/Link.h"
#include "link/LinkOptions.h"
#include "link/LinkPasswords.h"
#include "ui/options/OptionsDialog.h"
#include "link/ReceivePump.h"
#include "link/TcpLink.h"
#include "ui/LogWindow.h"
#include "ui/Toolbar.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <optional>

#include <netinet/in.h>
#include <sys/socket.h>

using namespace tw;
using tw::test::TestApp;

namespace {
ColorRef lamp(TestApp& t) { return t->shell().lampColor(Shell::Lamp::Connected); }

// A board on 127.0.0.1 that, once connected, sends its preamble and then `lines` three-channel
// data lines of 10 characters at `perSecond`, by the wall clock: a line late to go (the program
// kept the event loop) goes with the next ones at once, as a board that never waits sends it.
class StreamingBoard {
public:
    StreamingBoard(QByteArray preamble, int lines, int perSecond)
        : m_preamble(std::move(preamble)), m_lines(lines), m_perSecond(perSecond)
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            m_peer = m_server.nextPendingConnection();
            m_peer->write(m_preamble);
            m_clock.start();
            m_tick.start(5);
        });
        QObject::connect(&m_tick, &QTimer::timeout, &m_server, [this] {
            const int due = int(std::min<qint64>(m_lines, m_clock.elapsed() * m_perSecond / 1000));
            QByteArray out;
            for (; sent < due; ++sent)
                out += QByteArray::number(10 + sent % 90) + ',' + QByteArray::number(10 + sent * 7 % 90) + ',' +
                       QByteArray::number(10 + sent * 3 % 90) + "\r\n";
            m_peer->write(out);
            if (sent == m_lines)
                m_tick.stop();
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    int sent = 0;

private:
    QByteArray m_preamble;
    int m_lines, m_perSecond;
    QTcpServer m_server;
    QTcpSocket* m_peer = nullptr;
    QElapsedTimer m_clock;
    QTimer m_tick;
};

// A gateway on 127.0.0.1 that takes the first bytes of a connection as its password: other
// first bytes end the connection; the right ones are answered once.
class LoginGateway {
public:
    explicit LoginGateway(QByteArray password) : m_password(std::move(password))
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            QTcpSocket* peer = m_server.nextPendingConnection();
            const qsizetype at = received.size();
            received.append(QByteArray());
            QObject::connect(peer, &QTcpSocket::readyRead, peer, [this, peer, at] {
                QByteArray& got = received[at];
                const bool before = got.size() >= m_password.size();
                got += peer->readAll();
                if (before || got.size() < m_password.size())
                    return;
                if (got.startsWith(m_password))
                    peer->write("Welcome\r");
                else
                    peer->disconnectFromHost();
            });
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    // What each connection brought, in order.
    QList<QByteArray> received;

private:
    QByteArray m_password;
    QTcpServer m_server;
};

// A board on 127.0.0.1 that sends the next of its texts on each connection, and can end a
// connection by closing it or by resetting it.
class ReconnectingBoard {
public:
    explicit ReconnectingBoard(QList<QByteArray> texts) : m_texts(std::move(texts))
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            peer = m_server.nextPendingConnection();
            if (connections < m_texts.size())
                peer->write(m_texts.at(connections));
            ++connections;
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    void close() { peer->disconnectFromHost(); }
    // Closed with no lingering: the program's end gets a reset instead of an orderly close.
    void reset()
    {
        const linger none{1, 0};
        ::setsockopt(int(peer->socketDescriptor()), SOL_SOCKET, SO_LINGER, &none, sizeof none);
        peer->abort();
    }

    QTcpSocket* peer = nullptr;
    int connections = 0;

private:
    QList<QByteArray> m_texts;
    QTcpServer m_server;
};
}  // namespace

// A board on 127.0.0.1 that sends "!SEND" lines and reads its socket, or never reads it: then
// its receive buffer is small (set before the listen, so that the connection takes it) and the
// test takes nothing from the socket, so that what the program sends waits with the program.
class AnsweredBoard {
public:
    explicit AnsweredBoard(bool reads)
    {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        if (!reads) {
            const int size = 4096;
            QVERIFY(::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size) == 0);
        }
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        QVERIFY(::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) == 0);
        QVERIFY(::listen(fd, 1) == 0);
        QVERIFY(m_server.setSocketDescriptor(fd));
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this, reads] {
            peer = m_server.nextPendingConnection();
            if (reads)
                QObject::connect(peer, &QTcpSocket::readyRead, peer, [this] { read += peer->readAll().size(); });
            else
                peer->setReadBufferSize(1);
        });
    }
    quint16 port() const { return m_server.serverPort(); }

    QTcpSocket* peer = nullptr;
    qint64 read = 0;

private:
    QTcpServer m_server;
};

using namespace tw::test;

class TstTcpLink : public QObject {
    Q_OBJECT
private slots:
    void passwordSentExactly_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("fallback");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("the box's password") << "abc" << "" << QByteArray("abc");
        QTest::newRow("empty box: the default password setting") << "" << "gatewaypw" << QByteArray("gatewaypw");
        QTest::newRow("nothing set: nothing sent") << "" << "" << QByteArray();
    }
    void passwordSentExactly()
    {
        QFETCH(QString, box);
        QFETCH(QString, fallback);
        QFETCH(QByteArray, sent);
        Gateway gw(Gateway::Reply::Greeting);
        TestApp t;
        t.secrets->write(QLatin1String(LinkPasswords::kDefault), fallback);
        tcpOptions(t, gw.port(), box);
        t->link().mnuConnect_Click();
        QVERIFY(connected(t));
        QCOMPARE(t->options().lblStatus->text(), u"Passed... Connected"_qs);
        QCOMPARE(lamp(t), Link::Green);
        QCOMPARE(t->mainWindow().tbToolBar->value(QStringLiteral("Connect")), 1);
        QTRY_COMPARE(gw.received, sent);
        if (!sent.isEmpty()) {
            // The reply ended the wait (the pump has taken it from the buffer meanwhile).
            QCOMPARE(t->link().tcp().lastReply(), u"Welcome\r"_qs);
        }
        QVERIFY(t.messageBoxes.isEmpty());

        // Disconnect.
        t->link().mnuConnect_Click();
        QVERIFY(!connected(t));
        QCOMPARE(t->link().tcp().State(), 0);
        QCOMPARE(t->options().lblStatus->text(), u"TCP Connection Closed"_qs);
        QCOMPARE(lamp(t), Link::Red);
        QCOMPARE(t->mainWindow().tbToolBar->value(QStringLiteral("Connect")), 0);
    }

    void peerClosesAfterPassword()
    {
        Gateway gw(Gateway::Reply::Close);
        TestApp t;
        tcpOptions(t, gw.port(), QStringLiteral("wrong"));
        t->link().mnuConnect_Click();
        QTRY_VERIFY(!connected(t));
        QCOMPARE(t->options().lblStatus->text(), u"TCP Connection Closed"_qs);
        QCOMPARE(t.messageBoxes, QStringList{u"TCP Connection Closed"_qs});
        QCOMPARE(lamp(t), Link::Red);
        QCOMPARE(t->mainWindow().tbToolBar->value(QStringLiteral("Connect")), 0);
        QCOMPARE(gw.received, QByteArray("wrong"));
    }

    void unreachablePort()
    {
        TestApp t;
        const tw::test::ClosedPort closed;
        tcpOptions(t, closed.port(), QStringLiteral("abc"));
        t->link().mnuConnect_Click();
        QCOMPARE(t.messageBoxes, QStringList{u"The TCP Connection failed.\r\nThe IP/Port setting may be incorrect,\r\n"
                                             u"or the Gateway may not be listening or is currently busy"_qs});
        QVERIFY(!connected(t));
        QCOMPARE(lamp(t), Link::Red);
        QCOMPARE(t->options().lblStatus->text(), u"TCP Connection Closed"_qs);
        QCOMPARE(t->mainWindow().tbToolBar->value(QStringLiteral("Connect")), 0);
    }

    // A socket error leaves "Connected" ticked; the next send connects again.
    void errorThenSendReconnects()
    {
        auto gw = std::make_unique<Gateway>(Gateway::Reply::Nothing);
        TestApp t;
        tcpOptions(t, gw->port(), QStringLiteral("pw"));
        t->link().mnuConnect_Click();
        QVERIFY(connected(t));
        t->link().tcp().sckclient_Error();
        QCOMPARE(t.messageBoxes, QStringList{u"The TCP Connection closed on an errror."_qs});
        QCOMPARE(t->options().lblStatus->text(), u"Error- TCP Closed"_qs);
        QCOMPARE(lamp(t), Link::Red);
        QVERIFY(connected(t));
        OptionsDialog::setValue(t->options().chkMicroEcho, 1);
        QString s = QStringLiteral("HI");
        t->link().sendata(s);
        QTRY_COMPARE(gw->received, QByteArray("pwHI|Q|\r"));
        QCOMPARE(t->shell().lampColor(Shell::Lamp::Send), Link::Red);
    }

    // A routine connects and goes on sending: its lines run while the connect waits for the
    // gateway (here the moment the socket connects, before the password is written), yet the
    // password is the first bytes on the socket and the lines follow it in their order.
    void passwordFirstThenLinesSentMeanwhile_data()
    {
        QTest::addColumn<QString>("after");  // the routine's lines after the connect
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("one line") << "!SEND after-connect\r" << QByteArray("pwafter-connect|Q|\r");
        QTest::newRow("lines and raw text, in order")
            << "!SEND one\r!SRAW two\r!SEND three\r" << QByteArray("pwone|Q|\rtwo|Q|three|Q|\r");
    }
    void passwordFirstThenLinesSentMeanwhile()
    {
        QFETCH(QString, after);
        QFETCH(QByteArray, sent);
        LoginGateway gw("pw");
        TestApp t;
        t->link().tcp().waitSeconds = 1;
        OptionsDialog::setValue(t->options().chkMicroEcho, 1);
        // The pump's pass as the connect's wait runs it: the routine's next lines.
        QObject::connect(t->link().tcp().sckclient, &QTcpSocket::stateChanged, [&t](QAbstractSocket::SocketState s) {
            if (s == QAbstractSocket::ConnectedState)
                t.runPass();
        });
        t.run(u"!PORT TCP,127.0.0.1,"_qs + QString::number(gw.port()) + u",pw\r!CONN ON\r"_qs + after);
        QVERIFY(connected(t));
        QTRY_COMPARE(gw.received, QList<QByteArray>{sent});
        QCOMPARE(t.messageBoxes, QStringList{});
        QCOMPARE(t->options().lblStatus->text(), u"Passed... Connected"_qs);
        QCOMPARE(lamp(t), Link::Green);
    }

    void sendForms_data()
    {
        QTest::addColumn<bool>("binary");
        QTest::addColumn<bool>("raw");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("line") << false << false << "HI" << QByteArray("HI\r");
        QTest::newRow("binary: the CR follows too") << true << false << "65" << QByteArray("A\r");
        // A text that is no number sends the digits of its first character's code, as text.
        QTest::newRow("binary: a word sends its first code's digits") << true << false << "go" << QByteArray("103\r");
        QTest::newRow("raw: never a CR") << false << true << "AT" << QByteArray("AT");
    }
    void sendForms()
    {
        QFETCH(bool, binary);
        QFETCH(bool, raw);
        QFETCH(QString, text);
        QFETCH(QByteArray, sent);
        Gateway gw(Gateway::Reply::Nothing);
        TestApp t;
        tcpOptions(t, gw.port(), QString());
        OptionsDialog::setValue(t->options().chkMicroEcho, 0);
        t->link().mnuConnect_Click();
        QVERIFY(connected(t));
        t.check(QStringLiteral("mnuUseBinary"), binary);
        raw ? t->link().sendataR(text) : t->link().sendata(text);
        QTRY_COMPARE(gw.received, sent);
    }

    // Long texts go whole: a lookup table's value (past 4,096 bytes with the echo marker and
    // the CR too), and a board's line of 3,506 characters that comes in one write, though it is
    // longer than a line still arriving may grow.
    void longTextsAreSentWhole_data()
    {
        QTest::addColumn<QByteArray>("boardLine");
        QTest::addColumn<int>("valueLength");  // of the table's value; 0: none
        QTest::addColumn<QByteArray>("sent");
        for (const int n : {3500, 4090, 4093, 5000, 20000})
            QTest::addRow("a table value of %d characters", n) << QByteArray("!SEND p=(t::k)\r") << n << QByteArray();
        QTest::newRow("a board's line of 3,506 characters")
            << "!SEND " + QByteArray(3499, 'x') + '\r' << 0 << QByteArray(3499, 'x') + "|Q|\r";
    }
    void longTextsAreSentWhole()
    {
        QFETCH(QByteArray, boardLine);
        QFETCH(int, valueLength);
        QFETCH(QByteArray, sent);
        Gateway gw(Gateway::Reply::Nothing);
        TestApp t;
        tcpOptions(t, gw.port(), QString());
        OptionsDialog::setValue(t->options().chkMicroEcho, 1);
        if (valueLength > 0) {
            QByteArray value;
            for (int i = 0; i < valueLength; ++i)
                value += char('a' + i % 26);
            t->state().StartUpMac = QStringLiteral("demo");
            t.writeProgramFile(QStringLiteral("Macro/demo.twt"), "t:\r\nk\t" + value + "\r\nENDLIST\r\n");
            sent = "p=" + value + "|Q|\r";
        }
        t->link().mnuConnect_Click();
        QVERIFY(connected(t));
        QTRY_VERIFY(gw.peer);
        gw.peer->write(boardLine);
        QTRY_COMPARE_WITH_TIMEOUT(gw.received.size(), sent.size(), 20000);
        QCOMPARE(gw.received, sent);
        QVERIFY(t.logLines().isEmpty());
    }

    // What is sent leaves at once: a line sent before a "!WAIT", which runs no event of the
    // program, is with the board while the program is still inside the wait.
    void sentBeforeAWaitLeavesAtOnce_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QByteArray>("sent");
        QTest::newRow("a line") << "!SEND v0" << QByteArray("v0\r");
        QTest::newRow("raw text") << "!SRAW v0" << QByteArray("v0");
    }
    void sentBeforeAWaitLeavesAtOnce()
    {
        QFETCH(QString, line);
        QFETCH(QByteArray, sent);
        Gateway gw(Gateway::Reply::Greeting);
        TestApp t;
        tcpOptions(t, gw.port(), u"pw"_qs);
        OptionsDialog::setValue(t->options().chkMicroEcho, 0);
        t->link().mnuConnect_Click();
        QVERIFY(connected(t));
        QTRY_COMPARE(gw.received, QByteArray("pw"));
        gw.received.clear();
        // The wait writes the logs through before it sleeps; there the board looks, reading its
        // own socket only (nothing of the program runs meanwhile) until the bytes are there.
        std::optional<QByteArray> inTheWait;
        Dialogs& dialogs = t->dialogs();
        const std::function<void()> writeThrough = dialogs.hooks.writeThrough;
        dialogs.hooks.writeThrough = [&] {
            if (writeThrough)
                writeThrough();
            if (!t->rawdatain().text().startsWith(u"!SEND v1"_qs))
                return;  // a send's own write-through
            QElapsedTimer waited;
            waited.start();
            while (gw.received.size() < sent.size() && waited.elapsed() < 10000)
                gw.peer->waitForReadyRead(100);
            inTheWait = gw.received;
        };
        t.run(line + u"\r!WAIT 0.05\r!SEND v1\r"_qs);
        QCOMPARE(inTheWait.value_or("the wait did not come"), sent);
        QTRY_COMPARE(gw.received, sent + "v1\r");
    }

    void arrivals()
    {
        Gateway gw(Gateway::Reply::Nothing);
        TestApp t;
        t.setClockSeconds(36000);
        tcpOptions(t, gw.port(), QString());
        t->link().mnuConnect_Click();
        QTRY_VERIFY(gw.peer);
        // The buffer is read here, not by the interpreter.
        t->pump().Timer3->stop();
        t->pump().Timer4->stop();
        // Text split over two arrivals joins into one line.
        gw.peer->write("10,2");
        QTRY_COMPARE(t->rawdatain().text(), u"10,2"_qs);
        QCOMPARE(t->shell().lampColor(Shell::Lamp::Receive), Link::Red);
        gw.peer->write("0\r");
        QTRY_COMPARE(t->rawdatain().text(), u"10,20\r"_qs);
        // Binary records over TCP always carry the checksum byte.
        t->rawdatain().clear();
        t.check(QStringLiteral("mnuUseBinary"));
        t->link().records().lenBinary = 2;
        gw.peer->write(QByteArray("\x01\x02\x03\x01\x02\x04\x00", 7));
        QTRY_COMPARE(t->rawdatain().text(), u"1,2\r"_qs);
        QCOMPARE(t.logLines(), (QStringList{u"Checksum error--1,2,"_qs, u"Checksum error--2,4,"_qs}));
        QCOMPARE(t.status(), u"10:00:00 Checksum error"_qs);
        QCOMPARE(t->link().records().oldData, QByteArray("\x04\x00", 2));
    }

    // A board that raises the maximum of points to millions in its preamble and then streams
    // 2,000 lines a second: the store's new size costs nothing until points arrive, so the
    // queue never holds twice its size (the program's default of 3000: 0.3 s of lines), the
    // link stays up and every line is stored.
    void largeMaximumFromTheBoardKeepsUp()
    {
        const int lines = 5000;
        StreamingBoard board("!PNTS 3000000\r\n", lines, 2000);
        PlotFixture t;
        t->options().txtBuffer->setText(QStringLiteral("3000"));
        tcpOptions(t, board.port(), QString());
        t->link().mnuConnect_Click();
        QVERIFY(connected(t));
        QTRY_COMPARE_WITH_TIMEOUT(t.data().highestIndex(), 3000000, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(board.sent == lines || !connected(t), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(t.data().DatPointer == 3 * lines || !connected(t), 10000);
        QCOMPARE(t.messageBoxes.join(u'|'), QString());
        QVERIFY(connected(t));
        QCOMPARE(t.data().DatPointer, 3 * lines);
        QCOMPARE(t.data().ptText[size_t(3 * lines - 3)], QString::number(10 + (lines - 1) % 90));
    }

    // The board sends a line and the start of the next, and the connection ends; connected
    // again, the board sends a line: the cut line is dropped with an error-log line, not joined
    // to the new connection's first line, and local lines waiting in the buffer stay and run.
    void cutLineNotJoinedToTheNextConnection_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("the board closes") << "close" << QStringList{u"TCP Connection Closed"_qs};
        QTest::newRow("the board resets") << "reset" << QStringList{u"TCP Connection Closed"_qs};
        QTest::newRow("the user disconnects") << "user" << QStringList{};
    }
    void cutLineNotJoinedToTheNextConnection()
    {
        QFETCH(QString, end);
        QFETCH(QStringList, boxes);
        ReconnectingBoard board({"100,7,7\r101,7", "5,6\r"});
        PlotFixture t;
        SetupDocFolder(t->state(), t->paths());
        t->mainWindow().tbToolBar->setValue(QStringLiteral("TimeStamp"), 0);
        t.check(QStringLiteral("mnuSavDat"));
        tcpOptions(t, board.port(), QString());
        t->link().mnuConnect_Click();
        QVERIFY(connected(t));
        // The complete line runs; the cut one waits for the rest of it.
        QTRY_COMPARE(t->rawdatain().text(), u"101,7"_qs);
        // Local lines wait with it: the pump and its watchdog are held.
        t->pump().Timer3->stop();
        t->pump().Timer4->stop();
        t->rawdatain().prepend(u"!AAAA\r"_qs);
        t->rawdatain().appendLines(u"!BBBB\r"_qs);
        QCOMPARE(t->rawdatain().text(), u"!AAAA\r!BBBB\r101,7"_qs);

        if (end == u"close")
            board.close();
        else if (end == u"reset")
            board.reset();
        else
            t->link().mnuConnect_Click();
        QTRY_VERIFY(!connected(t));
        QCOMPARE(t.messageBoxes, boxes);
        QCOMPARE(t->rawdatain().text(), u"!AAAA\r!BBBB\r"_qs);
        QCOMPARE(t.errorLogLines(u"frmOptions sckClient_Close"_qs), 1);
        QVERIFY(t.readFile(t->errors().errorLogPath()).contains(" >>> Incomplete line dropped: 101,7\r\n"));

        // Connected again (the pump runs again with the connect).
        t->link().mnuConnect_Click();
        QVERIFY(connected(t));
        const QString dataLog = t->logs().dataLogPath();
        QTRY_VERIFY(t->rawdatain().isEmpty() && t.readFile(dataLog).contains("5,6"));
        QCOMPARE(t.readFile(dataLog), QByteArray("0.000, ,100,7,7\r\n0.000, ,5,6\r\n"));
        // Channel 1 plotted at 7, then 6: never at 75.
        const ChannelStats& stats = t->plot().stats;
        QCOMPARE(stats.ChanValue[0].value_or(-1), 5.0);
        QCOMPARE(stats.ChanValue[1].value_or(-1), 6.0);
        QCOMPARE(stats.ChanMax[1].value_or(-1), 7.0);
        QCOMPARE(t.unknownKeywordsRun(), (QStringList{u"AAAA"_qs, u"BBBB"_qs}));
    }

    // Binary records of three bytes and their checksum byte: the board sends a record and the
    // start of the next, and the connection ends; connected again, the board sends two records.
    // The cut record is dropped with an error-log line, and the new connection's records are
    // framed from their first byte: every record runs, no checksum fails.
    void cutRecordNotGluedToTheNextConnection_data()
    {
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("boxes");
        QTest::newRow("the board closes") << "close" << QStringList{u"TCP Connection Closed"_qs};
        QTest::newRow("the board resets") << "reset" << QStringList{u"TCP Connection Closed"_qs};
        QTest::newRow("the user disconnects") << "user" << QStringList{};
        QTest::newRow("a socket error, then a send connects again")
            << "error" << QStringList{u"The TCP Connection closed on an errror."_qs};
    }
    void cutRecordNotGluedToTheNextConnection()
    {
        QFETCH(QString, end);
        QFETCH(QStringList, boxes);
        ReconnectingBoard board({QByteArray("\x01\x02\x03\x06\x04\x05"), QByteArray("\x0a\x0b\x0c\x21\x14\x15\x16\x3f")});
        PlotFixture t;
        SetupDocFolder(t->state(), t->paths());
        t->mainWindow().tbToolBar->setValue(QStringLiteral("TimeStamp"), 0);
        t.check(QStringLiteral("mnuSavDat"));
        t.check(QStringLiteral("mnuUseBinary"));
        t->link().records().lenBinary = 3;
        tcpOptions(t, board.port(), QString());
        t->link().mnuConnect_Click();
        QVERIFY(connected(t));
        const QString dataLog = t->logs().dataLogPath();
        QTRY_VERIFY(t->rawdatain().isEmpty() && t.readFile(dataLog).contains("1,2,3"));
        QTRY_COMPARE(t->link().records().oldData.size(), 2);

        if (end == u"close")
            board.close();
        else if (end == u"reset")
            board.reset();
        else if (end == u"user")
            t->link().mnuConnect_Click();
        else
            t->link().tcp().sckclient_Error();
        QTRY_VERIFY(t->link().tcp().State() == 0);
        QCOMPARE(t.messageBoxes, boxes);
        QCOMPARE(t.errorLogLines(u"frmOptions sckClient_Close"_qs), 1);
        QVERIFY(t.readFile(t->errors().errorLogPath()).contains(" >>> Incomplete record dropped: 4,5\r\n"));

        if (connected(t)) {
            QString s = QStringLiteral("HI");
            t->link().sendata(s);
        } else {
            t->link().mnuConnect_Click();
        }
        QCOMPARE(board.connections, 2);
        QTRY_VERIFY(t->rawdatain().isEmpty() && t.readFile(dataLog).contains("20,21,22"));
        QCOMPARE(t.readFile(dataLog), QByteArray("0.000, ,1,2,3\r\n0.000, ,10,11,12\r\n0.000, ,20,21,22\r\n"));
        QCOMPARE(t.logLines(), QStringList{});  // no checksum error
        QCOMPARE(t.errorLogLines(u"frmOptions sckClient_Close"_qs), 1);
    }

    // A board sets a record length of 1E+9 and binary input, then streams 16 MB of bytes: the
    // program holds none of them, its memory stays where it was, the close is quick, and each
    // error-log entry is one short line (the refusal, and what it dropped with its count).
    void boardsHugeRecordLengthHoldsNothing()
    {
        ReconnectingBoard board({QByteArray("!NUMB 1000000000\r!USEB ON\r")});
        TestApp t;
        tcpOptions(t, board.port(), QString());
        t->link().mnuConnect_Click();
        QVERIFY(connected(t));
        BinaryRecords& records = t->link().records();
        QTRY_VERIFY(t->mainWindow().isChecked(QStringLiteral("mnuUseBinary")) && records.lenBinary == 1e9);
        QByteArray chunk(64 * 1024, Qt::Uninitialized);
        for (qsizetype i = 0; i < chunk.size(); ++i)
            chunk[i] = char(i * 7 % 256);
        const qint64 stream = 256 * chunk.size();
        const qint64 heapBefore = tw::test::heapInUse();
        for (int i = 0; i < 256; ++i) {
            board.peer->write(chunk);
            // The board's own buffer stays small: it writes as the program reads.
            QTRY_VERIFY_WITH_TIMEOUT(board.peer->bytesToWrite() == 0, 30000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(records.refused.bytes(), stream, 30000);
        const qint64 heapAfter = tw::test::heapInUse();
        qInfo("heap: %lld bytes more after %lld bytes of records refused", heapAfter - heapBefore, stream);
        if (heapBefore >= 0)
            QVERIFY2(heapAfter - heapBefore < 4 * 1024 * 1024,
                     qPrintable(QString::number(heapAfter - heapBefore) + u" bytes more"_qs));
        QVERIFY(t->rawdatain().isEmpty());
        QVERIFY(records.oldData.isEmpty());
        QElapsedTimer closing;
        closing.start();
        t->link().mnuConnect_Click();
        QVERIFY(closing.elapsed() < 5000);
        QVERIFY(!connected(t));
        QCOMPARE(t.messageBoxes, QStringList{});  // the queue never overflowed
        QCOMPARE(t.errorLogEntries(u"frmOptions sckClient_DataArrival  "_qs),
                 QStringList{u"Record length 1000000000 refused: more bytes than the queue size (4096)"_qs});
        const QStringList told = t.errorLogEntries(u"frmOptions sckClient_Close"_qs);
        QCOMPARE(told.size(), 1);
        QVERIFY2(told.constFirst().startsWith(u"Refused record bytes dropped (16777216): 0,7,14,21,"_qs),
                 qPrintable(told.constFirst()));
        QVERIFY(told.constFirst().endsWith(u" more characters)"_qs));
        for (const QByteArray& line : t.readFile(t->errors().errorLogPath()).split('\n'))
            QVERIFY(line.size() < 200);
    }

    // A board sends "!SEND" lines, each answered with 1001 bytes. One that never reads its
    // socket: what waits to be sent never passes the bound by more than one answer, and past it
    // the link fails as a closed one does, without a box, telling how much was not sent. One
    // that reads takes every answer of as many lines and keeps the link.
    void boardThatNeverReadsEndsTheLink_data()
    {
        QTest::addColumn<bool>("reads");
        QTest::newRow("the board never reads") << false;
        QTest::newRow("the board reads") << true;
    }
    void boardThatNeverReadsEndsTheLink()
    {
        QFETCH(bool, reads);
        AnsweredBoard board(reads);
        TestApp t;
        t.setClockSeconds(36000);
        tcpOptions(t, board.port(), QStringLiteral("pw"));
        OptionsDialog::setValue(t->options().chkMicroEcho, 0);
        t->link().linkOptions().setQueueSizeText(QStringLiteral("1000000"));  // room for the board's bursts
        t->link().mnuConnect_Click();
        QVERIFY(connected(t));
        QTRY_VERIFY2_WITH_TIMEOUT(board.peer, "the board's end of the connection", 5000);
        const qint64 answer = 1001;
        QByteArray burst;
        for (int i = 0; i < 100; ++i)
            burst += "!SEND " + QByteArray(answer - 1, 'x') + '\r';
        // More than the bound and every buffer of the system between (a reader keeps up).
        const qint64 most = 64 * Link::kMostWaitingToSend;
        const qint64 readerTakes = 8 * Link::kMostWaitingToSend;
        qint64 answered = 0;
        const qint64 heapBefore = tw::test::heapInUse();
        QElapsedTimer clock;
        clock.start();
        while (connected(t) && answered < (reads ? readerTakes : most) && clock.elapsed() < 120000) {
            if (board.peer->bytesToWrite() == 0 && t->rawdatain().length() < burst.size()) {
                board.peer->write(burst);
                answered += 100 * answer;
            }
            QTest::qWait(1);
        }
        if (reads) {
            QTRY_VERIFY2_WITH_TIMEOUT(board.read == qint64(2) + answered, "every answer read by the board", 60000);
            QVERIFY(connected(t));
            QVERIFY(t.errorLogEntries(u"frmOptions TCPSend"_qs).isEmpty());
            return;
        }
        QVERIFY2(!connected(t), "the link failed before 64 MiB of answers or 120 s");
        const qint64 heapAfter = tw::test::heapInUse();
        qInfo("heap: %lld bytes more after %lld bytes of answers", heapAfter - heapBefore, answered);
        if (heapBefore >= 0)
            QVERIFY2(heapAfter - heapBefore < 16 * Link::kMostWaitingToSend,
                     qPrintable(QString::number(heapAfter - heapBefore) + u" bytes more"_qs));
        QCOMPARE(t->link().tcp().State(), 0);
        QCOMPARE(t->link().tcp().sckclient->bytesToWrite(), qint64(0));
        QCOMPARE(lamp(t), Link::Red);
        QCOMPARE(t->mainWindow().tbToolBar->value(QStringLiteral("Connect")), 0);
        QCOMPARE(t->options().lblStatus->text(), u"TCP Connection Closed"_qs);
        QCOMPARE(t.status(), u"10:00:00:Device not reading"_qs);
        QVERIFY(t.logLines().contains(u"Device not reading"_qs));
        QCOMPARE(t.messageBoxes, QStringList{});
        const QStringList told = t.errorLogEntries(u"frmOptions TCPSend"_qs);
        QCOMPARE(told.size(), 1);
        static const QRegularExpression form(QStringLiteral("^Device not reading: (\\d+) bytes not sent$"));
        const QRegularExpressionMatch m = form.match(told.constFirst());
        QVERIFY2(m.hasMatch(), qPrintable(told.constFirst()));
        const qint64 notSent = m.captured(1).toLongLong();
        QVERIFY2(notSent > Link::kMostWaitingToSend && notSent <= Link::kMostWaitingToSend + answer,
                 qPrintable(told.constFirst()));
    }

    // Once the program's event loop is told to quit (the close a stop signal runs inside a
    // pass), a wait for the peer ends at once instead of spinning to its end.
    void waitEndsWhenTheProgramEnds()
    {
        TestApp t;
        qint64 waited = -1;
        QTimer::singleShot(0, [&] {
            QCoreApplication::exit(0);
            QElapsedTimer e;
            e.start();
            t->link().tcp().SecPause(10);
            waited = e.elapsed();
        });
        QCoreApplication::exec();
        QVERIFY(waited >= 0);
        QVERIFY2(waited < 10000, QByteArray::number(waited).constData());
    }

    void secPauseHandlesEvents()
    {
        TestApp t;
        bool fired = false;
        QTimer::singleShot(10, [&] { fired = true; });
        QElapsedTimer e;
        e.start();
        t->link().tcp().SecPause(0.2);
        QVERIFY(fired);
        QVERIFY(e.elapsed() >= 200);
    }
};

QTEST_MAIN(TstTcpLink)
#include "tst_tcplink.moc"
