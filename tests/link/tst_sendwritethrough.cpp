// Before any byte goes to the board, the records the data log holds buffered are in its file:
// a board takes an answer as the word that the lines before it are kept. Each road that sends is
// taken with a record waiting, and the board reads the data log the moment the bytes reach it.

#include "LinkFixture.h"
#include "PtyPair.h"
#include "TestApp.h"
#include "core/Dialogs.h"
#include "core/Windows.h"
#include "files/Logs.h"
#include "link/ReceiveBuffer.h"
#include "objects/ObjectTable.h"
#include "objects/Objects.h"
#include "ui/LogWindow.h"
#include "ui/RequestDialogs.h"
#include "ui/options/OptionsDialog.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QtTest>
#include <optional>

using namespace tw;
using namespace tw::test;

namespace {

// The board's end of the link. Once armed, the first bytes that reach it have it read the data
// log's file as it stands at that moment.
struct Board {
    std::function<QByteArray()> readLog;
    bool armed = false;
    QByteArray received;
    std::optional<QByteArray> logAtArrival;

    void arrived(const QByteArray& bytes)
    {
        if (!armed)
            return;
        if (!logAtArrival)
            logAtArrival = readLog();
        received += bytes;
    }
};

// A pass that goes on (comment lines added whenever events run) until the board has the bytes,
// so that no end of a pass writes the log through before the board looks. Lines the road put in
// the buffer run first.
void passUntilArrival(TestApp& t, const Board& board)
{
    QString comments;
    for (int i = 0; i < 20000; ++i)
        comments += QStringLiteral("'\r");
    ReceiveBuffer& buf = t->rawdatain();
    buf.append(comments);
    QElapsedTimer held;
    held.start();
    QTimer topUp;
    QObject::connect(&topUp, &QTimer::timeout, [&] {
        if (!board.logAtArrival && buf.length() < comments.size() && held.elapsed() < 10000)
            buf.append(comments);
    });
    topUp.start(0);
    t.runPass();
}

}  // namespace

class TstSendWriteThrough : public QObject {
    Q_OBJECT
private slots:
    void recordsInTheFileBeforeAByteGoes_data();
    void recordsInTheFileBeforeAByteGoes();
};

void TstSendWriteThrough::recordsInTheFileBeforeAByteGoes_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<bool>("serial");
    QTest::addColumn<QByteArray>("sent");  // the link marks what it sends for the echo ("|Q|")
    QTest::newRow("!SEND, TCP") << u"!SEND"_qs << false << QByteArray("ack 5|Q|\r");
    QTest::newRow("!SEND, serial") << u"!SEND"_qs << true << QByteArray("ack 5|Q|\r");
    QTest::newRow("!SRAW, TCP") << u"!SRAW"_qs << false << QByteArray("raw|Q|");
    QTest::newRow("object code, TCP") << u"object code"_qs << false << QByteArray("go|Q|\r");
    QTest::newRow("request dialog, TCP") << u"request dialog"_qs << false << QByteArray("7|Q|\r");
    QTest::newRow("button bar, TCP") << u"button bar"_qs << false << QByteArray("bar|Q|\r");
    QTest::newRow("immediate line, TCP") << u"immediate line"_qs << false << QByteArray("typed\r");
    QTest::newRow("immediate line, serial") << u"immediate line"_qs << true << QByteArray("typed\r");
    QTest::newRow("TCP password") << u"password"_qs << false << QByteArray("secret");
}

void TstSendWriteThrough::recordsInTheFileBeforeAByteGoes()
{
    QFETCH(QString, road);
    QFETCH(bool, serial);
    QFETCH(QByteArray, sent);
    std::optional<PtyPair> pty;
    if (serial) {
        pty.emplace();
        if (!pty->ok())
            QSKIP("socat is needed for a pseudo-terminal pair");
    }
    TestApp t;
    SetupDocFolder(t->state(), t->paths());
    // A queue that the comment lines of the held pass never fill.
    t->options().txtBuffer->setText(u"100000000"_qs);
    Logs& logs = t->logs();
    Board board;
    board.readLog = [&] { return TestApp::readFile(logs.dataLogPath()); };
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost, 0));
    // The peer's first word ends the connect's wait for it: at once, or as the answer to the
    // password (which it reads first, before the program takes any line of it).
    const bool password = road == u"password";
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        QTcpSocket* peer = server.nextPendingConnection();
        if (!password)
            peer->write("Welcome\r");
        QObject::connect(peer, &QTcpSocket::readyRead, [&board, peer, password] {
            board.arrived(peer->readAll());
            if (password)
                peer->write("Welcome\r");
        });
    });
    if (serial) {
        QSerialPort& device = pty->device();
        QObject::connect(&device, &QSerialPort::readyRead, [&] { board.arrived(device.readAll()); });
        serialOptions(t, pty->programEnd());
    } else {
        tcpOptions(t, server.serverPort(), QString());
    }

    // The objects and buttons the roads use, made before any record waits.
    t.run(u"!POBJ oButton.Go=10,50\r!POBJ Go.C=!SEND go\r"_qs);
    OptionsDialog& o = t->options();
    o.MacButtonCode[7] = u"!SEND bar"_qs;
    const auto record = [&] {
        logs.writeDataRecord(u"1,2"_qs);
        QCOMPARE(board.readLog(), QByteArray());  // waiting
    };

    if (password) {
        // The record is taken as the connection is made (the password goes the moment it is),
        // after the connect's own wait wrote the log through: only the password's send can put
        // it in the file before the password goes.
        o.txtPassword->setText(u"secret"_qs);
        board.armed = true;
        QObject::connect(t->link().tcp().sckclient, &QTcpSocket::stateChanged, [&](QAbstractSocket::SocketState s) {
            if (s == QAbstractSocket::ConnectedState)
                record();
        });
        t->link().mnuConnect_Click();
        QVERIFY(connected(t));
    } else {
        t->link().mnuConnect_Click();
        QVERIFY(connected(t));
        t.drain();  // the peer's word
        board.armed = true;
        record();
        if (road == u"!SEND") {
            t.queue(u"!SEND ack 5\r"_qs);
        } else if (road == u"!SRAW") {
            t.queue(u"!SRAW raw\r"_qs);
        } else if (road == u"object code") {
            auto* button = qobject_cast<QPushButton*>(t->objects().table().record(1).widget());
            QVERIFY(button);
            button->click();
        } else if (road == u"request dialog") {
            // The user types the value and presses Send as the dialog shows.
            t->dialogs().setRequestScript([](QDialog& d) {
                auto& r = static_cast<RequestDialog&>(d);
                r.txtReqVal->setText(u"7"_qs);
                r.cmdSend->click();
            });
            t.queue(u"!REQD 5,0,Value\r"_qs);
        } else if (road == u"button bar") {
            o.cmdMacButton[7]->click();
        } else if (road == u"immediate line") {
            // "Terminal Mode": the typed line goes to the board.
            LogWindow& log = t->logWindow();
            log.optmicro->setChecked(true);
            log.txtImmediate->setLineText(u"typed"_qs);
            QTest::keyClick(log.txtImmediate, Qt::Key_Return);
        }
    }
    passUntilArrival(t, board);
    QVERIFY2(board.logAtArrival, "the board had nothing before the pass ended");
    QCOMPARE(board.received, sent);
    QCOMPARE(*board.logAtArrival, QByteArray("1,2\r\n"));
}

QTEST_MAIN(TstSendWriteThrough)
#include "tst_sendwritethrough.moc"
