#include "PtyPair.h"
#include "LinkFixture.h"
#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/TextNum.h"
#include "link/BinaryRecords.h"
#include "link/DeviceComm.h"
#include "link/Link.h"
#include "ui/options/OptionsDialog.h"
#include "link/ReceivePump.h"
#include "link/SerialLink.h"
#include "plot/Plot.h"
#include "ui/LogWindow.h"
#include "ui/Toolbar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace tw;
using tw::test::PtyPair;
using tw::test::TestApp;

using namespace tw::test;

namespace {

// Connects with the pump and its watchdog held, so that the receive buffer keeps what comes.
void connectWithPumpHeld(TestApp& t)
{
    t->link().mnuConnect_Click();
    t->pump().Timer3->stop();
    t->pump().Timer4->stop();
}

// Sends bytes from the board's end until the receive buffer reads `buffer` (receive events are
// armed again while the bytes come).
void receiveInBuffer(TestApp& t, PtyPair& pty, const QByteArray& bytes, const QString& buffer)
{
    pty.write(bytes);
    QTRY_VERIFY((t->deviceComm().setRThreshold(1), t->rawdatain().text() == buffer));
}

}  // namespace

class TstSerialLink : public QObject {
    Q_OBJECT
private slots:
    void portFromBoxText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("path");
        QTest::newRow("COM and blank") << "COM 12" << 12 << "";
        QTest::newRow("lower case, no blank") << "com12" << 12 << "";
        QTest::newRow("bare number") << "3" << 3 << "";
        QTest::newRow("number with the separator blank") << " 3" << 3 << "";
        QTest::newRow("COM alone") << "COM" << 0 << "";
        QTest::newRow("device path") << "/dev/ttyUSB0" << 1 << "/dev/ttyUSB0";
        QTest::newRow("pseudo-terminal link") << " /tmp/x/a " << 1 << "/tmp/x/a";
    }
    void portFromBoxText()
    {
        QFETCH(QString, text);
        QFETCH(int, port);
        QFETCH(QString, path);
        DeviceComm comm;
        SerialLink::setPort(comm, text);
        QCOMPARE(comm.portPath(), path);
        if (path.isEmpty())
            QCOMPARE(comm.CommPort(), port);
        else
            QCOMPARE(comm.portLocation(), path);
    }

    // A port that cannot be set up or opened: the message, the two object lines in front of
    // the buffer, and the link left disconnected.
    void failedOpen_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("bits");
        QTest::newRow("no such port number") << "COM 99" << "8";
        QTest::newRow("no such device") << "/nonexistent/tracewell-port" << "8";
        QTest::newRow("data bits the port cannot take") << "COM 99" << "4";
    }
    void failedOpen()
    {
        QFETCH(QString, port);
        QFETCH(QString, bits);
        TestApp t;
        serialOptions(t, port, bits);
        t->rawdatain().setText(QStringLiteral("1,2\r"));
        t->link().mnuConnect_Click();
        QCOMPARE(t.messageBoxes, QStringList{u"Port number not available. Please check your setting."_qs});
        QCOMPARE(t.errorLogLines(u"frmmain.mnuConnect_Click"_qs), 1);  // the failure is logged once
        QVERIFY(!connected(t));
        QCOMPARE(lampColour(t, Shell::Lamp::Connected), Link::Red);
        QCOMPARE(connectButton(t), 0);
        QVERIFY(!t->deviceComm().PortOpen());
        // The buffer was emptied just before the port was to open.
        QCOMPARE(t->rawdatain().text(), u"\r!O objComm=1\r!O objComm=0\r\r\n"_qs);
    }

    // The menu item and the toolbar button run the same toggle.
    void menuAndToolbarRunTheToggle()
    {
        TestApp t;
        serialOptions(t, QStringLiteral("COM 99"));
        QAction* item = t->mainWindow().menuItem(QStringLiteral("mnuConnect"));
        QVERIFY(item->isEnabled());
        item->trigger();
        QCOMPARE(t.messageBoxes.size(), 1);
        QVERIFY(!connected(t));
        QAction* button = t->mainWindow().tbToolBar->button(QStringLiteral("Connect"));
        QVERIFY(button->isEnabled());
        button->trigger();
        QCOMPARE(t.messageBoxes.size(), 2);
        QCOMPARE(connectButton(t), 0);
    }

    // The user dropping the port list down (a click on the box, F4, Alt+Down) rebuilds the list
    // from the system's ports; other keys leave the list as it is.
    void portListDropDown_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("rebuilt");
        QTest::newRow("click") << int(QEvent::MouseButtonPress) << 0 << 0 << true;
        QTest::newRow("F4") << int(QEvent::KeyPress) << int(Qt::Key_F4) << 0 << true;
        QTest::newRow("Alt+Down") << int(QEvent::KeyPress) << int(Qt::Key_Down) << int(Qt::AltModifier) << true;
        QTest::newRow("Down alone") << int(QEvent::KeyPress) << int(Qt::Key_Down) << 0 << false;
        QTest::newRow("F4 released") << int(QEvent::KeyRelease) << int(Qt::Key_F4) << 0 << false;
    }
    void portListDropDown()
    {
        QFETCH(int, type);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, rebuilt);
        TestApp t;
        QComboBox* box = t->options().cboCom;
        box->addItem(QStringLiteral("marker"));
        if (type == QEvent::MouseButtonPress) {
            const QPointF at(2, 2);
            QMouseEvent e(QEvent::MouseButtonPress, at, box->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(box, &e);
        } else {
            QKeyEvent e(QEvent::Type(type), key, Qt::KeyboardModifiers(modifiers));
            QCoreApplication::sendEvent(box, &e);
        }
        box->hidePopup();
        QCOMPARE(box->findText(QStringLiteral("marker")) < 0, rebuilt);
    }

    void connectReceiveDisconnect()
    {
        PtyPair pty;
        if (!pty.ok())
            QSKIP("socat is needed for a pseudo-terminal pair");
        TestApp t;
        serialOptions(t, pty.programEnd());
        OptionsDialog::setValue(t->options().chkDTR, 1);
        t->state().bracecheck = true;
        t->rawdatain().setText(QStringLiteral("old"));
        t->link().mnuConnect_Click();
        QVERIFY(t.messageBoxes.isEmpty());
        QVERIFY(connected(t));
        QVERIFY(t->deviceComm().PortOpen());
        QCOMPARE(t->deviceComm().Settings(), u"9600,N,8,1"_qs);
        QVERIFY(t->deviceComm().DTREnable());
        QCOMPARE(lampColour(t, Shell::Lamp::Connected), Link::Green);
        QCOMPARE(connectButton(t), 1);
        QVERIFY(!t->state().bracecheck);
        QVERIFY(t->pump().Timer3->isActive());
        QVERIFY(t->rawdatain().isEmpty());

        // Device text is appended as single-byte characters, split lines joined. The pump and its
        // watchdog are held: the watchdog would start the pump as soon as text waits.
        t->pump().Timer3->stop();
        t->pump().Timer4->stop();
        t->deviceComm().setRThreshold(1);
        pty.write("10,2");
        QTRY_COMPARE(t->rawdatain().text(), u"10,2"_qs);
        QCOMPARE(lampColour(t, Shell::Lamp::Receive), Link::Red);
        QTRY_COMPARE(lampColour(t, Shell::Lamp::Receive), Link::Green);  // the lamp timer turns it back
        QVERIFY(!t->link().tmrRX->isActive());
        t->deviceComm().setRThreshold(1);
        pty.write("0,30\r\xe9\r");
        QTRY_COMPARE(t->rawdatain().text(), u"10,20,30\r\u00e9\r"_qs);

        t->link().mnuConnect_Click();
        QVERIFY(!connected(t));
        QVERIFY(!t->deviceComm().PortOpen());
        QVERIFY(!t->deviceComm().DTREnable());
        QCOMPARE(lampColour(t, Shell::Lamp::Connected), Link::Red);
        QCOMPARE(connectButton(t), 0);
    }

    // The port closed with a line cut short at the buffer's end: that line is dropped with an
    // error-log line, so that nothing queued later joins it; a local line waiting stays.
    void disconnectDropsTheCutLine()
    {
        PtyPair pty;
        if (!pty.ok())
            QSKIP("socat is needed for a pseudo-terminal pair");
        TestApp t;
        serialOptions(t, pty.programEnd());
        t->link().mnuConnect_Click();
        QVERIFY(connected(t));
        t->pump().Timer3->stop();
        t->pump().Timer4->stop();
        t->deviceComm().setRThreshold(1);
        // A board ending its lines with CR LF, with a stray LF in the line it leaves unfinished
        // (the interpreter deletes LFs; the error log's entry stays one line).
        pty.write("100,7,7\r\n10\n1,7");
        QTRY_COMPARE(t->rawdatain().text(), u"100,7,7\r\n10\n1,7"_qs);
        t->rawdatain().prepend(u"!AAAA\r"_qs);
        t->link().mnuConnect_Click();
        QVERIFY(!connected(t));
        QCOMPARE(t->rawdatain().text(), u"!AAAA\r100,7,7\r\n"_qs);
        QCOMPARE(t.errorLogLines(u"frmmain.mnuConnect_Click"_qs), 1);
        QVERIFY(t.readFile(t->errors().errorLogPath()).contains(" >>> Incomplete line dropped: 101,7\r\n"));
    }

    // The port's device goes away (socat killed, as a USB adapter is pulled): the link closes as
    // it does when a TCP peer closes, with one error-log line under the serial event's name and
    // the cut line or record dropped and told; a port error of a device still there leaves it
    // open. Once the device is back at its path, a connect opens it and its input comes.
    void vanishedDeviceClosesTheLink_data()
    {
        QTest::addColumn<bool>("binary");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("dropped");
        QTest::newRow("text") << false << QByteArray("1,2\r3,") << "Incomplete line dropped: 3,";
        QTest::newRow("binary records") << true << QByteArray("\x01\x02\x03\x04\x05") << "Incomplete record dropped: 4,5";
    }
    void vanishedDeviceClosesTheLink()
    {
        QFETCH(bool, binary);
        QFETCH(QByteArray, sent);
        QFETCH(QString, dropped);
        PtyPair pty;
        if (!pty.ok())
            QSKIP("socat is needed for a pseudo-terminal pair");
        TestApp t;
        t.setClockSeconds(36000);
        serialOptions(t, pty.programEnd());
        t.check(QStringLiteral("mnuUseBinary"), binary);
        t->link().records().lenBinary = 3;
        // The buffer is read here, not by the interpreter.
        auto connectHeld = [&] { connectWithPumpHeld(t); };
        auto receive = [&](const QByteArray& bytes, const QString& buffer) { receiveInBuffer(t, pty, bytes, buffer); };
        connectHeld();
        QVERIFY(connected(t));
        receive(sent, binary ? u"1,2,3\r"_qs : u"1,2\r3,"_qs);
        QTRY_VERIFY((t->deviceComm().setRThreshold(1), t->deviceComm().InBufferCount() == 0
                                                           && t->link().records().oldData.size() == (binary ? 2 : 0)));
        // A pseudo-terminal refuses the modem lines: an error of a port whose device is there.
        t->deviceComm().setDTREnable(true);
        t->deviceComm().setRTSEnable(true);
        QCoreApplication::processEvents();
        QVERIFY(connected(t));

        pty.kill();
        QTRY_VERIFY(!connected(t));
        QVERIFY(!t->deviceComm().PortOpen());
        QCOMPARE(lampColour(t, Shell::Lamp::Connected), Link::Red);
        QCOMPARE(connectButton(t), 0);
        QCOMPARE(t.status(), u"10:00:00:Device unavailable"_qs);
        QCOMPARE(t.logLines(), QStringList{u"Device unavailable"_qs});
        const QByteArray errors = t.readFile(t->errors().errorLogPath());
        QCOMPARE(errors, "10:00:00  frmmain.DeviceComm_OnComm >>> Device unavailable\r\n10:00:00  "
                         "frmmain.DeviceComm_OnComm >>> " + dropped.toLatin1() + "\r\n");
        QVERIFY(!t->rawdatain().text().contains(u"3,"_qs));
        QVERIFY(t.messageBoxes.isEmpty());
        // Nothing more comes of the port that went.
        QCoreApplication::processEvents();
        QCOMPARE(t.readFile(t->errors().errorLogPath()), errors);

        QVERIFY(pty.start());
        connectHeld();
        QVERIFY(connected(t));
        QCOMPARE(lampColour(t, Shell::Lamp::Connected), Link::Green);
        QCOMPARE(connectButton(t), 1);
        receive(binary ? QByteArray("\x0a\x0b\x0c") : QByteArray("10,11\r"), binary ? u"10,11,12\r"_qs : u"10,11\r"_qs);
        QCOMPARE(t.readFile(t->errors().errorLogPath()), errors);
        // The new port's going is noticed too.
        pty.kill();
        QTRY_VERIFY(!connected(t));
        QCOMPARE(t.readFile(t->errors().errorLogPath()).count(">>> Device unavailable\r\n"), 2);
    }

    // Binary records of three bytes: the board sends a record and the start of the next, the
    // port closes and opens again, and the board sends two records. The cut record is dropped
    // with an error-log line; the new connection's records are framed from their first byte.
    void cutRecordNotGluedToTheNextConnection_data()
    {
        QTest::addColumn<QString>("close");
        QTest::addColumn<bool>("checksum");
        QTest::newRow("the user disconnects") << "user" << false;
        QTest::newRow("the user disconnects, checksum") << "user" << true;
        QTest::newRow("the board reconnects") << "reconnect" << false;
        QTest::newRow("the port list is dropped down, checksum") << "port list" << true;
        QTest::newRow("TCP is chosen") << "tcp" << false;
    }
    void cutRecordNotGluedToTheNextConnection()
    {
        QFETCH(QString, close);
        QFETCH(bool, checksum);
        PtyPair pty;
        if (!pty.ok())
            QSKIP("socat is needed for a pseudo-terminal pair");
        TestApp t;
        serialOptions(t, pty.programEnd());
        t.check(QStringLiteral("mnuUseBinary"));
        t.check(QStringLiteral("mnuUseChecksum"), checksum);
        t->link().records().lenBinary = 3;
        // The buffer is read here, not by the interpreter.
        auto connectHeld = [&] { connectWithPumpHeld(t); };
        auto receive = [&](const QByteArray& bytes, const QString& buffer) { receiveInBuffer(t, pty, bytes, buffer); };
        connectHeld();
        QVERIFY(connected(t));
        receive(checksum ? QByteArray("\x01\x02\x03\x06\x04\x05") : QByteArray("\x01\x02\x03\x04\x05"), u"1,2,3\r"_qs);
        // The cut record's bytes have come too.
        QTRY_VERIFY((t->deviceComm().setRThreshold(1), t->deviceComm().InBufferCount() == 0
                                                           && t->link().records().oldData.size() == 2));

        if (close == u"user") {
            t->link().mnuConnect_Click();
            QVERIFY(!connected(t));
            connectHeld();
        } else if (close == u"reconnect") {
            t->rawdatain().prepend(u"!CONN ON\r"_qs);
            t.runPass();
            t->pump().Timer3->stop();
            t->pump().Timer4->stop();
        } else if (close == u"port list") {
            // F4 on the port box drops its list down.
            QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
            QCoreApplication::sendEvent(t->options().cboCom, &f4);
            t->options().cboCom->hidePopup();
            QVERIFY(!connected(t));
            serialOptions(t, pty.programEnd());
            connectHeld();
        } else {
            t->options().optTCP->setChecked(true);
            QVERIFY(!connected(t));
            t->options().optSer->setChecked(true);
            connectHeld();
        }
        QVERIFY(connected(t));
        QVERIFY(t->rawdatain().isEmpty());  // the serial connect empties the buffer
        QCOMPARE(t.errorLogLines(u"frmmain.mnuConnect_Click"_qs), 1);
        QVERIFY(t.readFile(t->errors().errorLogPath()).contains(" >>> Incomplete record dropped: 4,5\r\n"));

        receive(checksum ? QByteArray("\x0a\x0b\x0c\x21\x14\x15\x16\x3f") : QByteArray("\x0a\x0b\x0c\x14\x15\x16"),
                u"10,11,12\r20,21,22\r"_qs);
        QVERIFY(t.logLines().isEmpty());  // no checksum error
        QCOMPARE(t.errorLogLines(u"frmmain.mnuConnect_Click"_qs), 1);
    }

    // Connect settings: RTS/CTS and "RTS Always on".
    void handshakeSettings_data()
    {
        QTest::addColumn<int>("rtsCts");
        QTest::addColumn<int>("rtsOn");
        QTest::addColumn<int>("handshaking");
        QTest::addColumn<bool>("rts");
        QTest::newRow("none") << 0 << 0 << 0 << false;
        QTest::newRow("RTS always on") << 0 << 1 << 0 << true;
        QTest::newRow("RTS/CTS") << 1 << 0 << 2 << true;
    }
    void handshakeSettings()
    {
        QFETCH(int, rtsCts);
        QFETCH(int, rtsOn);
        QFETCH(int, handshaking);
        QFETCH(bool, rts);
        PtyPair pty;
        if (!pty.ok())
            QSKIP("socat is needed for a pseudo-terminal pair");
        TestApp t;
        serialOptions(t, pty.programEnd());
        OptionsDialog::setValue(t->options().chkRts, rtsCts);
        OptionsDialog::setValue(t->options().chkRTS_ON, rtsOn);
        t->link().mnuConnect_Click();
        QVERIFY(connected(t));
        QCOMPARE(t->deviceComm().Handshaking(), handshaking);
        QCOMPARE(t->deviceComm().RTSEnable(), rts);
    }

    // RTS hold at the end of a line under RTS/CTS, unless "RTS Always on".
    void rtsHold_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("rtsOn");
        QTest::addColumn<bool>("rts");
        QTest::newRow("line ends in CR") << QByteArray("1,2\r") << 0 << false;
        QTest::newRow("line ends in LF") << QByteArray("1,2\n") << 0 << false;
        QTest::newRow("inside a line") << QByteArray("1,2") << 0 << true;
        QTest::newRow("RTS always on") << QByteArray("1,2\r") << 1 << true;
    }
    void rtsHold()
    {
        QFETCH(QByteArray, input);
        QFETCH(int, rtsOn);
        QFETCH(bool, rts);
        TestApp t;
        DeviceComm& comm = t->deviceComm();
        OptionsDialog::setValue(t->options().chkRTS_ON, rtsOn);
        comm.setHandshaking(2);
        comm.setRTSEnable(true);
        comm.setRThreshold(1);
        comm.received(input);
        comm.raiseEvent(DeviceComm::comEvReceive);
        QCOMPARE(t->rawdatain().text(), fromBytes(input));
        QCOMPARE(comm.RTSEnable(), rts);
        QCOMPARE(comm.RThreshold(), 0);
    }

    // Line errors (raised as the control would; a pseudo-terminal has none): the waiting
    // input is dropped, the link stays open.
    void lineErrors_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("log");
        QTest::addColumn<QString>("status");
        QTest::newRow("framing") << 1004 << "Data Framing error" << "10:00:00:Framing Error, Data Discarded";
        QTest::newRow("overrun") << 1006 << "Port overrun error" << "10:00:00:Port Overrun";
        QTest::newRow("parity") << 1009 << "Parity Error" << "10:00:00:Parity Error, Data Discarded";
        QTest::newRow("break: nothing") << 1001 << "" << "Status";
        QTest::newRow("CTS change: nothing") << 3 << "" << "Status";
    }
    void lineErrors()
    {
        QFETCH(int, code);
        QFETCH(QString, log);
        QFETCH(QString, status);
        PtyPair pty;
        if (!pty.ok())
            QSKIP("socat is needed for a pseudo-terminal pair");
        TestApp t;
        t.setClockSeconds(36000);
        serialOptions(t, pty.programEnd());
        t->link().mnuConnect_Click();
        QVERIFY(connected(t));
        t->plot().time.realTimeBase = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5));
        t->deviceComm().received("garbled");
        t->deviceComm().raiseEvent(code);
        QCOMPARE(t.logLines(), log.isEmpty() ? QStringList() : QStringList{log});
        QCOMPARE(t.status(), status);
        QCOMPARE(t->deviceComm().InBufferCount(), log.isEmpty() ? 7 : 0);
        QVERIFY(t->rawdatain().isEmpty());
        QVERIFY(connected(t));
        QVERIFY(t->deviceComm().PortOpen());
        QCOMPARE(t->plot().time.plotStartStamp, t->plot().time.realTimeBase);  // for every event
    }

    // The whole road: a device line through the port, the pump and the interpreter.
    void endToEnd()
    {
        PtyPair pty;
        if (!pty.ok())
            QSKIP("socat is needed for a pseudo-terminal pair");
        TestApp t;
        t.startAndTick();
        serialOptions(t, pty.programEnd());
        t.check(QStringLiteral("mnuPlotData"));
        t->logWindow().chkRaw->setChecked(true);
        t->link().mnuConnect_Click();
        QVERIFY(connected(t));
        QVERIFY(t->pump().Timer3->isActive());
        pty.write("10,20,30\r");
        QTRY_VERIFY(t.logLines().contains(u"10,20,30\r"_qs));
        QTRY_VERIFY(t->rawdatain().isEmpty());
        QCOMPARE(t->deviceComm().RThreshold(), 1);
    }

    // Lines a board sent before the connect wait in the system's buffer for the port; the
    // connect discards them, so that only what comes after it is logged and plotted, however
    // the connect is asked for and whatever the flow control.
    void connectDiscardsWaitingInput_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("rtsCts");
        QTest::newRow("the menu") << "menu" << 0;
        QTest::newRow("the menu, RTS/CTS") << "menu" << 1;
        QTest::newRow("a CONN line") << "CONN" << 0;
    }
    void connectDiscardsWaitingInput()
    {
        QFETCH(QString, how);
        QFETCH(int, rtsCts);
        PtyPair pty;
        if (!pty.ok())
            QSKIP("socat is needed for a pseudo-terminal pair");
        TestApp t;
        t.startAndTick();
        serialOptions(t, pty.programEnd());
        OptionsDialog::setValue(t->options().chkRts, rtsCts);
        t->mainWindow().menuItem(QStringLiteral("mnuPlotData"))->trigger();  // plotting on, as the user turns it on
        t->logWindow().chkAnalog->setChecked(true);
        QByteArray old;
        for (int i = 1; i <= 300; ++i)
            old += QByteArray::number(i) + ',' + QByteArray::number(i % 7) + '\r';
        pty.write(old);
        QTRY_VERIFY2_WITH_TIMEOUT(pty.waitingAtProgramEnd() == old.size(),
                                  "the board's old lines waiting at the program's end", 5000);

        if (how == u"menu") {
            t->link().mnuConnect_Click();
        } else {
            t.queue(QStringLiteral("!CONN ON\r"));
            QTRY_VERIFY2_WITH_TIMEOUT(connected(t), "the CONN line run by the pump", 5000);
        }
        QVERIFY(connected(t));
        QVERIFY(t.messageBoxes.isEmpty());

        const QStringList fresh{u"1001,1\r"_qs, u"1002,2\r"_qs, u"1003,3\r"_qs};
        pty.write(fresh.join(QString()).toLatin1());
        QTRY_VERIFY2_WITH_TIMEOUT(t.logLines().contains(fresh.last()) && t->rawdatain().isEmpty(),
                                  "the lines sent after the connect taken by the pump", 5000);
        QCOMPARE(t.logLines(), fresh);
        // Their values alone are plotted (the first channel's points read here).
        QStringList plotted;
        for (int k = 0; k < t->plot().data.DatPointer; ++k)
            if (t->plot().data.ptFlag.at(size_t(k)).value() == u"A0")
                plotted << t->plot().data.ptText.at(size_t(k)).value().trimmed();
        QCOMPARE(plotted, (QStringList{u"1001"_qs, u"1002"_qs, u"1003"_qs}));
    }

    // Sending: the forms that reach the device.
    void sending_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("binary");
        QTest::addColumn<bool>("echo");
        QTest::addColumn<bool>("raw");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QString>("callerText");
        QTest::newRow("text, echo") << "HI" << false << true << false << QByteArray("HI|Q|\r") << "HI|Q|";
        QTest::newRow("text, no echo") << "HI" << false << false << false << QByteArray("HI\r") << "HI";
        QTest::newRow("binary number") << "65" << true << false << false << QByteArray("A") << "A";
        QTest::newRow("binary number rounded") << "200.4" << true << false << false << QByteArray("\xc8") << u"\u00c8"_qs;
        QTest::newRow("binary character code") << "A" << true << false << false << QByteArray("65") << "65";
        QTest::newRow("binary, echo") << "66" << true << true << false << QByteArray("B|Q|") << "B|Q|";
        QTest::newRow("binary zero") << "0" << true << false << false << QByteArray(1, '\0') << QString(QChar(0));
        QTest::newRow("raw") << "AT" << false << false << true << QByteArray("AT") << "AT";
        QTest::newRow("raw, echo, empty") << "" << false << true << true << QByteArray("|Q|") << "|Q|";
        QTest::newRow("raw in binary mode") << "65" << true << false << true << QByteArray("65") << "65";
    }
    void sending()
    {
        QFETCH(QString, text);
        QFETCH(bool, binary);
        QFETCH(bool, echo);
        QFETCH(bool, raw);
        QFETCH(QByteArray, sent);
        QFETCH(QString, callerText);
        PtyPair pty;
        if (!pty.ok())
            QSKIP("socat is needed for a pseudo-terminal pair");
        TestApp t;
        serialOptions(t, pty.programEnd());
        t->link().mnuConnect_Click();
        QVERIFY(connected(t));
        t.check(QStringLiteral("mnuUseBinary"), binary);
        OptionsDialog::setValue(t->options().chkMicroEcho, echo ? 1 : 0);
        QString s = text;
        if (raw)
            t->link().sendataR(s);
        else
            t->link().sendata(s);
        QCOMPARE(s, callerText);
        QCOMPARE(pty.readAll(1000, sent.size()), sent);
        QCOMPARE(lampColour(t, Shell::Lamp::Send), Link::Red);
        QVERIFY(t->link().tmrTX->isActive());
    }

    // Nothing reads the board's end (as nothing leaves a port whose device holds its flow
    // control): what is sent waits with the program, never more than the bound and one send,
    // and past the bound the link fails as a vanished device's does, telling how much was not
    // sent.
    void deviceNotReadingEndsTheLink_data()
    {
        QTest::addColumn<bool>("raw");
        QTest::newRow("lines") << false;
        QTest::newRow("raw text") << true;
    }
    void deviceNotReadingEndsTheLink()
    {
        QFETCH(bool, raw);
        PtyPair pty;
        if (!pty.ok())
            QSKIP("socat is needed for a pseudo-terminal pair");
        pty.device().close();  // socat keeps the end open; nobody reads it
        TestApp t;
        t.setClockSeconds(36000);
        serialOptions(t, pty.programEnd());
        OptionsDialog::setValue(t->options().chkMicroEcho, 0);
        t->link().mnuConnect_Click();
        QVERIFY(connected(t));
        const QString text(1000, u'x');
        const qint64 each = raw ? 1000 : 1001;
        qint64 sent = 0;
        while (connected(t) && sent < 64 * Link::kMostWaitingToSend) {
            QString s = text;
            raw ? t->link().sendataR(s) : t->link().sendata(s);
            sent += each;
        }
        QVERIFY2(!connected(t), "the link failed before 64 MiB were sent");
        QVERIFY(!t->deviceComm().PortOpen());
        QCOMPARE(lampColour(t, Shell::Lamp::Connected), Link::Red);
        QCOMPARE(connectButton(t), 0);
        QCOMPARE(t.status(), u"10:00:00:Device not reading"_qs);
        QCOMPARE(t.logLines(), QStringList{u"Device not reading"_qs});
        QCOMPARE(t.messageBoxes, QStringList{});
        const QStringList told = t.errorLogEntries(u"frmmain.sendata"_qs);
        QCOMPARE(told.size(), 1);
        static const QRegularExpression form(QStringLiteral("^Device not reading: (\\d+) bytes not sent$"));
        const QRegularExpressionMatch m = form.match(told.constFirst());
        QVERIFY2(m.hasMatch(), qPrintable(told.constFirst()));
        const qint64 notSent = m.captured(1).toLongLong();
        QVERIFY2(notSent > Link::kMostWaitingToSend && notSent <= Link::kMostWaitingToSend + each,
                 qPrintable(told.constFirst()));
        // Sends after the failure go nowhere.
        QString s = text;
        t->link().sendata(s);
        QCOMPARE(t.errorLogEntries(u"frmmain.sendata"_qs), told);
    }

    void notConnectedSendsNothing()
    {
        PtyPair pty;
        if (!pty.ok())
            QSKIP("socat is needed for a pseudo-terminal pair");
        TestApp t;
        t->deviceComm().setPortPath(pty.programEnd());
        t->deviceComm().setPortOpen(true);  // open, but "Connected" is not ticked
        QString s = QStringLiteral("HI");
        t->link().sendata(s);
        t->link().sendataR(s);
        QCOMPARE(s, u"HI"_qs);
        QCOMPARE(pty.readAll(200), QByteArray());
        QCOMPARE(lampColour(t, Shell::Lamp::Send), Link::Green);
    }

    // Binary conversion of a number outside 0..255 fails towards the caller.
    void binaryOutOfRangeFails()
    {
        TestApp t;
        t.check(QStringLiteral("mnuConnect"));
        t.check(QStringLiteral("mnuUseBinary"));
        QString s = QStringLiteral("256");
        QVERIFY_THROWS_EXCEPTION(std::exception, t->link().sendata(s));
    }

    // The interpreter's overflow rule and "Stop plot on errors" reach the link.
    void interpreterReachesTheLink()
    {
        PtyPair pty;
        if (!pty.ok())
            QSKIP("socat is needed for a pseudo-terminal pair");
        TestApp t;
        serialOptions(t, pty.programEnd());
        t->link().mnuConnect_Click();
        QVERIFY(connected(t));
        t->options().txtBuffer->setText(QStringLiteral("10"));
        t.queue(QStringLiteral("!ZZZZ\r") + QString(30, u'1'));
        t.runPass();
        QVERIFY(!connected(t));
        QVERIFY(!t->deviceComm().PortOpen());
        QCOMPARE(connectButton(t), 0);
        QCOMPARE(lampColour(t, Shell::Lamp::Connected), Link::Red);
    }
};

QTEST_MAIN(TstSerialLink)
#include "tst_seriallink.moc"
