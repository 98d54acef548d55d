#include "TestApp.h"
#include "app/MainWindow.h"
#include "files/FileGuard.h"
#include "ui/options/OptionsDialog.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {

// A program with its documents folder and a current macro file in <root>/macros/sub.
struct GuardFixture : TestApp {
    GuardFixture()
    {
        SetupDocFolder(app().state(), app().paths());
        QDir(root()).mkpath(QStringLiteral("macros/sub"));
        app().mainWindow().CommonDialog2.FileName = macroDir() + QStringLiteral("m.twm");
    }
    QString macroDir() const { return root() + QStringLiteral("/macros/sub/"); }
    // <prog>, <macro>, <docs> and <root> stand for the folders.
    QString expand(QString name)
    {
        name.replace(QStringLiteral("<prog>"), programDir());
        name.replace(QStringLiteral("<macro>"), macroDir());
        name.replace(QStringLiteral("<docs>"), app().state().DocPath);
        name.replace(QStringLiteral("<root>"), root());
        return name;
    }
};

}  // namespace

class TstFileGuard : public QObject {
    Q_OBJECT
private slots:
    void checkKill_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("security");
        QTest::addColumn<bool>("answer");    // the user's answer to a question
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("box");    // start of the box shown, empty: none
        const QString denied = QStringLiteral("A restricted file type has attempted to be accessed.\r\n");
        const QString asks = QStringLiteral("A file outside the macro directory is being access for change.\r\n");
        QTest::newRow("restricted in any case") << "A.ExE" << false << true << false << denied + "A.ExE\r\nAccess denied";
        QTest::newRow("wildcard *") << "*.txt" << false << true << false << denied;
        QTest::newRow("wildcard ?") << "a?.txt" << true << true << false << denied;
        QTest::newRow("short name from its first character") << "a.com" << false << true << false << denied;
        QTest::newRow("extension with a blank") << "x.exe " << true << true << true << "";
        QTest::newRow("leading dot is no extension") << ".dll" << true << true << true << "";
        QTest::newRow("dot beyond the last five") << "a.exe.txt" << true << true << true << "";
        QTest::newRow("plain name with the switch") << "SDat.txt" << true << false << true << "";
        QTest::newRow("rooted outside, Yes") << "/srv/x.txt" << true << true << true << asks + "/srv/x.txt\r\nAllow";
        QTest::newRow("rooted outside, No") << "/srv/x.txt" << true << false << false << asks;
        QTest::newRow("rooted outside, switch off") << "/srv/x.txt" << false << false << true << "";
        QTest::newRow("drive name outside") << "c:\\x.txt" << true << false << false << asks;
        QTest::newRow("climbing name") << "..\\x.txt" << true << false << false << asks;
        QTest::newRow("program folder") << "<prog>Data/x.txt" << true << false << true << "";
        QTest::newRow("program folder by its text") << "<prog>Data\\..\\Macro\\x.txt" << true << false << true << "";
        QTest::newRow("macro folder") << "<macro>deeper/x.txt" << true << false << true << "";
        QTest::newRow("out of the macro folder by ..") << "<macro>../../x.txt" << true << false << false << asks;
        QTest::newRow("sibling of the program folder") << "<root>/prog2/x.txt" << true << false << false << asks;
        QTest::newRow("the data log's own file") << "<docs>SDat.txt" << true << false << true << "";
        QTest::newRow("the message log's own file") << "<docs>SMsg.txt" << true << false << true << "";
        QTest::newRow("another file of the documents") << "<docs>other.txt" << true << false << false << asks;
    }
    void checkKill()
    {
        QFETCH(QString, name);
        QFETCH(bool, security);
        QFETCH(bool, answer);
        QFETCH(bool, allowed);
        QFETCH(QString, box);
        GuardFixture t;
        t.check(QStringLiteral("mnuReqApp"), security);
        t.yesNoAnswer = answer;
        QCOMPARE(CheckKill(t.app(), t.expand(name)), allowed);
        if (box.isEmpty()) {
            QCOMPARE(t.messageBoxes, QStringList());
        } else {
            QCOMPARE(t.messageBoxes.size(), 1);
            QVERIFY2(t.messageBoxes.first().startsWith(box), qPrintable(t.messageBoxes.first()));
        }
    }

    // Links are followed before ".." climbs: a link inside the program folder that points
    // elsewhere leads outside.
    void linksAreResolved()
    {
        GuardFixture t;
        QDir(t.root()).mkpath(QStringLiteral("elsewhere"));
        QVERIFY(QFile::link(t.root() + QStringLiteral("/elsewhere"), t.programDir() + QStringLiteral("Data/out")));
        t.yesNoAnswer = false;
        QVERIFY(!CheckKill(t.app(), t.programDir() + QStringLiteral("Data/out/x.txt")));
        QCOMPARE(t.messageBoxes.size(), 1);
        QCOMPARE(canonicalPath(t.programDir() + QStringLiteral("Data/out/../x.txt")),
                 QFileInfo(t.root()).canonicalFilePath() + QStringLiteral("/x.txt"));
    }

    // Without a current macro file only the program folder is inside.
    void noMacroFolderPutsNothingInside()
    {
        GuardFixture t;
        t->mainWindow().CommonDialog2.FileName.clear();
        t.yesNoAnswer = false;
        QVERIFY(!CheckKill(t.app(), t.macroDir() + QStringLiteral("x.txt")));
        QVERIFY(CheckKill(t.app(), t.programDir() + QStringLiteral("x.txt")));
        QCOMPARE(t.messageBoxes.size(), 1);
    }

    // The data log named by a full path in its box is not the program's own file.
    void exemptOnlyUnderItsRelativeName()
    {
        GuardFixture t;
        const QString full = t->state().DocPath + QStringLiteral("SDat.txt");
        t->options().txtDatFileName->setText(full);
        t.yesNoAnswer = false;
        QVERIFY(!CheckKill(t.app(), full));
        QCOMPARE(t.messageBoxes.size(), 1);
    }

    // The menu item inverts its mark on a click, with no question; SECR sets it, and clears it
    // only when the user allows.
    void securitySwitch()
    {
        TestApp t;
        MainWindow& w = t->mainWindow();
        QVERIFY(w.isChecked(QStringLiteral("mnuReqApp")));
        w.menuItem(QStringLiteral("mnuReqApp"))->trigger();
        QVERIFY(!w.isChecked(QStringLiteral("mnuReqApp")));
        w.menuItem(QStringLiteral("mnuReqApp"))->trigger();
        QVERIFY(w.isChecked(QStringLiteral("mnuReqApp")));
        QVERIFY(t.messageBoxes.isEmpty());

        t.yesNoAnswer = false;
        t.queue(QStringLiteral("!SECR OFF\r\r"));
        t.runPass();
        QCOMPARE(t.messageBoxes, QStringList{QStringLiteral("File security is being DISABLED.\r\nAllow?")});
        QVERIFY(w.isChecked(QStringLiteral("mnuReqApp")));
        t.yesNoAnswer = true;
        t.queue(QStringLiteral("!SECR 0\r\r"));
        t.runPass();
        QVERIFY(!w.isChecked(QStringLiteral("mnuReqApp")));
        t.queue(QStringLiteral("!SECR on\r\r"));
        t.runPass();
        QVERIFY(w.isChecked(QStringLiteral("mnuReqApp")));
        QCOMPARE(t.messageBoxes.size(), 2);
    }
};

QTEST_MAIN(TstFileGuard)
#include "tst_fileguard.moc"
