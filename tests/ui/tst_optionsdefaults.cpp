// The options dialog's "Set as default" commands: the "Data" tab, the serial and TCP frames and
// the FTP settings stored in the per-user settings, and read back by a new plot or the next start. And the link
// kind chosen on the "Port" tab while a link is open.

#include "LinkFixture.h"
#include "PtyPair.h"
#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/SettingsStore.h"
#include "core/TextNum.h"
#include "link/BinaryRecords.h"
#include "link/DeviceComm.h"
#include "link/Link.h"
#include "link/LinkPasswords.h"
#include "ui/options/OptionsDialog.h"
#include "link/TcpLink.h"
#include "plot/Plot.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

using namespace tw;
using tw::test::PtyPair;
using tw::test::TestApp;

namespace {
const QString kS = QStringLiteral("Settings");

QString stored(TestApp& t, const char* key)
{
    return t->settings().get(kS, QLatin1String(key), QStringLiteral("<none>"));
}

// Every byte the settings folder holds, for checks that a text never reaches it.
QByteArray settingsFiles(TestApp& t)
{
    t->settings().sync();
    QByteArray all;
    QDirIterator it(t.settingsDir(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        all += TestApp::readFile(it.next());
    return all;
}

const char* const kSerialKeys[] = {"SER_TCP", "Port", "Baud", "Bits", "Parity", "StopBits",
                                   "Queue", "DTR", "RTS", "RTS_On", "Echo_On"};
}  // namespace

class TstOptionsDefaults : public QObject {
    Q_OBJECT
private slots:
    void buttonsAreEnabled()
    {
        TestApp t;
        t->start();
        OptionsDialog& o = t->options();
        QVERIFY(o.cmdDataSet->isEnabled());
        QVERIFY(o.cmdDefault->isEnabled());
        QVERIFY(o.cmdTCPDef->isEnabled());
        // The hidden tabs' buttons: no user presses them, their pages are off. Behind the FTP
        // settings' "Set as Default" and "Start New Plot" stands a command all the same.
        for (QPushButton* b : {o.cmdFTPSet, o.cmdNewPlot, o.cmdEditMac, o.cmdSelSUMacro})
            QVERIFY(!b->isEnabled());
        QVERIFY(o.cmdFTPSet->isEnabledTo(o.SSTab1->widget(6)));
        QVERIFY(o.cmdNewPlot->isEnabledTo(o.SSTab1->widget(4)));
    }

    void dataTabStored_data()
    {
        QTest::addColumn<QString>("format");  // the option button chosen
        QTest::addColumn<int>("checksum");
        QTest::addColumn<int>("flush");
        QTest::addColumn<QString>("bytes");
        QTest::addColumn<QString>("delimiter");
        QTest::addColumn<QString>("points");
        QTest::addColumn<QStringList>("storedFormat");  // ASCII, BINARY, PARSE
        QTest::newRow("text lines") << "optACSII" << 0 << 1 << "1" << "," << "500"
                                    << QStringList{"True", "False", "False"};
        QTest::newRow("binary with checksum") << "optBinary" << 1 << 0 << "3" << "," << "800"
                                              << QStringList{"False", "True", "False"};
        QTest::newRow("delimiter, texts as typed") << "optParse" << 0 << 0 << "2 bytes" << ";;" << "1000 pts"
                                                   << QStringList{"False", "False", "True"};
    }
    void dataTabStored()
    {
        QFETCH(QString, format);
        QFETCH(int, checksum);
        QFETCH(int, flush);
        QFETCH(QString, bytes);
        QFETCH(QString, delimiter);
        QFETCH(QString, points);
        QFETCH(QStringList, storedFormat);
        TestApp t;
        t->start();
        OptionsDialog& o = t->options();
        MainWindow& m = t->mainWindow();
        o.findChild<QRadioButton*>(format)->setChecked(true);
        OptionsDialog::setValue(o.chkUseChecksum, checksum);
        OptionsDialog::setValue(o.chkFlush, flush);
        o.txtBinNum->setText(bytes);
        o.txtParseChar->setText(delimiter);
        o.txtMaxDataPoints->setText(points);
        o.cmdDataSet->click();

        // The tab is applied first.
        QCOMPARE(m.isChecked(QStringLiteral("mnuUseBinary")), format == QLatin1String("optBinary"));
        QCOMPARE(m.isChecked(QStringLiteral("mnuSpecialParse")), format == QLatin1String("optParse"));
        QCOMPARE(m.isChecked(QStringLiteral("mnuUseChecksum")), checksum == 1);
        QCOMPARE(t->plot().axis.MaxDataPoints, val(points));
        QCOMPARE(t->link().records().lenBinary, val(bytes));
        // Then stored, without a question.
        QCOMPARE(stored(t, "ASCII"), storedFormat[0]);
        QCOMPARE(stored(t, "BINARY"), storedFormat[1]);
        QCOMPARE(stored(t, "PARSE"), storedFormat[2]);
        QCOMPARE(stored(t, "CKSUM"), QString::number(checksum));
        QCOMPARE(stored(t, "FLUSH"), QString::number(flush));
        QCOMPARE(stored(t, "NUMBYTES"), bytes);
        QCOMPARE(stored(t, "PCHAR"), delimiter);
        QCOMPARE(stored(t, "DPNTS"), points);
        QVERIFY(t.messageBoxes.isEmpty());

        // The user changes everything for the run; a new plot brings the stored choices back.
        o.findChild<QRadioButton*>(format == QLatin1String("optACSII") ? "optBinary" : "optACSII")->setChecked(true);
        OptionsDialog::setValue(o.chkUseChecksum, 1 - checksum);
        OptionsDialog::setValue(o.chkFlush, 1 - flush);
        o.txtBinNum->setText(QStringLiteral("9"));
        o.txtParseChar->setText(QStringLiteral("#"));
        o.txtMaxDataPoints->setText(QStringLiteral("42"));
        m.newplot();
        QVERIFY(o.findChild<QRadioButton*>(format)->isChecked());
        QCOMPARE(OptionsDialog::value(o.chkUseChecksum), checksum);
        QCOMPARE(OptionsDialog::value(o.chkFlush), flush);
        QCOMPARE(o.txtBinNum->text(), bytes);
        QCOMPARE(o.txtParseChar->text(), delimiter);
        QCOMPARE(o.txtMaxDataPoints->text(), points);
        QCOMPARE(m.isChecked(QStringLiteral("mnuUseBinary")), format == QLatin1String("optBinary"));
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.newplot")), 0);
    }

    void serialStored_data()
    {
        // The five lists' shown texts (port, baud, bits, parity, stop bits), as chosen from the
        // list or typed / set by code, and the positions stored for them.
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("positions");
        QTest::addColumn<QString>("queue");
        QTest::addColumn<QList<int>>("boxes");  // DTR, RTS, RTS always on, echo
        // The queue size read back: a stored size the program cannot use leaves the default,
        // with the load's error-log line.
        QTest::addColumn<QString>("queueBack");
        QTest::addColumn<int>("loadErrors");
        QTest::newRow("as loaded") << QStringList() << QStringList{"0", "5", "4", "0", "0"} << QString()
                                   << QList<int>() << "3000" << 0;
        QTest::newRow("other entries") << QStringList{"4", "56000", "4", "E", "2"}
                                       << QStringList{"3", "10", "0", "1", "2"} << "8000" << QList<int>{0, 1, 1, 0}
                                       << "8000" << 0;
        QTest::newRow("9600 shown is position 5") << QStringList{"1", "9600", "8", "N", "1"}
                                                  << QStringList{"0", "5", "4", "0", "0"} << "3000"
                                                  << QList<int>{1, 2, 0, 1} << "3000" << 0;
        QTest::newRow("texts not in the lists") << QStringList{"/dev/ttyUSB0", "115200", "9", "n", "1.50"}
                                                << QStringList{"-1", "-1", "-1", "-1", "-1"} << "abc"
                                                << QList<int>{0, 0, 0, 0} << "3000" << 1;
    }
    void serialStored()
    {
        QFETCH(QStringList, shown);
        QFETCH(QStringList, positions);
        QFETCH(QString, queue);
        QFETCH(QList<int>, boxes);
        QFETCH(QString, queueBack);
        QFETCH(int, loadErrors);
        TestApp t;
        t->start();
        OptionsDialog& o = t->options();
        o.optTCP->setChecked(true);  // "Set as default" of the serial frame stores "SER" all the same
        QComboBox* lists[] = {o.cboCom, o.cboBaud, o.cboBits, o.cboParity, o.cboStopBits};
        for (int i = 0; i < shown.size(); ++i)
            lists[i]->setEditText(shown[i]);
        if (!queue.isEmpty())
            o.txtBuffer->setText(queue);
        QCheckBox* checks[] = {o.chkDTR, o.chkRts, o.chkRTS_ON, o.chkMicroEcho};
        for (int i = 0; i < boxes.size(); ++i)
            QVERIFY(OptionsDialog::setValue(checks[i], boxes[i]));
        QList<int> values;
        for (QCheckBox* c : checks)
            values << OptionsDialog::value(c);
        o.cmdDefault->click();

        QCOMPARE(stored(t, "SER_TCP"), QStringLiteral("SER"));
        const char* const listKeys[] = {"Port", "Baud", "Bits", "Parity", "StopBits"};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(stored(t, listKeys[i]), positions[i]);
        QCOMPARE(stored(t, "Queue"), o.txtBuffer->text());
        const char* const boxKeys[] = {"DTR", "RTS", "RTS_On", "Echo_On"};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(stored(t, boxKeys[i]), QString::number(values[i]));
        QVERIFY(t.messageBoxes.isEmpty());

        // The next start reads them back into the same choices.
        QStringList keep;
        for (const char* k : kSerialKeys)
            keep << stored(t, k);
        TestApp t2([&](TestApp& s) {
            for (int i = 0; i < keep.size(); ++i)
                s.seedSettings().set(kS, QLatin1String(kSerialKeys[i]), keep[i]);
        });
        t2->start();
        OptionsDialog& o2 = t2->options();
        QVERIFY(o2.optSer->isChecked());
        QComboBox* lists2[] = {o2.cboCom, o2.cboBaud, o2.cboBits, o2.cboParity, o2.cboStopBits};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(OptionsDialog::listIndex(lists2[i]), positions[i].toInt());
        QCOMPARE(o2.txtBuffer->text(), queueBack);
        QCheckBox* checks2[] = {o2.chkDTR, o2.chkRts, o2.chkRTS_ON, o2.chkMicroEcho};
        for (int i = 0; i < 4; ++i)
            QCOMPARE(OptionsDialog::value(checks2[i]), values[i]);
        QCOMPARE(t2.errorLogLines(QStringLiteral("frmOptions.Form_Load")), loadErrors);
    }

    void tcpStoredPasswordKeptSecret()
    {
        TestApp t;
        t->start();
        OptionsDialog& o = t->options();
        o.optTCP->setChecked(true);
        o.txtIP->setText(QStringLiteral("10.0.0.7"));
        o.txtPort->setText(QStringLiteral("9100"));
        o.txtPassword->setText(QStringLiteral("s3cretPw"));
        OptionsDialog::setValue(o.chkMicroEcho, 0);
        o.cmdTCPDef->click();
        QCOMPARE(stored(t, "SER_TCP"), QStringLiteral("TCP"));
        QCOMPARE(stored(t, "IP"), QStringLiteral("10.0.0.7"));
        QCOMPARE(stored(t, "Portnum"), QStringLiteral("9100"));
        QCOMPARE(stored(t, "Echo_On"), QStringLiteral("0"));
        QCOMPARE(stored(t, "PSWD"), QStringLiteral("<none>"));
        QCOMPARE(t.secrets->read(QLatin1String(LinkPasswords::kTcp)).value_or(QStringLiteral("<none>")), QStringLiteral("s3cretPw"));
        QVERIFY(!settingsFiles(t).contains("s3cretPw"));
        // The serial keys are not touched.
        QCOMPARE(stored(t, "Baud"), QStringLiteral("<none>"));

        // The next start chooses TCP and shows the password from the secret store.
        const auto secrets = t.secrets;
        const QStringList keys{"SER_TCP", "IP", "Portnum", "Echo_On"};
        QStringList keep;
        for (const QString& k : keys)
            keep << t->settings().get(kS, k);
        TestApp t2([&](TestApp& s) {
            s.secrets = secrets;
            for (int i = 0; i < keys.size(); ++i)
                s.seedSettings().set(kS, keys[i], keep[i]);
        });
        t2->start();
        QVERIFY(t2->options().optTCP->isChecked());
        QCOMPARE(t2->options().tcpHost(), QStringLiteral("10.0.0.7"));
        QCOMPARE(t2->options().tcpPortText(), QStringLiteral("9100"));
        QCOMPARE(t2->options().tcpPassword(), QStringLiteral("s3cretPw"));
        QVERIFY(!t2->options().echoMarked());
    }

    // Without a secret store the password is kept for the session only; still never in the file.
    void tcpStoredWithoutSecretStore()
    {
        TestApp t([](TestApp& s) { s.secrets->setAnswers(false); });
        t->start();
        OptionsDialog& o = t->options();
        o.txtPassword->setText(QStringLiteral("s3cretPw"));
        o.cmdTCPDef->click();
        QCOMPARE(t->link().passwords().tcpPassword(), QStringLiteral("s3cretPw"));
        QVERIFY(!settingsFiles(t).contains("s3cretPw"));
        QCOMPARE(stored(t, "SER_TCP"), QStringLiteral("TCP"));
    }

    // "Set as Default" of the FTP settings keeps what "!FTPC" put in the boxes: five texts in the
    // settings, the password in the secret store (for the session only where none answers) and
    // never in the settings file. The next start reads them back.
    void ftpStored_data()
    {
        QTest::addColumn<bool>("secretStore");
        QTest::newRow("secret store") << true;
        QTest::newRow("no secret store") << false;
    }
    void ftpStored()
    {
        QFETCH(bool, secretStore);
        TestApp t([&](TestApp& s) { s.secrets->setAnswers(secretStore); });
        t->start();
        OptionsDialog& o = t->options();
        t.queue(QStringLiteral("!FTPC ftp.lab.local , 2121,/upload,proxy.lab:8080,meter,FtpSecret9\r"));
        t.runPass();
        // The "Objects" tab is not offered to the user; the test opens it to press the button.
        o.SSTab1->setTabEnabled(6, true);
        o.cmdFTPSet->click();
        const char* const keys[] = {"FTPSERVER", "FTPPORT", "FTPDIR", "FTPPROXY", "FTPUSER"};
        const QStringList texts{"ftp.lab.local", "2121", "/upload", "proxy.lab:8080", "meter"};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(stored(t, keys[i]), texts[i]);
        QCOMPARE(stored(t, "FTPPASS"), QStringLiteral("<none>"));
        QVERIFY(!settingsFiles(t).contains("FtpSecret9"));
        QCOMPARE(t->link().passwords().ftpPassword(), QStringLiteral("FtpSecret9"));
        QCOMPARE(t.secrets->contains(QLatin1String(LinkPasswords::kFtp)), secretStore);
        // The other stored defaults are not touched.
        QCOMPARE(stored(t, "SER_TCP"), QStringLiteral("<none>"));
        QVERIFY(t.messageBoxes.isEmpty());
        if (!secretStore)
            return;

        const auto secrets = t.secrets;
        QStringList keep;
        for (const char* k : keys)
            keep << stored(t, k);
        TestApp t2([&](TestApp& s) {
            s.secrets = secrets;
            for (int i = 0; i < 5; ++i)
                s.seedSettings().set(kS, QLatin1String(keys[i]), keep[i]);
        });
        t2->start();
        OptionsDialog& o2 = t2->options();
        const QLineEdit* boxes[] = {o2.txtFTPServer, o2.txtFTPPort, o2.txtFTPDir, o2.txtFTPProxy, o2.txtFTPUserName};
        for (int i = 0; i < 5; ++i)
            QCOMPARE(boxes[i]->text(), texts[i]);
        QCOMPARE(o2.txtFTPPassword->text(), QStringLiteral("FtpSecret9"));
    }

    // Choosing the other link kind while connected closes the open link once; the next
    // connect uses the chosen kind.
    void otherKindDisconnectsOnce()
    {
        PtyPair pty;
        if (!pty.ok())
            QSKIP("socat is needed for a pseudo-terminal pair");
        TestApp t;
        t->start();
        tw::test::serialOptions(t, pty.programEnd());
        t->link().mnuConnect_Click();
        QVERIFY(tw::test::connected(t));
        QVERIFY(t->deviceComm().PortOpen());
        t->options().optTCP->setChecked(true);
        QVERIFY(!tw::test::connected(t));
        QVERIFY(!t->deviceComm().PortOpen());
        QCOMPARE(t->link().tcp().State(), 0);  // not opened over TCP either
        QVERIFY(t.messageBoxes.isEmpty());
        // Back to serial while closed: nothing opens.
        t->options().optSer->setChecked(true);
        QVERIFY(!tw::test::connected(t));
        QVERIFY(!t->deviceComm().PortOpen());
    }

    void otherKindDisconnectsTcp()
    {
        tw::test::Gateway gw(tw::test::Gateway::Reply::Greeting);
        TestApp t;
        t->start();
        tw::test::tcpOptions(t, gw.port(), QStringLiteral("pw"));
        t->link().mnuConnect_Click();
        QVERIFY(tw::test::connected(t));
        t->options().optSer->setChecked(true);
        QVERIFY(!tw::test::connected(t));
        QCOMPARE(t->link().tcp().State(), 0);
        QVERIFY(!t->deviceComm().PortOpen());
    }
};

QTEST_MAIN(TstOptionsDefaults)
#include "tst_optionsdefaults.moc"
