// Restoring the defaults: what `newplot` puts back, what it reads from the store, the order of
// its calls into other parts, its per-step traps, the default macro it queues and the options
// dialog's button that runs it.

#include "OlderPlotFile.h"
#include "TestApp.h"
#include "link/BinaryRecords.h"
#include "link/FieldSplit.h"
#include "link/Link.h"
#include "link/LinkOptions.h"
#include "link/ReceivePump.h"
#include "drawing/Drawing.h"
#include "app/MainWindow.h"
#include "interpreter/Interpreter.h"
#include "link/DeviceComm.h"
#include "ui/options/OptionsDialog.h"
#include "macro/MacroEngine.h"
#include "plot/Plot.h"
#include "ui/Dialogs.h"
#include "ui/PlayerWindow.h"
#include "ui/StatusPanels.h"
#include "ui/Toolbar.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <QDir>
#include <QFileInfo>

using namespace tw;
using tw::test::TestApp;

namespace {
void seed(TestApp& t, const QHash<QString, QString>& values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        t.seedSettings().set(QStringLiteral("Settings"), it.key(), it.value());
}
}  // namespace

class TstNewplot : public QObject {
    Q_OBJECT
private slots:
    void emptyStoreDefaults()
    {
        TestApp t;
        t->start();
        t->macro().vars().MacVars[100] = QStringLiteral("kept");
        t->macro().vars().MacVars[7] = QStringLiteral("x");
        t->macro().vars().MacVarNames[0] = QStringLiteral("speed");
        t->macro().vars().MacVarCount = 1;
        t->state().PlotTitle = QStringLiteral("Run 1");
        t->plot().stats.ChanValue[50] = 3.0;
        t->plot().stats.ChanCount[99] = 4;
        t->plot().time.historyMode = true;
        t->plot().shiftPercent = 5;
        MainWindow& m = t->mainWindow();
        OptionsDialog& o = t->options();
        m.newplot();

        QCOMPARE(OptionsDialog::value(o.chkDTR), 1);
        QCOMPARE(m.menuItem(QStringLiteral("mnuShiftvar"))->text(), QStringLiteral("Shift plot amount (20%)"));
        QCOMPARE(m.menuItem(QStringLiteral("mnuShiftAamount"))->text(), QStringLiteral("Shift plot amount (50%)"));
        QCOMPARE(t->macro().vars().MacVars[100], QStringLiteral("kept"));
        QCOMPARE(t->macro().vars().MacVars[7], QString());
        QCOMPARE(t->macro().vars().MacVarCount, 0);
        QCOMPARE(t->macro().vars().MacVarNames[0], QStringLiteral("speed"));
        QCOMPARE(t->state().PlotTitle, QString());
        QCOMPARE(m.windowTitle(), QString());
        QVERIFY(!t->plot().stats.ChanValue[50].has_value());
        QCOMPARE(t->plot().stats.ChanCount[99], 0.0);
        QVERIFY(!t->plot().time.historyMode);
        QCOMPARE(t->plot().shiftPercent, 20.0);

        // The Data tab from the store's defaults, applied.
        QVERIFY(o.optACSII->isChecked());
        QCOMPARE(OptionsDialog::value(o.chkUseChecksum), 1);
        QVERIFY(m.isChecked(QStringLiteral("mnuUseChecksum")));
        QVERIFY(!m.isChecked(QStringLiteral("mnuUseBinary")));
        QVERIFY(t->deviceComm().NullDiscard());
        QCOMPARE(m.menuItem(QStringLiteral("mnuSetBytes"))->text(), QStringLiteral("Number of Bytes ( 1)"));
        // "Flush old Data" checked from the store, the menu unticked at the end all the same.
        QCOMPARE(OptionsDialog::value(o.chkFlush), 1);
        QVERIFY(!m.isChecked(QStringLiteral("mnuCircBuffer")));
        QCOMPARE(o.cboBaud->currentText(), QStringLiteral("9600"));
        QCOMPARE(o.txtBuffer->text(), QStringLiteral("3000"));
        QCOMPARE(o.txtMaxDataPoints->text(), QStringLiteral("500"));

        // Axis and colours applied to the plot.
        const Plot& p = t->plot();
        QCOMPARE(p.scale.AnalogMin, 0.0);
        QCOMPARE(p.scale.AnalogMax, 250.0);
        QCOMPARE(p.scale.TimeMax, 120.0);
        QCOMPARE(p.axis.TimeDivisor, 1.0);
        QCOMPARE(p.axis.XAxisLabel, QStringLiteral("Seconds"));
        QCOMPARE(p.colors.PlotBackColor, qbColor(15));
        QCOMPARE(p.colors.GridColor, qbColor(2));
        // Palette colour 10 is applied, then the reset's grid derives it from the grid colour.
        QCOMPARE(p.colors.MinorGridColor, minorGridColorOf(qbColor(2)));
        QCOMPARE(p.colors.DigitalColor, qbColor(9));
        QCOMPARE(p.colors.AnalogLineWidth, 2.0);
        QCOMPARE(p.colors.GridLineWidth, 1.0);
        QCOMPARE(m.cboASpans->currentText(), QStringLiteral("0,250"));
        QCOMPARE(m.cboTSpans->currentText(), QStringLiteral("0,120"));

        // Menus, toolbar buttons and panels.
        QCOMPARE(m.tbToolBar->value(QStringLiteral("TimeStamp")), 1);
        QCOMPARE(m.tbToolBar->value(QStringLiteral("Stop")), 0);
        QCOMPARE(m.tbToolBar->value(QStringLiteral("Shift")), 0);
        QCOMPARE(m.status().text(QStringLiteral("logging")), QStringLiteral("-P"));
        QVERIFY(m.status().text(QStringLiteral("Plot")).startsWith(u'P'));
        for (const char* on : {"mnuPlayWav", "mnuErrT", "mnuTimeStamp", "mnuResetPntsMax", "mnuSquareDig", "mnuArea1",
                               "mnuGrid", "mnuView0", "mnuDraw0", "mnuShowTool", "mnuShowMenu", "mnuShowStatus"})
            QVERIFY2(m.isChecked(QLatin1String(on)), on);
        for (const char* off : {"mnuForm", "mnuAutoSave", "mnuSavDat", "mnuMaxTimeReset", "mnuView1", "mnuDraw1",
                                "mnuLogY", "mnuRealTime", "mnuMacTimed", "mnuArea2"})
            QVERIFY2(!m.isChecked(QLatin1String(off)), off);
        QVERIFY(!m.tbToolBar->isHidden());
        QVERIFY(m.menuItem(QStringLiteral("mnuHelp"))->isVisible());
        QVERIFY(m.frmT->isHidden());  // shown, then hidden by the layout
        QCOMPARE(t->plot().drawSurface, t->plot().PicData);
        QVERIFY(t->plot().PicData2->isHidden());
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.newplot")), 0);
    }

    void storedDataAndPort()
    {
        TestApp t([](TestApp& t) {
            seed(t, {{"ASCII", "False"}, {"BINARY", "True"}, {"CKSUM", "0"}, {"NUMBYTES", "3"}, {"PCHAR", ";"},
                     {"FLUSH", "0"}, {"Baud", "3"}, {"Bits", "3"}, {"Parity", "1"}, {"StopBits", "2"},
                     {"Queue", "800"}, {"DTR", "0"}, {"RTS", "1"}, {"DPNTS", "1000"}});
        });
        t->start();
        MainWindow& m = t->mainWindow();
        OptionsDialog& o = t->options();
        QVERIFY(o.optBinary->isChecked() && !o.optACSII->isChecked());
        QVERIFY(!o.frmBinary->isHidden());
        QVERIFY(m.isChecked(QStringLiteral("mnuUseBinary")));
        QVERIFY(!m.isChecked(QStringLiteral("mnuUseChecksum")));
        QVERIFY(!t->deviceComm().NullDiscard());
        QCOMPARE(t->link().records().lenBinary, 3.0);
        QCOMPARE(t->fields().ParseChar, QStringLiteral(";"));
        QCOMPARE(m.menuItem(QStringLiteral("mnuSetBytes"))->text(), QStringLiteral("Number of Bytes ( 3)"));
        QCOMPARE(o.cboBaud->currentText(), QStringLiteral("2400"));
        QCOMPARE(o.cboBits->currentText(), QStringLiteral("7"));
        QCOMPARE(o.cboParity->currentText(), QStringLiteral("E"));
        QCOMPARE(o.cboStopBits->currentText(), QStringLiteral("2"));
        QCOMPARE(o.txtBuffer->text(), QStringLiteral("800"));
        QCOMPARE(OptionsDialog::value(o.chkDTR), 0);
        QCOMPARE(OptionsDialog::value(o.chkRts), 1);
        QCOMPARE(o.txtMaxDataPoints->text(), QStringLiteral("1000"));
        QCOMPARE(t->plot().axis.MaxDataPoints, 1000.0);

        // The maximum is taken from the box before the restore rewrites it.
        o.txtMaxDataPoints->setText(QStringLiteral("700"));
        m.newplot();
        QCOMPARE(t->plot().axis.MaxDataPoints, 700.0);
        QCOMPARE(o.txtMaxDataPoints->text(), QStringLiteral("1000"));
    }

    void badStoredValuesAreStepsOfTheirOwn_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("baud word") << "Baud" << "fast";
        QTest::newRow("baud outside the list") << "Baud" << "40";
        QTest::newRow("ascii word") << "ASCII" << "maybe";
        QTest::newRow("checksum greyed") << "CKSUM" << "2";
        QTest::newRow("dtr overflow") << "DTR" << "70000";
    }
    void badStoredValuesAreStepsOfTheirOwn()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        TestApp t([&](TestApp& t) {
            t.seedSettings().set(QStringLiteral("Settings"), key, value);
            t.seedSettings().set(QStringLiteral("Settings"), QStringLiteral("Queue"), QStringLiteral("900"));
        });
        t->start();
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.newplot")), 1);
        // The steps after the failed one ran.
        QCOMPARE(t->options().txtBuffer->text(), QStringLiteral("900"));
        QCOMPARE(t->mainWindow().menuItem(QStringLiteral("mnuShiftvar"))->text(),
                 QStringLiteral("Shift plot amount (20%)"));
        QCOMPARE(t->plot().colors.PlotBackColor, qbColor(15));
    }

    // The restore reads the stored queue size as the load does: one the program cannot use
    // leaves the default, and its step writes the error-log line; the link takes the number.
    // The size in force is below every one of them (a larger one the restore keeps).
    void storedQueueSize_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("errors");
        QTest::newRow("usable") << "800" << "800" << 0;
        QTest::newRow("not a number") << "abc" << "3000" << 1;
        QTest::newRow("below the least") << "12" << "3000" << 1;
        QTest::newRow("beyond the bar") << "1E+12" << "3000" << 1;
    }
    void storedQueueSize()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QFETCH(int, errors);
        TestApp t;
        t->start();
        t->settings().set(QStringLiteral("Settings"), QStringLiteral("Queue"), stored);
        t->options().txtBuffer->setText(QStringLiteral("60"));
        t->mainWindow().newplot();
        QCOMPARE(t->options().txtBuffer->text(), shown);
        QCOMPARE(t->linkOptions().queueSize(), shown.toDouble());
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.newplot")), errors);
    }

    // Every road that restores the defaults keeps the queue size the run set, larger or smaller
    // than the stored one: the stored size comes back only where it is larger. A new plot or an
    // opening while a board streams would otherwise leave a queue the board's lines overflow.
    void queueSizeTheRunSet_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("stored");  // "Queue" in the settings; empty: none (3000)
        QTest::addColumn<QString>("set");     // the run's "!QSIZ"
        QTest::addColumn<QString>("after");   // the queue size after the road
        const char* const roads[] = {"File > New Plot", "!NEWP", "Start New Plot", "File > Open Plot, current layout",
                                     "File > Open Plot, older layout", "player's Open Plot", "player's list"};
        const struct {
            const char* name;
            const char* stored;
            const char* set;
            const char* after;
        } cases[] = {
            {"raised in the run", "", "2000000", "2000000"},
            {"raised in the run, a larger size stored", "5000000", "2000000", "5000000"},
            {"raised in the run, a smaller size stored", "8000", "2000000", "2000000"},
            {"lowered in the run, a smaller size stored", "800", "1000", "1000"},
            {"lowered in the run, a larger size stored", "", "1000", "3000"},
        };
        for (const char* road : roads)
            for (const auto& c : cases)
                QTest::addRow("%s: %s", road, c.name) << QString::fromLatin1(road) << QString::fromLatin1(c.stored)
                                                      << QString::fromLatin1(c.set) << QString::fromLatin1(c.after);
    }
    void queueSizeTheRunSet()
    {
        QFETCH(QString, road);
        QFETCH(QString, stored);
        QFETCH(QString, set);
        QFETCH(QString, after);
        TestApp t([&](TestApp& s) {
            if (!stored.isEmpty())
                s.seedSettings().set(QStringLiteral("Settings"), QStringLiteral("Queue"), stored);
            // A plot file that sets no queue size of its own, of each layout.
            QDir().mkpath(s.programDir() + QStringLiteral("Data"));
            s.writeProgramFile(QStringLiteral("Data/current.plt"),
                               "\"Ver 3.0\"\r\n\"!TITL q\"\r\nSTARTDATA:\r\n0\r\n2\r\n\"A0 \",,0.1,\"11\",0\r\n"
                               "\"A0 \",,0.2,\"12\",0\r\n\"   \",,0,,10\r\n");
            s.writeProgramFile(QStringLiteral("Data/older.plt"), tw::test::olderLayout("2.20", {}));
        });
        t.startAndTick();
        t.run(QStringLiteral("!QSIZ ") + set + u'\r');
        QCOMPARE(t->options().txtBuffer->text(), set);
        t->macro().vars().MacVars[3] = QStringLiteral("x");
        const QString file = road.contains(u"older") ? QStringLiteral("older.plt") : QStringLiteral("current.plt");
        const QString path = t.programDir() + QStringLiteral("Data/") + file;
        t->dialogs().setFileChooser([path](bool save, const QString&) { return save ? QString() : path; });
        if (road == u"File > New Plot") {
            t.yesNoAnswer = true;
            t->mainWindow().menuItem(QStringLiteral("mnuNew"))->trigger();
        } else if (road == u"!NEWP") {
            t.run(QStringLiteral("!NEWP\r"));
        } else if (road == u"Start New Plot") {
            // The "Macro" tab is not offered to the user; the test opens it to press the button.
            t->options().SSTab1->setTabEnabled(4, true);
            t->options().cmdNewPlot->click();
        } else if (road.startsWith(u"File > Open Plot")) {
            t->mainWindow().menuItem(QStringLiteral("mnuOpenPlot"))->trigger();
        } else if (road == u"player's Open Plot") {
            t->playerWindow().form().cmdOpen_Click();
        } else {
            PlayerWindow& w = t->playerWindow().form();
            w.Command3_Click();
            QVERIFY(w.selectFile(file));
            w.File1_DblClick();
        }
        t.drain();
        // The road restored the defaults (the macro variables emptied).
        QCOMPARE(t->macro().vars().MacVars[3], QString());
        QCOMPARE(t->options().txtBuffer->text(), after);
        QCOMPARE(t->linkOptions().queueSize(), after.toDouble());
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.newplot")), 0);
    }

    // A stored text the restore puts into a box is data: its line break is kept out of it, and
    // the error log says so. The parse character goes into the "!PCHR" line of a settings text.
    void storedTextsAreData_data()
    {
        QTest::addColumn<QString>("brk");
        QTest::newRow("CR") << "\r";
        QTest::newRow("CR LF") << "\r\n";
        QTest::newRow("LF") << "\n";
    }
    void storedTextsAreData()
    {
        QFETCH(QString, brk);
        TestApp t;
        t->start();
        t->settings().set(QStringLiteral("Settings"), QStringLiteral("PCHAR"), u";"_qs + brk + u"!ZZAA"_qs);
        t->mainWindow().newplot();
        QCOMPARE(t->options().txtParseChar->text(), QStringLiteral(";!ZZAA"));
        QCOMPARE(t->fields().ParseChar, QStringLiteral(";!ZZAA"));
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.newplot")), 1);
    }

    void callsIntoOtherPartsInOrder()
    {
        TestApp t;
        t->start();
        MainWindow& m = t->mainWindow();
        QStringList calls;
        auto record = [&](const char* name) { return [&calls, name] { calls << QLatin1String(name); }; };
        ShellHooks& h = m.hooks;
        h.clearDigitalBits = record("digitalBits");
        h.clearFixedTimeMin = record("fixedTimeMin");
        h.clearMacroCall = record("MacroCallText");
        h.cmdClearMM_Click = record("cmdClearMM_Click");
        h.CloseDatFile = record("CloseDatFile");
        h.stopMacroTimer = record("tmrMac");
        h.resetUserFields = record("UserFields");
        h.objects = [&] {
            calls << QStringLiteral("layout");
            return std::vector<LayoutObject>{};
        };
        t->drawing().bimgText = QStringLiteral("!BIMG back.bmp");
        m.newplot();
        QCOMPARE(calls, (QStringList{"digitalBits", "fixedTimeMin", "MacroCallText", "cmdClearMM_Click",
                                     "CloseDatFile", "tmrMac", "UserFields", "layout"}));
        QVERIFY(t->drawing().bimgText.isEmpty());
        // A failing call is one step: written once, the restore goes on.
        h.CloseDatFile = [] { throw std::runtime_error("Bad file name"); };
        calls.clear();
        m.newplot();
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.newplot")), 1);
        QCOMPARE(calls.last(), QStringLiteral("layout"));
    }

    // The options dialog's "Start New Plot" restores the defaults at once, without the question
    // that the "&New Plot" menu asks.
    void startNewPlotButton()
    {
        TestApp t;
        t->start();
        OptionsDialog& o = t->options();
        t->state().PlotTitle = QStringLiteral("Run 1");
        t->macro().vars().MacVars[3] = QStringLiteral("x");
        o.txtmax->setText(QStringLiteral("999"));
        o.OK_Click();
        QCOMPARE(t->plot().scale.AnalogMax, 999.0);
        // The "Macro" tab is not offered to the user; the test opens it to press the button.
        o.SSTab1->setTabEnabled(4, true);
        o.cmdNewPlot->click();
        QCOMPARE(t->state().PlotTitle, QString());
        QCOMPARE(t->macro().vars().MacVars[3], QString());
        QCOMPARE(o.txtmax->text(), QStringLiteral("250"));
        QCOMPARE(t->plot().scale.AnalogMax, 250.0);
        QVERIFY(t.messageBoxes.isEmpty());
        QCOMPARE(t.errorLogLines(QStringLiteral("frmOptions.cmdNewPlot_Click")), 0);
    }

    // Every road that restores the defaults while the data log is open says so, as an opening
    // does: the log list, the error log and the status line name the file the log was writing
    // (a name given since, under which nothing was logged yet, is not that file).
    void aDataLogClosedIsTold_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("lines");  // run before the road
        QTest::addColumn<QString>("log");    // the file told, empty: none
        for (const char* road : {"!NEWP", "File > New Plot", "Start New Plot"}) {
            const QString r = QLatin1String(road);
            QTest::newRow((r + u": logging"_qs).toLatin1().constData()) << r << u"!SAVD ON\r5\r"_qs << u"SDat.txt"_qs;
            QTest::newRow((r + u": renamed since"_qs).toLatin1().constData())
                << r << u"!SAVD ON\r5\r!NAMD trial.txt\r"_qs << u"SDat.txt"_qs;
            QTest::newRow((r + u": not logging"_qs).toLatin1().constData()) << r << u"5\r"_qs << QString();
        }
        QTest::newRow("!NEWP: a log of its own") << u"!NEWP"_qs << u"!NAMD run7.txt\r!SAVD ON\r5\r"_qs << u"run7.txt"_qs;
    }
    void aDataLogClosedIsTold()
    {
        QFETCH(QString, road);
        QFETCH(QString, lines);
        QFETCH(QString, log);
        TestApp t;
        t->start();
        t.check(QStringLiteral("mnuPlotData"));
        t.run(lines);
        if (road == u"!NEWP") {
            t.run(QStringLiteral("!NEWP\r"));
        } else if (road == u"File > New Plot") {
            t.yesNoAnswer = true;
            t->mainWindow().menuItem(QStringLiteral("mnuNew"))->trigger();
        } else {
            OptionsDialog& o = t->options();
            o.SSTab1->setTabEnabled(4, true);
            o.cmdNewPlot->click();
        }
        QVERIFY(!t->mainWindow().isChecked(QStringLiteral("mnuSavDat")));
        const QStringList entries = t.errorLogEntries(QStringLiteral("frmmain.newplot"));
        if (log.isEmpty()) {
            QCOMPARE(entries, QStringList());
            return;
        }
        const QString told = QStringLiteral("Data log closed by a new plot: ")
                             + QDir::cleanPath(t.documentsDir() + QStringLiteral("Meridel/") + log)
                             + QStringLiteral(" (Logging > Save Data to File logs again)");
        QCOMPARE(entries, QStringList{told});
        QVERIFY(t.logLines().contains(told));
        t.drain();
        QVERIFY(t.status().endsWith(told));
        QVERIFY(!QFileInfo::exists(t.documentsDir() + QStringLiteral("Meridel/trial.txt")));
    }

    // The telling stays on the status line where the user sees it: the plot's own clearings of
    // the line under a streaming board (a clear at each maximum, a refresh) leave it there,
    // until the user ticks "Save Data to File" again or another report takes its place; the
    // next clearing then empties the line.
    void aDataLogClosedStaysToldUntilTheUserActs_data()
    {
        QTest::addColumn<QString>("clearing");  // "maximum": lines past the maximum; else a line
        QTest::addColumn<QString>("act");       // "menu": the menu item clicked; else lines
        QTest::addColumn<QString>("report");    // the report the act makes, empty: none
        for (const char* clearing : {"maximum", "!REFR"}) {
            const QString c = QLatin1String(clearing);
            const QString by = c == u"maximum" ? u"clear at the maximum"_qs : u"refresh"_qs;
            QTest::newRow(qPrintable(by + u", Save Data to File clicked"_qs)) << c << u"menu"_qs << QString();
            QTest::newRow(qPrintable(by + u", !SAVD ON"_qs)) << c << u"!SAVD ON"_qs << QString();
            // Ticked and unticked again before the plot clears the line: the user has acted.
            QTest::newRow(qPrintable(by + u", !SAVD ON then OFF"_qs)) << c << u"!SAVD ON\r!SAVD OFF"_qs << QString();
            QTest::newRow(qPrintable(by + u", another report"_qs))
                << c << u"!ZZZZ"_qs << u"ZZZZ -- Invalid Command Code"_qs;
        }
    }
    void aDataLogClosedStaysToldUntilTheUserActs()
    {
        QFETCH(QString, clearing);
        QFETCH(QString, act);
        QFETCH(QString, report);
        TestApp t;
        t->start();
        t.check(QStringLiteral("mnuPlotData"));
        t.run(QStringLiteral("!SAVD ON\r5\r!NEWP\r!PNTS 20\r"));
        const QString told = QStringLiteral("Data log closed by a new plot: ")
                             + QDir::cleanPath(t.documentsDir() + QStringLiteral("Meridel/SDat.txt"))
                             + QStringLiteral(" (Logging > Save Data to File logs again)");
        QVERIFY2(t.status().endsWith(told), qPrintable(t.status()));
        t->mainWindow().tbToolBar->setValue(QStringLiteral("Plot"), 1);  // plotting
        // The board streams: 45 lines are two clears or more at the maximum of 20 points.
        auto plotClears = [&] {
            if (clearing != u"maximum") {
                t.run(clearing + u"\r"_qs);
                return;
            }
            const int before = t->plot().data.DatPointer;
            QString lines;
            for (int k = 1; k <= 45; ++k)
                lines += QString::number(k) + u"\r"_qs;
            t.run(lines);
            QCOMPARE(t->plot().data.DatPointer, (before + 45) % 20);
        };
        plotClears();
        QVERIFY2(t.status().endsWith(told), qPrintable(t.status()));
        plotClears();
        QVERIFY2(t.status().endsWith(told), qPrintable(t.status()));

        if (act == u"menu")
            t->mainWindow().menuItem(QStringLiteral("mnuSavDat"))->trigger();
        else
            t.run(act + u"\r"_qs);
        QCOMPARE(t->mainWindow().isChecked(QStringLiteral("mnuSavDat")), act == u"menu" || act == u"!SAVD ON");
        QVERIFY2(t.status().endsWith(report.isEmpty() ? told : report), qPrintable(t.status()));
        plotClears();
        QCOMPARE(t.status(), QString());
    }

    // The default macro's call names no file: it runs the file the default macro's name
    // stands for (what that file is, its own tests).
    void defaultMacro_data()
    {
        QTest::addColumn<QString>("macro");
        QTest::addColumn<QString>("params");
        QTest::addColumn<bool>("braces");
        QTest::addColumn<QString>("buffer");
        QTest::newRow("with parameters") << "demo.twm" << "1,2" << false << "!MACR ,1,2\r";
        QTest::newRow("no parameters") << "Demo.TWM" << "" << false << "!MACR\r";
        QTest::newRow("no macro") << "" << "5" << false << "!MACR ,5\r";
        QTest::newRow("older ending") << "demo.txt" << "" << false << "!MACR\r";
        QTest::newRow("brace mode") << "demo.twm" << "" << true << "{!MACR}\rpending\r";
    }
    void defaultMacro()
    {
        QFETCH(QString, macro);
        QFETCH(QString, params);
        QFETCH(bool, braces);
        QFETCH(QString, buffer);
        TestApp t;
        t->start();
        // The pump would take the waiting line while the restore lets events run.
        t->pump().Timer3->stop();
        t.check(QStringLiteral("mnuNewPStartup"));
        t->state().StartUpMac = macro;
        t->state().startUpParams = params;
        t->state().bracecheck = braces;
        // No timer-driven pass may take the line while newplot pumps events.
        t->pump().Timer3->stop();
        t->pump().Timer4->stop();
        t->rawdatain().setText(QStringLiteral("pending\r"));
        t->mainWindow().newplot();
        QCOMPARE(t->rawdatain().text(), buffer);
    }

    void withoutTheOptionTheBufferStays()
    {
        TestApp t;
        t->start();
        // No timer-driven pass may take the line while newplot pumps events.
        t->pump().Timer3->stop();
        t->pump().Timer4->stop();
        t->rawdatain().setText(QStringLiteral("1,2\r"));
        t->mainWindow().newplot();
        QCOMPARE(t->rawdatain().text(), QStringLiteral("1,2\r"));
    }

    void logScaleOnBeforeTheRestore()
    {
        TestApp t;
        t->start();
        MainWindow& m = t->mainWindow();
        OptionsDialog& o = t->options();
        m.setChecked(QStringLiteral("mnuLogY"), true);
        OptionsDialog::setValue(o.chkLogY, 1);
        t->plot().scale.AnalogMin = 0.1;
        t->plot().scale.AnalogMax = 100;
        m.newplot();
        // The Axis tab is applied with the log box still on: it takes the limits the restore
        // typed into the boxes ("0" and "250", not powers of ten), not those in force.
        QCOMPARE(t->plot().scale.AnalogMin, 1.0);
        QCOMPARE(t->plot().scale.AnalogMax, 1000.0);
        QVERIFY(!m.isChecked(QStringLiteral("mnuLogY")));
        QCOMPARE(OptionsDialog::value(o.chkLogY), 0);
    }
};

QTEST_MAIN(TstNewplot)
#include "tst_newplot.moc"
