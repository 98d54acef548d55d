#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/Dialogs.h"
#include "files/FileGuard.h"
#include "files/Logs.h"
#include "ui/options/OptionsDialog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {

// A program with its documents folder that has run a macro file in <root>/macros/sub.
struct GuardFixture : TestApp {
    explicit GuardFixture(bool runMacro = true)
    {
        SetupDocFolder(app().state(), app().paths());
        QDir(root()).mkpath(QStringLiteral("macros/sub"));
        writeFile(macroDir() + QStringLiteral("m.twm"), "GO:\r\n' nothing to do\r\nENDMAC\r\n");
        writeProgramFile(QStringLiteral("Macro/tpl.twm"), "from the template");
        if (runMacro)
            run(QStringLiteral("!MACR ") + macroDir() + QStringLiteral("m.go\r"));
    }
    static void writeFile(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QString macroDir() const { return root() + QStringLiteral("/macros/sub/"); }
    // <prog>, <macro>, <docs>, <root> and <home> (the drive root) stand for the folders, <PROG>
    // for the program folder in capitals.
    QString expand(QString name)
    {
        name.replace(QStringLiteral("<prog>"), programDir());
        name.replace(QStringLiteral("<macro>"), macroDir());
        name.replace(QStringLiteral("<docs>"), app().state().DocPath);
        name.replace(QStringLiteral("<root>"), root());
        name.replace(QStringLiteral("<home>"), driveRoot());
        name.replace(QStringLiteral("<PROG>"), programDir().toUpper());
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
        // The boxes name the file as this system's full path: a name without a folder lies in
        // the documents folder, a drive root is the folder "c:\" stands for.
        QTest::newRow("restricted in any case")
            << "A.ExE" << false << true << false << denied + "<docs>A.ExE\r\nAccess denied";
        QTest::newRow("wildcard *") << "*.txt" << false << true << false << denied;
        QTest::newRow("wildcard ?") << "a?.txt" << true << true << false << denied;
        QTest::newRow("short name from its first character") << "a.com" << false << true << false << denied;
        QTest::newRow("restricted with a blank after it")
            << "x.exe " << true << true << false << denied + "<docs>x.exe\r\nAccess denied";
        QTest::newRow("restricted in a folder, blanks around")
            << " <root>/srv/tool.Dll  " << false << true << false << denied + "<root>/srv/tool.Dll\r\nAccess denied";
        QTest::newRow("a folder's dot is no type") << "<root>/x.exe/log" << false << true << true << "";
        QTest::newRow("leading dot is no extension") << ".dll" << true << true << true << "";
        QTest::newRow("dot beyond the last five") << "a.exe.txt" << true << true << true << "";
        QTest::newRow("plain name with the switch") << "SDat.txt" << true << false << true << "";
        QTest::newRow("rooted outside, Yes") << "/srv/x.txt" << true << true << true << asks + "/srv/x.txt\r\nAllow";
        QTest::newRow("rooted outside, No") << "/srv/x.txt" << true << false << false << asks;
        QTest::newRow("rooted outside, switch off") << "/srv/x.txt" << false << false << true << "";
        QTest::newRow("drive name outside") << "c:\\x.txt" << true << false << false << asks;
        QTest::newRow("drive name as this system's path")
            << "c:\\sub\\x.txt" << true << true << true << asks + "<home>sub/x.txt\r\nAllow access?";
        QTest::newRow("blanks around a name are no part of it")
            << "  <root>/srv/x.txt " << true << true << true << asks + "<root>/srv/x.txt\r\nAllow access?";
        QTest::newRow("restricted after blanks")
            << "  <root>\\srv\\x.com" << true << true << false << denied + "<root>/srv/x.com\r\nAccess denied";
        QTest::newRow("climbing name in the documents folder")
            << "..\\x.txt" << true << true << true << asks + "<docs>../x.txt\r\nAllow access?";
        QTest::newRow("program folder in other letters") << "<PROG>DATA/X.TXT" << true << false << true << "";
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
            QVERIFY2(t.messageBoxes.first().startsWith(t.expand(box)), qPrintable(t.messageBoxes.first()));
        }
    }

    // The folder of a macro file counts as inside only once that file was found and run, and
    // never when it is the root, the home folder (what "c:\" stands for) or a folder holding
    // either. Each write outside then asks, and No leaves the file as it was.
    void macroFolderCountsOnlyWhenFoundAndRun_data()
    {
        QTest::addColumn<QString>("before");  // run first, after the macro of <macro> ran
        QTest::addColumn<QString>("lines");   // the write
        QTest::addColumn<QString>("target");  // the file it names; <old>: it holds "old" first
        QTest::addColumn<bool>("asks");
        const QString namd = QStringLiteral("!NAMD <out>b.txt\r!LOGD x");
        const QString profile = QStringLiteral("!TMPL tpl.twm,C:\\.profile");
        QTest::newRow("missing macro at the root, data log")
            << "!MACR /nonexistent.go" << namd << "<out>b.txt" << true;
        QTest::newRow("missing macro at the root, template climbing from the drive")
            << "!MACR /nonexistent.go" << "!TMPL tpl.twm,C:\\..\\srv\\rig\\c.txt" << "<old><out>c.txt" << true;
        QTest::newRow("missing macro in the folder written") << "!MACR <out>none" << namd << "<out>b.txt" << true;
        QTest::newRow("missing macro at the drive root") << "!MACR C:\\none.go" << profile << "<old>C:/.profile" << true;
        QTest::newRow("macro run in the home folder") << "!MACR C:\\home.go" << profile << "<old>C:/.profile" << true;
        QTest::newRow("macro run in a folder holding the home")
            << "!MACR <root>/up.go" << profile << "<old>C:/.profile" << true;
        QTest::newRow("default macro named at the root") << "!DEFS /nothing.twm" << namd << "<out>b.txt" << true;
        QTest::newRow("the folder of the macro that ran stays inside")
            << "!MACR /nonexistent.go" << "!NAMD <macro>b.txt\r!LOGD x" << "<macro>b.txt" << false;
    }
    void macroFolderCountsOnlyWhenFoundAndRun()
    {
        QFETCH(QString, before);
        QFETCH(QString, lines);
        QFETCH(QString, target);
        QFETCH(bool, asks);
        GuardFixture t;
        QDir(t.root()).mkpath(QStringLiteral("srv/rig"));
        const QByteArray macro = "GO:\r\n' nothing to do\r\nENDMAC\r\n";
        GuardFixture::writeFile(t.driveRoot() + QStringLiteral("home.twm"), macro);
        GuardFixture::writeFile(t.root() + QStringLiteral("/up.twm"), macro);
        auto place = [&t](QString text) {
            return t.expand(text.replace(QStringLiteral("<out>"), t.root() + QStringLiteral("/srv/rig/")));
        };
        const bool old = target.startsWith(QStringLiteral("<old>"));
        const QString file = place(target.mid(old ? 5 : 0)).replace(QStringLiteral("C:/"), t.driveRoot());
        if (old)
            GuardFixture::writeFile(file, "old");

        t.run(QStringLiteral("!TSMP OFF\r") + place(before) + u'\r');
        QCOMPARE(t.messageBoxes, QStringList());
        t.yesNoAnswer = false;
        t.run(place(lines) + u'\r');
        if (asks) {
            QVERIFY2(!t.messageBoxes.isEmpty(), "no question");
            for (const QString& box : t.messageBoxes)
                QVERIFY2(box.startsWith(QStringLiteral("A file outside the macro directory")), qPrintable(box));
            if (old)
                QCOMPARE(t.readFile(file), QByteArray("old"));
            else
                QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
        } else {
            QCOMPARE(t.messageBoxes, QStringList());
            QCOMPARE(t.readFile(file), QByteArray(" x\r\n"));
        }
    }

    // Every command that names a file is refused a restricted type whatever blanks stand around
    // the name: the guard judges the file the command would then use, and the box names it.
    // Nothing is written, trimmed or deleted, and the log boxes keep their names.
    void restrictedNamesWithBlanks_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("file");  // in the documents folder; "+" before it: it exists
        QTest::newRow("!NAMD") << "!NAMD data.exe " << "data.exe";
        QTest::newRow("!NAMD, blanks before") << "!NAMD   data.exe " << "data.exe";
        QTest::newRow("!NAMM") << "!NAMM  msg.COM " << "msg.COM";
        QTest::newRow("data log box") << "<box>data.exe \r!PLOT ON\r!SAVD ON\r1,2\r3,4" << "data.exe";
        QTest::newRow("data log box, blanks before") << "<box>  data.vbs\r!PLOT ON\r!SAVD ON\r1,2" << "data.vbs";
        QTest::newRow("!DELD") << "<box>data.exe \r!DELD" << "+data.exe";
        QTest::newRow("!DELM") << "<msgbox>msg.sys \r!DELM" << "+msg.sys";
        QTest::newRow("!LIMD") << "<box>data.exe \r!LIMD 0.001" << "+data.exe";
        QTest::newRow("!LIMM") << "<msgbox> msg.ocx \r!LIMM 0.001" << "+msg.ocx";
        QTest::newRow("!TMPL output") << "!TMPL tpl.twm, <docs>out.exe " << "out.exe";
        QTest::newRow("!APPA") << "!APPA  tool.exe " << "+tool.exe";
        // A separator after the name is dropped on the way to the file: the file is the name's
        // last part, blanks and all, and those blanks are no part of its type. So too where the
        // file is there already (the look-up kept the separator then).
        QTest::newRow("!NAMD, a separator after it") << "!NAMD x.exe /\r!LOGR 1" << "x.exe ";
        QTest::newRow("!NAMM, a separator after it") << "!NAMM msg.com \\\r!SAVM ON\rhello" << "msg.com ";
        QTest::newRow("data log box, a separator after it")
            << "<box>data.exe /\r!PLOT ON\r!SAVD ON\r1,2" << "data.exe ";
        QTest::newRow("data log box, a separator after a file that is there")
            << "<box>data.exe /\r!PLOT ON\r!SAVD ON\r1,2" << "+data.exe ";
        QTest::newRow("!DELD, a separator after it") << "<box>data.exe /\r!DELD" << "+data.exe ";
        QTest::newRow("!LIMM, a separator after it") << "<msgbox>msg.ocx //\r!LIMM 0.001" << "+msg.ocx ";
        QTest::newRow("!TMPL output, a separator after it") << "!TMPL tpl.twm,<docs>out.exe /" << "out.exe ";
        QTest::newRow("!APPA, a separator after it") << "!APPA tool.exe /" << "+tool.exe ";
    }
    void restrictedNamesWithBlanks()
    {
        QFETCH(QString, lines);
        QFETCH(QString, file);
        GuardFixture t;
        const bool exists = file.startsWith(u'+');
        const QString path = t->state().DocPath + file.mid(exists ? 1 : 0);
        const QByteArray old = QByteArray(2000, 'o') + "\r\n";
        if (exists)
            GuardFixture::writeFile(path, old);
        const QString dataBox = t->options().txtDatFileName->text();
        const QString msgBox = t->options().txtMsgFileName->text();
        for (QString line : lines.split(u'\r')) {
            if (line.startsWith(QStringLiteral("<box>")))
                t->options().txtDatFileName->setText(line.mid(5));
            else if (line.startsWith(QStringLiteral("<msgbox>")))
                t->options().txtMsgFileName->setText(line.mid(8));
            else
                t.run(t.expand(line) + u'\r');
        }
        t->logs().CloseDatFile();
        QVERIFY2(!t.messageBoxes.isEmpty(), "no box");
        for (const QString& box : t.messageBoxes)
            QCOMPARE(box, QStringLiteral("A restricted file type has attempted to be accessed.\r\n") + path +
                              QStringLiteral("\r\nAccess denied"));
        if (exists)
            QCOMPARE(t.readFile(path), old);
        else
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        if (lines.startsWith(QStringLiteral("!NAM"))) {
            QCOMPARE(t->options().txtDatFileName->text(), dataBox);
            QCOMPARE(t->options().txtMsgFileName->text(), msgBox);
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

    // Before any macro file has run only the program folder is inside.
    void noMacroFolderPutsNothingInside()
    {
        GuardFixture t(false);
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

    // A wildcard is judged in the name a line gives, not in the program folder the program
    // puts the file in: a program installed in a folder whose name holds "*" saves plot files.
    void wildcardInTheNameGivenOnly_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("file");  // <prog> or <root> and the name; "-" before it: not written
        QTest::addColumn<QString>("box");   // the box shown; empty: none
        const QString asks = QStringLiteral("A file outside the macro directory is being access for change.\r\n");
        const QString allow = QStringLiteral("\r\nAllow access?");
        const QString denied = QStringLiteral("A restricted file type has attempted to be accessed.\r\n");
        const QString noAccess = QStringLiteral("\r\nAccess denied");
        QTest::newRow("!SAVP name") << "!SAVP run" << "<prog>Data/run.plt" << "";
        QTest::newRow("!SAVP under the title") << "!SAVP" << "<prog>Data/Untitled_.plt" << "";
        QTest::newRow("!SAVP climbing into the program folder") << "!SAVP ../up" << "<prog>up.plt" << "";
        QTest::newRow("!SAVP climbing out of it") << "!SAVP ../../out" << "<root>/out.plt"
                                                 << asks + "<prog>Data/../../out.plt" + allow;
        QTest::newRow("!SAVP, a wildcard in the name")
            << "!SAVP r*n" << "-<prog>Data/r*n.plt" << denied + "<prog>Data/r*n.plt" + noAccess;
    }
    void wildcardInTheNameGivenOnly()
    {
        QFETCH(QString, lines);
        QFETCH(QString, file);
        QFETCH(QString, box);
        TestApp t({}, QStringLiteral("pr*g"));
        QVERIFY(t->mainWindow().isChecked(QStringLiteral("mnuReqApp")));
        auto place = [&t](QString text) {
            return text.replace(QStringLiteral("<prog>"), t.programDir()).replace(QStringLiteral("<root>"), t.root());
        };
        t.run(QStringLiteral("!APDT OFF\r") + lines + u'\r');
        QCOMPARE(t.messageBoxes, box.isEmpty() ? QStringList() : QStringList{place(box)});
        const bool written = !file.startsWith(u'-');
        const QString path = QDir::cleanPath(place(file.mid(written ? 0 : 1)));
        QCOMPARE(QFileInfo::exists(path), written);
        if (written)
            QVERIFY(TestApp::readFile(path).startsWith("\"Ver 3.0\"\r\n"));
    }

    // The lines go on running while a box of the guard is up; a box of the guard that they
    // would raise is not shown over it. What it guarded is refused, and all of those are told
    // once, after the answer, in the log list and the error log.
    void oneBoxOfTheGuardAtATime_data()
    {
        QTest::addColumn<QString>("line");     // run twice under the box
        QTest::addColumn<QString>("refused");  // "file:<path>" not written, "secured", "not started"
        QTest::newRow("a file question") << "!TMPL tpl.twm,<root>/srv/t.txt" << "file:<root>/srv/t.txt";
        QTest::newRow("a restricted file") << "!TMPL tpl.twm,x.exe" << "file:<prog>data/x.exe";
        QTest::newRow("turning the guard off") << "!SECR OFF" << "secured";
        QTest::newRow("a program started") << "!APPE true" << "not started";
    }
    void oneBoxOfTheGuardAtATime()
    {
        QFETCH(QString, line);
        QFETCH(QString, refused);
        GuardFixture t;
        t.check(QStringLiteral("mnuReqApp"));
        QDir(t.root()).mkpath(QStringLiteral("srv"));
        QStringList asked;
        QStringList loggedUnderTheBox;
        t->dialogs().setYesNoAnswerer([&](const QString& text, const QString&) {
            asked << text;
            if (asked.size() == 1) {
                t.run(t.expand(line) + QStringLiteral("\r") + t.expand(line) + QStringLiteral("\r' end\r"));
                loggedUnderTheBox = t.logLines();
            }
            return true;
        });
        t.run(t.expand(QStringLiteral("!NAMD <root>/srv/d.txt\r")));
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked.first().contains(t.expand(QStringLiteral("<root>/srv/d.txt"))), qPrintable(asked.first()));
        QCOMPARE(t.messageBoxes, QStringList());  // no other box either
        QCOMPARE(t->options().txtDatFileName->text(), t.expand(QStringLiteral("<root>/srv/d.txt")));
        const QString told = QStringLiteral("Refused unasked while the Security Request box was up: 2");
        QVERIFY(!loggedUnderTheBox.contains(told));
        QCOMPARE(t.logLines().filter(QStringLiteral("Security Request")), QStringList{told});
        QCOMPARE(t.errorLogEntries(QStringLiteral("frmmain.CheckKill")), QStringList{told});
        if (refused.startsWith(QStringLiteral("file:")))
            QVERIFY(!QFileInfo::exists(t.expand(refused.mid(5))));
        else if (refused == QStringLiteral("secured"))
            QVERIFY(t->mainWindow().isChecked(QStringLiteral("mnuReqApp")));
        else
            QVERIFY(!t->state().lastTaskId.isValid());

        // The box answered, the next one asks again.
        t.run(t.expand(line) + QStringLiteral("\r"));
        QCOMPARE(asked.size() + t.messageBoxes.size(), 2);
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
