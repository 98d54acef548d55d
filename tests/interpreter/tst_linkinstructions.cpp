/*
 * Feeds link-setup instructions as macro text to a running program object and checks what they
 * leave in the options dialog, the menus, the comm device and the log. Text passed to the fixture
 * goes through the macro engine, so parsing and effect are tested together. Where a real
 * connection matters, a pseudo-terminal pair or a local gateway plays the other end. Each test
 * builds its own fixture, so no setting carries over from one to the next. Peers are declared
 * before the fixture and so outlive it when the test ends.
 */
#include "LineFixture.h"
#include "LinkFixture.h"
#include "PtyPair.h"
#include "app/MainWindow.h"
#include "link/BinaryRecords.h"
#include "link/DeviceComm.h"
#include "link/FieldSplit.h"
#include "link/Link.h"
#include "link/LinkOptions.h"
#include "ui/options/OptionsDialog.h"
#include "link/ReceivePump.h"
#include "core/SettingsStore.h"
#include "link/SerialLink.h"
#include "macro/MacroEngine.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QDir>
#include <QFile>
#include <QtTest>

using namespace tw;
using tw::test::LineFixture;

namespace {
struct Fixture : LineFixture {
    OptionsDialog& o() { return app().options(); }
    // Reads the boxes in the order of the fields of !PORT, so an expected list can be written like
    // the instruction itself: port, baud, bits, parity, stop bits, buffer, then DTR, RTS and
    // RTS_ON as 0 or 1.
    QStringList serialBoxes()
    {
        return {o().cboCom->currentText(), o().cboBaud->currentText(), o().cboBits->currentText(),
                o().cboParity->currentText(), o().cboStopBits->currentText(), o().txtBuffer->text(),
                QString::number(OptionsDialog::value(o().chkDTR)), QString::number(OptionsDialog::value(o().chkRts)),
                QString::number(OptionsDialog::value(o().chkRTS_ON))};
    }
};
}  // namespace

class TstLinkInstructions : public QObject {
    Q_OBJECT
private slots:
    void portSerial()
    {
        Fixture t;
        // Starts from the other link kind, so that the serial option found checked below can only
        // come from the instruction.
        t.o().optTCP->setChecked(true);
        t.run(u"!PORT 3,9600,8,N,1,4096,0,1,0\r"_qs);
        QVERIFY(t.o().optSer->isChecked());
        // Port, data bits and stop bits carry a leading blank in their boxes, baud and parity do
        // not: field "3" is compared as " 3", but "9600" as it was typed.
        QCOMPARE(t.serialBoxes(), (QStringList{u" 3"_qs, u"9600"_qs, u" 8"_qs, u"N"_qs, u" 1"_qs, u"4096"_qs,
                                               u"0"_qs, u"1"_qs, u"0"_qs}));
        // The buffer field must reach the link options as a number too, not just the text box.
        QCOMPARE(t->linkOptions().queueSize(), 4096.0);
        // Only the given field changes; lower case letters are upper-cased.
        t.run(u"!PORT ,19200,,e\r"_qs);
        // Traced for ",19200,,e": the empty first and third fields leave " 3" and " 8", the second
        // sets the baud, "e" becomes "E", and the fields after the last one given keep their
        // values.
        QCOMPARE(t.serialBoxes(), (QStringList{u" 3"_qs, u"19200"_qs, u" 8"_qs, u"E"_qs, u" 1"_qs, u"4096"_qs,
                                               u"0"_qs, u"1"_qs, u"0"_qs}));
        QVERIFY(t.logLines().isEmpty());
    }

    // The port field: a device path keeps its letters as given (file names are case-sensitive
    // here); a port number, with or without "COM", is upper-cased with the other fields.
    void portField_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("box");
        QTest::newRow("number") << "!PORT 3,9600,8,n,1" << " 3";
        QTest::newRow("COM in lower case") << "!PORT com3,9600,8,n,1" << " COM3";
        QTest::newRow("device path") << "!PORT /dev/ttyUSB0,9600,8,n,1" << " /dev/ttyUSB0";
        QTest::newRow("relative path") << "!PORT ./ttys_low,9600,8,n,1" << " ./ttys_low";
    }
    void portField()
    {
        QFETCH(QString, line);
        QFETCH(QString, box);
        Fixture t;
        // The rows leave out the carriage return that ends an instruction; it is added here.
        t.run(line + u'\r');
        QVERIFY(t.o().optSer->isChecked());
        QCOMPARE(t.o().cboCom->currentText(), box);
        // Every row gives the parity as "n", so this also shows that a path kept as typed does not
        // stop the upper-casing of the other fields.
        QCOMPARE(t.o().cboParity->currentText(), u"N"_qs);
    }

    // A start-up macro names a pseudo-terminal by its path, with lower-case letters, and
    // connects: the board's line reaches the program and the program's answer the board.
    void portDevicePathConnects()
    {
        tw::test::PtyPair pty;
        if (!pty.ok())
            QSKIP("socat is needed for a pseudo-terminal pair");
        // A precondition of the test: with no lower-case letter in the path, a port name wrongly
        // upper-cased would go unnoticed.
        QVERIFY2(pty.programEnd() != pty.programEnd().toUpper(), qPrintable(pty.programEnd()));
        Fixture t;
        OptionsDialog::setValue(t.o().chkMicroEcho, 0);
        t.run(u"!PORT "_qs + pty.programEnd() + u",9600,8,n,1\r!CONN ON\r"_qs);
        QVERIFY2(t.messageBoxes.isEmpty(), qPrintable(t.messageBoxes.join(u'|')));
        QVERIFY(tw::test::connected(t));
        QCOMPARE(t->deviceComm().portLocation(), pty.programEnd());
        pty.write("!SEND pong\r");
        QByteArray answer;
        // Each poll appends what has arrived and then compares the whole, because the answer may
        // come in pieces, such as "po" and then "ng\r". An additional byte would keep the
        // comparison false until the ten seconds run out. The inner parentheses keep the comma
        // expression a single macro argument.
        QTRY_VERIFY2_WITH_TIMEOUT((answer += pty.readAll(10, 0), answer == "pong\r"),
                                  qPrintable(u"the program's answer to the board, so far: "_qs + QString::fromLatin1(answer)),
                                  10000);
    }

    void portBadCheckValueIsReported()
    {
        Fixture t;
        // The seventh field, 5, is the one for DTR, where only 0 and 1 have a meaning: one log
        // line results and the box reads 0.
        t.run(u"!PORT 3,9600,8,N,1,4096,5\r"_qs);
        QCOMPARE(t.logLines().size(), 1);
        QCOMPARE(OptionsDialog::value(t.o().chkDTR), 0);
    }

    // The gateway's fields are stored as typed; the password stays out of the settings files.
    void portTcp()
    {
        Fixture t;
        // Taken first to show that the tcp form leaves the serial boxes alone.
        const QStringList before = t.serialBoxes();
        t.run(u"!PORT tcp,MyHost.local,9001,s3Cret\r"_qs);
        QVERIFY(t.o().optTCP->isChecked());
        // Mixed case in host and password shows that these fields escape the upper-casing done for
        // the serial ones.
        QCOMPARE(t.o().txtIP->text(), u"MyHost.local"_qs);
        QCOMPARE(t.o().txtPort->text(), u"9001"_qs);
        QCOMPARE(t.o().txtPassword->text(), u"s3Cret"_qs);
        QCOMPARE(t.serialBoxes(), before);
        // Comes before the scan, so that the files are read after the settings have been
        // synchronised.
        t->settings().sync();
        // Searches the whole tree under the test root, not one known settings file, so the
        // password is also noticed in a file nobody expected; the message then names that file.
        QDirIterator it(t.root(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString f = it.next();
            QVERIFY2(!tw::test::TestApp::readFile(f).contains("s3Cret"), qPrintable(f));
        }
    }

    // Changing the link kind while connected closes the link.
    void portKindChangeClosesLink()
    {
        tw::test::Gateway gw(tw::test::Gateway::Reply::Greeting);
        Fixture t;
        tw::test::tcpOptions(t, gw.port(), u""_qs);
        t->link().mnuConnect_Click();
        QVERIFY(tw::test::connected(t));
        // The port field alone is enough to select the serial kind. The link must be up
        // beforehand, or the check after this line would prove nothing.
        t.run(u"!PORT 3\r"_qs);
        QVERIFY(!tw::test::connected(t));
    }

    void conn()
    {
        tw::test::Gateway gw(tw::test::Gateway::Reply::Greeting);
        Fixture t;
        tw::test::tcpOptions(t, gw.port(), u""_qs);
        // OFF without a connection is accepted and leaves the link closed.
        t.run(u"!CONN OFF\r"_qs);
        QVERIFY(!tw::test::connected(t));
        t.run(u"!CONN ON\r"_qs);
        QVERIFY(tw::test::connected(t));
        // The gateway may take note of its peer only later, once events are handled, so this waits
        // instead of checking once.
        QTRY_VERIFY(gw.peer);
        // A QPointer turns null when its socket is destroyed. A plain pointer could match by
        // chance if the new socket were placed at the old address.
        QPointer<QTcpSocket> first = gw.peer;
        // ON while connected: closed and opened again (a new connection reaches the gateway).
        t.run(u"!CONN 1\r"_qs);
        QVERIFY(tw::test::connected(t));
        QTRY_VERIFY(gw.peer != first);
        t.run(u"!CONN OFF\r"_qs);
        QVERIFY(!tw::test::connected(t));
    }

    void switches()
    {
        Fixture t;
        MainWindow& w = t->mainWindow();
        DeviceComm& comm = t->deviceComm();
        t.run(u"!ECHO ON\r!SRTS ON\r!SDTR 1\r!USEB ON\r!CSUM ON\r"_qs);
        QCOMPARE(OptionsDialog::value(t.o().chkMicroEcho), 1);
        QVERIFY(comm.RTSEnable());
        QVERIFY(comm.DTREnable());
        // !USEB moves three things together: the menu mark, the input mode and the discarding of
        // null bytes, which has to be off because zero is an ordinary value in binary data.
        QVERIFY(w.isChecked(u"mnuUseBinary"_qs));
        QCOMPARE(comm.InputMode(), 1);
        QVERIFY(!comm.NullDiscard());
        QVERIFY(w.isChecked(u"mnuUseChecksum"_qs));
        // The second half reverses every switch, so neither half can pass merely on default
        // values. ON and OFF are mixed with 1 and 0 to cover both spellings.
        t.run(u"!ECHO OFF\r!SRTS OFF\r!SDTR 0\r!USEB OFF\r!CSUM 0\r"_qs);
        QCOMPARE(OptionsDialog::value(t.o().chkMicroEcho), 0);
        QVERIFY(!comm.RTSEnable());
        QVERIFY(!comm.DTREnable());
        QVERIFY(!w.isChecked(u"mnuUseBinary"_qs));
        QCOMPARE(comm.InputMode(), 0);
        QVERIFY(comm.NullDiscard());
        QVERIFY(!w.isChecked(u"mnuUseChecksum"_qs));
    }

    void captions()
    {
        Fixture t;
        MainWindow& w = t->mainWindow();
        t.run(u"!NUMB 4\r!PCHR ;\r"_qs);
        QCOMPARE(t->link().records().lenBinary, 4.0);
        QCOMPARE(w.menuItem(u"mnuSetBytes"_qs)->text(), u"Number of Bytes ( 4)"_qs);
        QCOMPARE(t->link().fields().ParseChar, u";"_qs);
        QCOMPARE(w.menuItem(u"mnuParseChar"_qs)->text(), u"Special Parse Character (;)"_qs);
        QCOMPARE(t.o().txtParseChar->text(), u";"_qs);
        // Without a parameter the parse character becomes a blank, not an empty string.
        t.run(u"!PCHR\r"_qs);
        QCOMPARE(t->link().fields().ParseChar, u" "_qs);
    }

    void pars()
    {
        Fixture t;
        // Begins with binary so that both later checks need a change: ON selects the parse option,
        // and OFF goes to optACSII instead of returning to the earlier choice.
        t.o().optBinary->setChecked(true);
        t.run(u"!PARS ON\r"_qs);
        QVERIFY(t->mainWindow().isChecked(u"mnuSpecialParse"_qs));
        QVERIFY(t.o().optParse->isChecked());
        t.run(u"!PARS OFF\r"_qs);
        QVERIFY(!t->mainWindow().isChecked(u"mnuSpecialParse"_qs));
        QVERIFY(t.o().optACSII->isChecked());
    }

    void ftpc()
    {
        Fixture t;
        t.o().txtFTPDir->setText(u"/kept"_qs);
        // Blanks around a field are dropped, and the empty third field keeps the folder set above.
        // The order is server, port, folder, proxy, user name, password.
        t.run(u"!FTPC ftp.example.org , 21,, proxy,me,Pw\r"_qs);
        QCOMPARE(t.o().txtFTPServer->text(), u"ftp.example.org"_qs);
        QCOMPARE(t.o().txtFTPPort->text(), u"21"_qs);
        QCOMPARE(t.o().txtFTPDir->text(), u"/kept"_qs);
        QCOMPARE(t.o().txtFTPProxy->text(), u"proxy"_qs);
        QCOMPARE(t.o().txtFTPUserName->text(), u"me"_qs);
        QCOMPARE(t.o().txtFTPPassword->text(), u"Pw"_qs);
    }

    void butc()
    {
        Fixture t;
        // The code holds the characters "(CR)" and not a real carriage return, which would end the
        // !BUTC line early. They are stored unexpanded, and the caption also goes to the button's
        // menu entry.
        t.run(u"!BUTC 2,Start,!PLOT ON(CR)!CONN ON\r"_qs);
        QCOMPARE(t.o().cmdMacButton[2]->text(), u"Start"_qs);
        QCOMPARE(t.o().MacButtonCode[2], u"!PLOT ON(CR)!CONN ON"_qs);
        QCOMPARE(t->mainWindow().mnuMacButtonRun(2)->text(), u"Start"_qs);
        QVERIFY(t.logLines().isEmpty());
    }

    void butcRefused_data()
    {
        QTest::addColumn<QString>("line");
        // No code field follows the caption; the line must be refused whole, without setting the
        // caption alone.
        QTest::newRow("one comma") << "!BUTC 2,Start\r";
        QTest::newRow("index 13") << "!BUTC 13,Go,!SEND X\r";
    }
    void butcRefused()
    {
        QFETCH(QString, line);
        Fixture t;
        const QString caption = t.o().cmdMacButton[2]->text();
        const QString code = t.o().MacButtonCode[2];
        t.run(line);
        QCOMPARE(t.logLines().size(), 1);
        QCOMPARE(t.o().cmdMacButton[2]->text(), caption);
        QCOMPARE(t.o().MacButtonCode[2], code);
    }

    // The file is found without regard to case; its lines run before the lines waiting.
    void butl()
    {
        Fixture t;
        // The instruction names the file as "demo"; the ending ".btn" is supplied for it.
        t.writeProgramFile(u"Macro/DEMO.btn"_qs, "!BUTC 4,Go,!SEND X\r");
        t.queue(u"!BUTL demo\r!BUTC 5,Later,x\r"_qs);
        t.runPass();
        t.drain();
        QCOMPARE(t.o().cmdMacButton[4]->text(), u"Go"_qs);
        QCOMPARE(t.o().MacButtonCode[4], u"!SEND X"_qs);
        QCOMPARE(t.o().cmdMacButton[5]->text(), u"Later"_qs);
        QVERIFY(t.logLines().isEmpty());
    }

    // The instruction reads the Macro folder itself: a file kept in Macro/buttons/, where the
    // button bar's Load and Save open, is named with its sub-folder.
    void butlMissingFile()
    {
        Fixture t;
        // Placed in the sub-folder under the same name, so that a search reaching below the Macro
        // folder would find it and fail the test.
        t.writeProgramFile(u"Macro/buttons/nothere.btn"_qs, "!BUTC 6,Kept,y\r");
        t.queue(u"!BUTL nothere\r!BUTC 5,Later,x\r"_qs);
        t.drain();
        QCOMPARE(t.logLines().size(), 1);
        QVERIFY(t.logLines().at(0).contains(u"Button file does not exist "_qs));
        QVERIFY2(t.logLines().at(0).endsWith(u"Button file does not exist "_qs + t.programDir() + u"Macro/nothere.btn"_qs),
                 qPrintable(t.logLines().at(0)));
        // A missing file costs one log line but does not stop the lines queued after it.
        QCOMPARE(t.o().cmdMacButton[5]->text(), u"Later"_qs);
        // A backslash, doubled here for C++, is accepted as the folder separator.
        t.run(u"!BUTL buttons\\nothere\r"_qs);
        QCOMPARE(t.o().cmdMacButton[6]->text(), u"Kept"_qs);
    }

    // A file outside the Macro folder passes the file-access guard, which names the file read;
    // refused, nothing is loaded. A file of the Macro folder is not asked about.
    void butlOutsideIsGuarded()
    {
        Fixture t;
        QVERIFY(QDir(t.root()).mkpath(u"srv"_qs));
        QFile outside(t.root() + u"/srv/other.btn"_qs);
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.write("!BUTC 4,Go,x\r");
        outside.close();
        t.writeProgramFile(u"Macro/inside.btn"_qs, "!BUTC 3,In,y\r");
        // Turns the question on; the answer set next is the refusal.
        t.check(u"mnuReqApp"_qs, true);
        t.yesNoAnswer = false;
        const QString caption = t.o().cmdMacButton[4]->text();
        // The blanks around the path and the missing ending are deliberate: the question must show
        // the path as it will be opened, trimmed and with ".btn", on a line of its own.
        t.run(u"!BUTL  "_qs + t.root() + u"/srv/other \r"_qs);
        QCOMPARE(t.messageBoxes.size(), 1);
        QVERIFY2(t.messageBoxes.at(0).contains(u"\r\n"_qs + t.root() + u"/srv/other.btn\r\n"_qs),
                 qPrintable(t.messageBoxes.at(0)));
        QCOMPARE(t.o().cmdMacButton[4]->text(), caption);
        t.run(u"!BUTL inside\r"_qs);
        // The count is still one, so loading from the Macro folder raised no second question.
        QCOMPARE(t.messageBoxes.size(), 1);
        QCOMPARE(t.o().cmdMacButton[3]->text(), u"In"_qs);
    }

    // The port list opens nothing: the live port stays open and its next line arrives.
    void portListKeepsLivePort()
    {
        tw::test::PtyPair pty;
        if (!pty.ok())
            QSKIP("socat is needed for a pseudo-terminal pair");
        Fixture t;
        tw::test::serialOptions(t, pty.programEnd());
        t->link().mnuConnect_Click();
        QVERIFY(tw::test::connected(t));
        const QString list = t->link().serial().GetPortsList();
        // Names are separated by commas and each starts with a blank, like the port box. An empty
        // list passes, as the loop then has nothing to check.
        for (const QString& n : list.split(u',', Qt::SkipEmptyParts))
            QVERIFY(n.startsWith(u' '));
        QString name = u"PORTS"_qs;
        // The macro value PORTS must give the same list, and the port is checked only after both
        // ways of asking have run.
        QCOMPARE(t->macro().macValues(name), list);
        QVERIFY(t->deviceComm().PortOpen());
        QVERIFY(tw::test::connected(t));
        // The pump and its watchdog are held: the watchdog would start the pump as soon as the
        // text waits, and a pass would take it before the check reads it.
        t->pump().Timer3->stop();
        t->pump().Timer4->stop();
        t->deviceComm().setRThreshold(1);
        pty.write("42\r");
        QTRY_COMPARE(t->rawdatain().text(), u"42\r"_qs);
    }
};

// Supplies main() with the application object the widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TstLinkInstructions)
#include "tst_linkinstructions.moc"
