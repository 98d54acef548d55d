#include "TestApp.h"
#include "app/MainWindow.h"
#include "ui/options/OptionsDialog.h"
#include "macro/MacroEngine.h"
#include "plot/PictureBox.h"
#include "plot/Plot.h"
#include "ui/StatusPanels.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {
struct Fixture : TestApp {
    Fixture() { setClockSeconds(36000); }
    MacroVars& vars() { return app().macro().vars(); }
    QTimer* timer() { return app().macro().tmrMac; }
    QString panel() { return app().mainWindow().status().text(QStringLiteral("Macro")); }
};
}  // namespace

class TstMacroInstructions : public QObject {
    Q_OBJECT
private slots:
    void mvar()
    {
        Fixture t;
        t.vars().MacVars[5] = QStringLiteral("kept");
        t.vars().MacVars[6] = QStringLiteral("kept");
        t.run(u"!MVAR a=1\r!MVAR b= 2 \r!MVAR c\r!MVAR d=x\r!MVAR e=y\r!MVAR idx=&\r!MVAR speed\r"_qs);
        QCOMPARE(t.vars().MacVarCount, 7);
        const QStringList names{"a", "b", "c", "d", "e", "idx", "speed"};
        for (int i = 0; i < 7; ++i)
            QCOMPARE(t.vars().MacVarNames[size_t(i)], names[i]);
        QString written = QStringLiteral(" 2 ");  // the text after "=", through the macro values
        QCOMPARE(t.vars().MacVars[1], t->macro().macValues(written));
        QCOMPARE(t.vars().MacVars[5], u" 5"_qs);
        QCOMPARE(t.vars().MacVars[6], u"kept"_qs);  // a name alone leaves the value

        // CVAR forgets the names and keeps the values.
        t.run(u"!CVAR\r!MVAR z=9\r"_qs);
        QCOMPARE(t.vars().MacVarCount, 1);
        QCOMPARE(t.vars().MacVarNames[0], u"z"_qs);
        QCOMPARE(t.vars().MacVars[1], t->macro().macValues(written));
    }

    void mvarOutOfSpace()
    {
        Fixture t;
        QString lines = QStringLiteral("!CVAR\r");
        for (int i = 0; i < 99; ++i)
            lines += QStringLiteral("!MVAR n%1=%1\r").arg(i);
        t.run(lines);
        QCOMPARE(t.vars().MacVarCount, 99);
        QCOMPARE(t.logLines(), QStringList{});
        t.run(u"!MVAR hundred=h\r!MVAR more=m\r"_qs);
        QCOMPARE(t.vars().MacVarCount, 99);
        QCOMPARE(t.vars().MacVarNames[99], u"more"_qs);
        QCOMPARE(t.vars().MacVars[99], u"m"_qs);
        QCOMPARE(t.vars().MacVarNames[98], u"n98"_qs);
        QCOMPARE(t.logLines(), (QStringList{u" Out of variable space"_qs, u" Out of variable space"_qs}));
        QVERIFY(t.status().endsWith(u": Out of variable space"_qs));
    }

    void pntr()
    {
        Fixture t;
        t.run(u"!PNTR  12 \r"_qs);
        QCOMPARE(t.vars().MacPointer, u"12"_qs);
    }

    void intt_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("interval");
        QTest::addColumn<QString>("caption");
        const QString start = QStringLiteral("Set Timer Interval (10 sec)");
        QTest::newRow("0.1 refused") << "!INTT 0.1" << 10000 << start;
        QTest::newRow("31 refused") << "!INTT 31" << 10000 << start;
        QTest::newRow("text refused") << "!INTT soon" << 10000 << start;
        QTest::newRow("quarter second") << "!INTT 0.25" << 250 << "Set Timer Interval ( 0.25 sec )";
        QTest::newRow("thirty") << "!INTT 30" << 30000 << "Set Timer Interval ( 30 sec )";
        QTest::newRow("five") << "!INTT 5" << 5000 << "Set Timer Interval ( 5 sec )";
    }
    void intt()
    {
        QFETCH(QString, line);
        QFETCH(int, interval);
        QFETCH(QString, caption);
        Fixture t;
        t.run(line + u'\r');
        QCOMPARE(t.timer()->interval(), interval);
        QVERIFY(!t.timer()->isActive());  // a stopped timer stays stopped
        QCOMPARE(t->mainWindow().menuItem(QStringLiteral("mnuMacTimerInt"))->text(), caption);
    }

    // The switches: menu mark, mirror box, "Macro" panel.
    void switches_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("mirror");  // option box, "" for none
        QTest::addColumn<QString>("letter");  // in the "Macro" panel, "" when it is not refreshed
        QTest::newRow("NPSU") << "NPSU" << "mnuNewPStartup" << "chkNewPStartup" << "N";
        QTest::newRow("USER") << "USER" << "mnuMacReset" << "" << "R";
        QTest::newRow("USEP") << "USEP" << "mnuUsePlotMax" << "chkPlotMax" << "P";
        QTest::newRow("USED") << "USED" << "mnuUseDefault" << "chkUseDefault" << "D";
        QTest::newRow("USEA") << "USEA" << "mnuUseA" << "" << "A";
        QTest::newRow("USEC") << "USEC" << "mnuMacClick" << "chkMacClick" << "C";
        QTest::newRow("USET") << "USET" << "mnuMacTimed" << "optMacTimer" << "T";
        QTest::newRow("USEM") << "USEM" << "mnuUseMsgs" << "" << "";
    }
    void switches()
    {
        QFETCH(QString, keyword);
        QFETCH(QString, item);
        QFETCH(QString, mirror);
        QFETCH(QString, letter);
        Fixture t;
        t.check(QStringLiteral("mnuUseStartup"), false);
        MainWindow& w = t->mainWindow();
        QCheckBox* box = mirror.isEmpty() ? nullptr : t->options().findChild<QCheckBox*>(mirror);
        QVERIFY(mirror.isEmpty() || box);
        w.status().setText(QStringLiteral("Macro"), QStringLiteral("-"));
        t.run(u'!' + keyword + u" ON\r"_qs);
        QVERIFY(w.isChecked(item));
        if (box)
            QVERIFY(box->isChecked());
        QCOMPARE(t.panel(), letter.isEmpty() ? u"-"_qs : letter);
        QCOMPARE(t.timer()->isActive(), keyword == u"USET"_qs);
        t.run(u'!' + keyword + u" 1\r"_qs);
        QVERIFY(w.isChecked(item));
        t.run(u'!' + keyword + u" OFF\r"_qs);
        QVERIFY(!w.isChecked(item));
        if (box)
            QVERIFY(!box->isChecked());
        QCOMPARE(t.panel(), letter.isEmpty() ? u"-"_qs : QString());
        QVERIFY(!t.timer()->isActive());
    }

    // The timer's tick queues the TIMER routine, which runs from the current macro file.
    void timerRoutine()
    {
        Fixture t;
        t.writeProgramFile(QStringLiteral("Macro/tick.twm"), "INIT:\r\nENDMAC\r\nTIMER:\r\n!MVAR tick\r\nENDMAC\r\n");
        t.run(u"!MACR tick\r!INTT 0.2\r!USET ON\r"_qs);
        QCOMPARE(t.timer()->interval(), 200);
        // The receive pump may run the queued call as soon as it is queued: wait for the call or
        // for what it does.
        QTRY_VERIFY(t->rawdatain().text().startsWith(u"!MACR .TIMER\r"_qs) || t.vars().MacVarNames[0] == u"tick"_qs);
        t.run(QString());
        QCOMPARE(t.vars().MacVarNames[0], u"tick"_qs);
    }

    void doubleClick()
    {
        Fixture t;
        Plot& p = t->plot();
        for (PictureBox* page : {p.PicData, p.PicData2}) {
            t->rawdatain().clear();
            t.check(QStringLiteral("mnuMacClick"), false);
            QTest::mouseDClick(page, Qt::LeftButton);
            QCOMPARE(t->rawdatain().length(), 0);
            t.check(QStringLiteral("mnuMacClick"), true);
            QTest::mouseDClick(page, Qt::LeftButton);
            QCOMPARE(t->rawdatain().text(), u"!MACR .DblCLICK\r\n"_qs);
        }
    }

    // The default macro, and where it leaves the macro dialog: at the macro's file when it is
    // named from the program's macro folder, so that "(ME)" gives the name back whole; else at
    // its folder. "(FPATH)" is the default macro's folder. Only the name at the end goes,
    // wherever else its letters stand ("r" in "macro").
    void defs_data()
    {
        QTest::addColumn<QString>("param");   // the text after "!DEFS"
        QTest::addColumn<QString>("dialog");  // <macro> is the program's macro folder
        QTest::addColumn<QString>("me");
        QTest::addColumn<QString>("fpath");   // compared in upper case, with either separator
        QTest::newRow("drive path") << "  C:\\a\\b.twm" << "C:\\a\\" << "C:/A/" << "C:\\a\\";
        QTest::newRow("bare name") << "  b.twm" << "<macro>b.twm" << "B.TWM" << "<macro>";
        QTest::newRow("path from the root") << "  /srv/m/b.twm" << "/srv/m/" << "/SRV/M/" << "/srv/m/";
        // A board's default macro may lie anywhere and be named anyhow, a plot's name included.
        QTest::newRow("a plot beside a macro") << "  /srv/m/b.twm.plt" << "/srv/m/" << "/SRV/M/" << "/srv/m/";
        QTest::newRow("a folder below") << " sub/lower.twm" << "<macro>sub/lower.twm" << "SUB/LOWER.TWM"
                                        << "<macro>sub/";
        QTest::newRow("a folder below, program's form")
            << " SUB\\LOWER.TWM" << "<macro>SUB\\LOWER.TWM" << "SUB/LOWER.TWM" << "<macro>SUB\\";
        QTest::newRow("a full path into a folder below")
            << " <macro>sub/lower.twm" << "<macro>sub/lower.twm" << "SUB/LOWER.TWM" << "<macro>sub/";
        QTest::newRow("a name the macro folder's path holds") << " r" << "<macro>r" << "R" << "<macro>";
        QTest::newRow("the same without the blank") << "r" << "<macro>r" << "R" << "<macro>";
        QTest::newRow("a folder below holding the name") << " r/r" << "<macro>r/r" << "R/R" << "<macro>r/";
        QTest::newRow("a drive path whose folder holds the name") << " C:\\b\\b" << "C:\\b\\" << "C:/B/" << "C:\\b\\";
        QTest::newRow("a path from the root, the name in its folders")
            << " /srv/r/r" << "/srv/r/" << "/SRV/R/" << "/srv/r/";
    }
    void defs()
    {
        QFETCH(QString, param);
        QFETCH(QString, dialog);
        QFETCH(QString, me);
        QFETCH(QString, fpath);
        Fixture t;
        const QString macro = t->macro().macroFolder();
        param.replace(u"<macro>"_qs, macro);
        t.run(u"!DEFS"_qs + param + u"\r"_qs);
        QCOMPARE(t->state().StartUpMac, param.trimmed());
        QCOMPARE(t->mainWindow().CommonDialog2.FileName, dialog.replace(u"<macro>"_qs, macro));
        auto value = [&](const char* name) {
            QString n = QLatin1String(name);
            return t->macro().macValues(n);
        };
        QCOMPARE(value("ME"), me);
        auto form = [](QString s) { return s.toUpper().replace(u'\\', u'/'); };
        QCOMPARE(form(value("FPATH")), form(fpath.replace(u"<macro>"_qs, macro)));
    }

    void defp()
    {
        Fixture t;
        t.run(u"!DEFP 3,4\r"_qs);
        QCOMPARE(t->state().startUpParams, u" 3,4"_qs);
        QCOMPARE(t->options().txtSUParams->text(), u" 3,4"_qs);
    }

    // MACS and "Run Start-up Macro" drop the waiting lines and run the start-up macro next.
    void startUpMacro_data()
    {
        QTest::addColumn<bool>("menu");
        QTest::newRow("MACS") << false;
        QTest::newRow("menu") << true;
    }
    void startUpMacro()
    {
        QFETCH(bool, menu);
        Fixture t;
        t.writeProgramFile(QStringLiteral("Macro/startup.twm"), "INIT:\r\n!MVAR s\r\nENDMAC\r\n");
        t->state().startUpParams = QStringLiteral("7");
        if (menu) {
            t.queue(u"!MVAR lost\r"_qs);
            t->mainWindow().menuItem(QStringLiteral("mnuRunSU"))->trigger();
            QCOMPARE(t->rawdatain().text(), u"!MACR STARTUP,7\r"_qs);
            t.run(QString());
        } else {
            t.run(u"!MACS\r!MVAR lost\r"_qs);
        }
        QCOMPARE(t.vars().MacVarCount, 1);
        QCOMPARE(t.vars().MacVarNames[0], u"s"_qs);
        QCOMPARE(t.vars().MacVars[0], u"7"_qs);
        QCOMPARE(t->state().CurrentMacroFile, u"STARTUP.TWM"_qs);
    }

    // The lookup table of the default macro opens in the text editor, named as its own
    // argument.
    void espt_data()
    {
        QTest::addColumn<QString>("defaultMacro");
        QTest::addColumn<QString>("opened");
        QTest::newRow("in the macro folder") << "PUMP.TWM" << "<prog>Macro/PUMP.TWT";
        QTest::newRow("in a sub-folder") << "lab\\PUMP.TWM" << "<prog>Macro/lab/PUMP.TWT";
        QTest::newRow("drive path") << "C:\\Lab\\PUMP.TWM" << "<drive>Lab/PUMP.TWT";
        QTest::newRow("no default macro") << "" << "<prog>Macro/.TWT";
        QTest::newRow("blank in the name") << "my pump.TWM" << "<prog>Macro/MY PUMP.TWT";
    }
    void espt()
    {
        QFETCH(QString, defaultMacro);
        QFETCH(QString, opened);
        Fixture t;
        QDir().mkpath(t.programDir() + QStringLiteral("Macro/lab"));
        QDir().mkpath(t.driveRoot() + QStringLiteral("Lab"));
        t->state().StartUpMac = defaultMacro;
        t.run(u"!ESPT ignored\r"_qs);
        const QString expected = opened.replace(u"<prog>"_qs, t.programDir()).replace(u"<drive>"_qs, t.driveRoot());
        // One launch, the file as one argument of its own.
        QCOMPARE(t.editorLaunches, QStringList{expected});
    }

    // The defaults empty the pending call and stop the timer.
    void newplotResetsTheRunner()
    {
        Fixture t;
        t.run(u"!USET ON\r"_qs);
        t->macro().MacCallText = QStringLiteral(".X,1");
        t->mainWindow().newplot();
        QVERIFY(!t.timer()->isActive());
        QVERIFY(t->macro().MacCallText.isEmpty());
    }

    // With "Use .Reset Routine" a plot reset runs the RESET routine of the current file.
    void resetRoutine()
    {
        Fixture t;
        t.writeProgramFile(QStringLiteral("Macro/r.twm"), "INIT:\r\n!MVAR i\r\nENDMAC\r\nRESET:\r\n!MVAR r\r\nENDMAC\r\n");
        t.run(u"!MACR r\r!USER ON\r"_qs);
        t->mainWindow().ResetPlot();
        t.run(QString());
        QCOMPARE(t.vars().MacVarCount, 2);
        QCOMPARE(t.vars().MacVarNames[1], u"r"_qs);
    }
};

QTEST_MAIN(TstMacroInstructions)
#include "tst_macroinstructions.moc"
