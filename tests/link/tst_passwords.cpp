/*
 * Tests that the passwords for the TCP link and for FTP are hidden in logged text, and where they
 * are kept between runs. Masking is tried on bare strings first, then through the receive queue
 * and the log list. The other tests seed the settings or the secret store in the callback given to
 * TestApp, load with startAndTick, and compare the options' fields with what the store and the
 * settings then hold.
 */
#include "TestApp.h"
#include "app/MainWindow.h"
#include "link/Link.h"
#include "link/LinkPasswords.h"
#include "ui/options/OptionsDialog.h"
#include "ui/LogWindow.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

class TstPasswords : public QObject {
    Q_OBJECT
private slots:
    // The mask is eight asterisks whatever the password's length, so it does not give the length
    // away.
    void mask_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("TCP set-up") << "!PORT TCP,10.0.0.5,9001,secret\r" << "!PORT TCP,10.0.0.5,9001,********\r";
        // Everything after the third comma is replaced: the blanks around the password and the
        // extra field ",x" go too.
        QTest::newRow("any case, blanks") << "!port tcp ,h,1, Secret ,x" << "!port tcp ,h,1,********";
        QTest::newRow("no password given") << "!PORT TCP,h,1," << "!PORT TCP,h,1,";
        // This has more than three commas as well, but its first field is 3, not TCP, so the
        // fourth field stays readable.
        QTest::newRow("serial set-up untouched") << "!PORT 3,9600,8,N,1,4096,0,1,0\r" << "!PORT 3,9600,8,N,1,4096,0,1,0\r";
        QTest::newRow("FTP settings") << "!FTPC srv,21,dir,proxy,user,pw\r" << "!FTPC srv,21,dir,proxy,user,********\r";
        // The FTP password is the sixth field; with only two fields no asterisks are added.
        QTest::newRow("FTP without password") << "!FTPC srv,21" << "!FTPC srv,21";
        // Each line is masked by its own keyword, and its CR or CR LF survives.
        QTest::newRow("several lines") << "1,2\r!PORT TCP,h,1,p\r\n!FTPC a,b,c,d,e,f\r3"
                                       << "1,2\r!PORT TCP,h,1,********\r\n!FTPC a,b,c,d,e,********\r3";
        QTest::newRow("nothing to hide") << "10,20,30\r" << "10,20,30\r";
    }
    void mask()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(maskSecrets(text), masked);
    }

    // "Raw" and "Cntl" logging never show a password.
    void loggingMasks()
    {
        TestApp t;
        t->logWindow().chkRaw->setChecked(true);
        t->logWindow().ChkControl->setChecked(true);
        t.queue(QStringLiteral("!PORT TCP,127.0.0.1,9001,hunter2\r!FTPC s,21,d,p,u,hunter3\r1\r"));
        t.runPass();
        t.runPass();
        const QString all = t.logLines().join(u'|');
        // An empty log would pass the search below without proving anything. Both passwords begin
        // with "hunter", so one search covers the two.
        QVERIFY(!t.logLines().isEmpty());
        QVERIFY2(!all.contains(u"hunter"_qs), qPrintable(all));
        QVERIFY(all.contains(u"!PORT TCP,127.0.0.1,9001,********"_qs));
        QVERIFY(!t.status().contains(u"hunter"_qs));
    }

    // A password an older version kept in the clear moves into the secret store.
    void loadMovesClearPasswords()
    {
        TestApp t([](TestApp& a) {
            a.seedSettings().set(QStringLiteral("Settings"), QStringLiteral("PSWD"), QStringLiteral("tcppw"));
            a.seedSettings().set(QStringLiteral("Settings"), QStringLiteral("FTPPASS"), QStringLiteral("ftppw"));
        });
        t.startAndTick();
        OptionsDialog& o = t->options();
        QCOMPARE(o.txtPassword->text(), u"tcppw"_qs);
        QCOMPARE(o.txtFTPPassword->text(), u"ftppw"_qs);
        QCOMPARE(o.txtPassword->echoMode(), QLineEdit::Password);
        QCOMPARE(o.txtFTPPassword->echoMode(), QLineEdit::Password);
        QCOMPARE(t.secrets->read(u"PSWD"_qs), std::optional<QString>(u"tcppw"_qs));
        QCOMPARE(t.secrets->read(u"FTPPASS"_qs), std::optional<QString>(u"ftppw"_qs));
        t->settings().sync();
        // QString() equals any empty string, so this holds for a removed key as well as for a
        // blank one.
        QCOMPARE(t->settings().get(u"Settings"_qs, u"PSWD"_qs), QString());
        QCOMPARE(t->settings().get(u"Settings"_qs, u"FTPPASS"_qs), QString());
    }

    void loadFromTheStore()
    {
        // Only one of the two keys is stored, so the empty FTP field shows that the passwords are
        // looked up separately.
        TestApp t([](TestApp& a) { a.secrets->write(u"PSWD"_qs, u"stored"_qs); });
        t.startAndTick();
        QCOMPARE(t->options().txtPassword->text(), u"stored"_qs);
        QCOMPARE(t->options().txtFTPPassword->text(), QString());
        QVERIFY(!t.logLines().join(u'|').contains(u"secret store"_qs));
    }

    // Without a secret store: passwords for the session only, said once in the log list.
    void noStoreSessionOnly()
    {
        TestApp t([](TestApp& a) {
            a.secrets->setAnswers(false);
            a.seedSettings().set(QStringLiteral("Settings"), QStringLiteral("PSWD"), QStringLiteral("old"));
        });
        t.startAndTick();
        const QString note = u"No secret store answers: passwords are kept for this session only"_qs;
        // count matches whole entries, so the note must stand in the list once, word for word.
        QCOMPARE(t.logLines().count(note), 1);
        QCOMPARE(t->options().txtPassword->text(), u"old"_qs);
        LinkPasswords& pw = t->link().passwords();
        QVERIFY(pw.sessionOnly());
        pw.storeTcpPassword(u"new"_qs);
        QCOMPARE(pw.tcpPassword(), u"new"_qs);
        QCOMPARE(pw.defaultPassword(), QString());
        QCOMPARE(t.logLines().count(note), 1);
        // Nothing new goes to the settings file; what the older version wrote stays.
        t->settings().sync();
        QCOMPARE(t->settings().get(u"Settings"_qs, u"PSWD"_qs), u"old"_qs);
    }
};

QTEST_MAIN(TstPasswords)
#include "tst_passwords.moc"
