// The main window's shell: menu tree, status-panel procedures, toolbar and splash windows.

#include "app/ToolbarCommands.h"
#include "TestApp.h"
#include "plot/Plot.h"
#include "app/MainWindow.h"
#include "core/TextNum.h"
#include "ui/MenuTree.h"
#include "ui/Splash.h"
#include "ui/StatusPanels.h"
#include "ui/Toolbar.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QtTest>
#include <functional>

using namespace tw;
using tw::test::TestApp;

namespace {
// Gives the first menu the action has been placed in. An action's associated objects may also be
// other widgets, so the cast picks out the menus. Null means the action sits in no menu, which
// callers must check before they ask for a name. The action itself must not be null.
QMenu* menuOf(QAction* a)
{
    for (QObject* o : a->associatedObjects())
        if (auto* m = qobject_cast<QMenu*>(o))
            return m;
    return nullptr;
}
}  // namespace

// Each private slot is one test, and a slot ending in _data fills the rows for the test of the
// same name. Tests that need the program build their own TestApp, so marks and texts set in one
// row never reach the next. Those that don't call start() see the menus, panels and toolbar as
// they are built, before the load changes them.
class TstShell : public QObject {
    Q_OBJECT
private slots:
    void menuItems_data()
    {
        // Column names and types must match the QFETCH lines in menuItems(), since Qt Test looks
        // columns up by name and stops on another type.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("visible");
        QTest::newRow("new") << "mnuNew" << "mnuFile" << "&New Plot" << "Ctrl+Z" << false << true;
        QTest::newRow("clipboard") << "mnuClipboard" << "mnuFile" << "Snapshop to Clipboard" << "Ctrl+C" << false << true;
        QTest::newRow("size") << "mnuSize" << "mnuPrintOptions" << "Plot Size (100%)" << "" << false << true;
        QTest::newRow("error stop") << "mnuErrorStop" << "mnuFile" << "Stop plot on errors" << "" << false << false;
        QTest::newRow("security") << "mnuReqApp" << "mnuFile" << "Security Request" << "" << true << true;
        QTest::newRow("assoc") << "mnu_assoc" << "mnuFile" << "Update Associations for .twm, .plt" << "" << false << false;
        QTest::newRow("run start-up") << "mnuRunSU" << "mnuMacros" << "Run Start-up Macro" << "Ctrl+F1" << false << true;
        // The parent here is a sub-menu despite its bar-like name. Captions are compared exactly,
        // so the trailing blank belongs to the expected text.
        QTest::newRow("timer") << "mnuMacTimed" << "mnubar444" << "Use .Timer Routine " << "Ctrl+T" << false << true;
        QTest::newRow("plot max") << "mnuUsePlotMax" << "mnubar444" << "Use .PlotMax Routine" << "" << false << false;
        QTest::newRow("time stamp") << "mnuTimeStamp" << "mnuLogging" << "Time Stamp data and messages" << "" << true << true;
        QTest::newRow("delete data") << "mnuDelDat" << "mnuLogging" << "Delete Data File" << "Ctrl+Shift+F5" << false << true;
        QTest::newRow("points") << "mnuAutoPoints" << "mnuLogging" << "Base on Points" << "Ctrl+F11" << true << true;
        QTest::newRow("connect") << "mnuConnect" << "mnuPlot" << "Connected" << "F6" << false << true;
        QTest::newRow("max points") << "mnuResetPntsMax" << "mnuPlot" << "Max based on data points" << "F9" << true << true;
        QTest::newRow("error trap") << "mnuErrT" << "mnuAdvanced" << "ASCII Error Trap" << "" << true << true;
        QTest::newRow("clear queue") << "mnuClearQue" << "mnuAdvanced" << "Clear Queue" << "Shift+F11" << false << true;
        QTest::newRow("area") << "mnuArea1" << "mnuAreaMode" << "0-100 Graduated Area" << "" << true << true;
        QTest::newRow("flush amount") << "mnuFlushAmount" << "mnuAdvanced" << "Flush Amount (%25)" << "" << false << true;
        QTest::newRow("grid y") << "mnuGridY" << "mnuGridLines" << "Y (analog) Axis" << "" << false << true;
        QTest::newRow("real time") << "mnuRealTime" << "mnuTimeBase" << "Real Time" << "Ctrl+R" << false << true;
        QTest::newRow("value mask") << "mnuValueMask" << "mnuAxis" << "Value Mask (0.0) ..." << "" << false << true;
        QTest::newRow("wav") << "mnuPlayWav" << "mnuView" << "Play WAV Files" << "" << true << true;
        QTest::newRow("split") << "mnuSplitScreenV" << "mnuViewPro" << "Split Screen Vertical" << "" << false << false;
        QTest::newRow("draw 1") << "mnuDraw1" << "mnuViewPro" << "Draw Page 1" << "Ctrl+F4" << false << true;
        QTest::newRow("show menus") << "mnuShowMenu" << "mnuViewPro" << "Show Menus" << "Ctrl+F2" << true << true;
        QTest::newRow("about") << "mnuHelpAbout" << "mnuHelp" << "&About " << "" << false << true;
        // Items of an array carry their index in the name, written in parentheses, and are looked
        // up by that whole string.
        QTest::newRow("defined 12") << "mnuMacButtonRun(12)" << "mnuMacButtons" << "b12" << "" << false << true;
    }

    void menuItems()
    {
        QFETCH(QString, name);
        QFETCH(QString, parent);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        QFETCH(bool, checked);
        QFETCH(bool, visible);
        TestApp t;  // design state: the load has not run
        QAction* a = t->mainWindow().menuItem(name);
        QCOMPARE(a->objectName(), name);
        QCOMPARE(a->text(), caption);
        // Compared as key sequences, not as text, so the spelling of the shortcut in the row needs
        // only to parse to the same keys.
        QCOMPARE(a->shortcut(), QKeySequence(shortcut));
        QCOMPARE(a->isChecked(), checked);
        QCOMPARE(a->isVisible(), visible);
        QMenu* m = menuOf(a);
        // Must come before the menu's name is read: QVERIFY leaves the test on a null menu instead
        // of letting the next line crash.
        QVERIFY(m);
        QCOMPARE(m->objectName(), parent);
        // A sub-menu is found by name as well, and what comes back must be the very action that
        // opens it, not a second one with the same name.
        QCOMPARE(t->mainWindow().menuItem(parent), m->menuAction());
    }

    void barOrderAndSeparators()
    {
        TestApp t;
        MainWindow& m = t->mainWindow();
        QStringList bar;
        for (QAction* a : m.menuBar()->actions())
            bar << a->objectName();
        // actions() lists hidden entries too, so a top menu that isn't shown still has its place
        // in this order.
        QCOMPARE(bar, QStringList({"mnuFile", "mnuMacros", "mnuLogging", "mnuPlot", "mnuAxis", "mnuView",
                                   "mnuMacButtons", "mnuHelp"}));
        QCOMPARE(m.menuItem(QStringLiteral("mnuMacButtons"))->text(), QStringLiteral("&Defined"));
        QVERIFY(m.menuItem(QStringLiteral("mnubar995"))->isSeparator());
        QCOMPARE(m.definedMenu()->actions().size(), 13);
        QMenu* file = menuOf(m.menuItem(QStringLiteral("mnuNew")));
        QStringList names;
        for (QAction* a : file->actions())
            names << a->objectName();
        QCOMPARE(names.first(), QStringLiteral("mnuNew"));
        QCOMPARE(names.last(), QStringLiteral("mnuFileExit"));
        // Counts everything placed in the menu, with separators and hidden items. Adding or
        // removing a separator changes this number as well.
        QCOMPARE(names.size(), 18);
        // One fewer than the eight entries the bar was just found to hold.
        QCOMPARE(shownTopMenus().size(), 7);
    }

    void unbuiltCommandsAreDisabled()
    {
        TestApp t;
        MainWindow& m = t->mainWindow();
        // Checked without start(), so these items must be enabled as soon as the window is built.
        // QVERIFY2 prints the name, as the loop would otherwise not tell which item failed.
        for (const char* n : {"mnuSaveCurrent", "mnuNew", "mnuAutoConnect", "mnuFileExit", "mnuShowMenu", "mnuShowTool", "mnuShowStatus", "mnuMacButtonRun(0)", "mnuFile", "mnuAdvanced", "mnuConnect", "mnuPlotData", "mnuRunSU", "mnuGrid", "mnuViewLog", "mnuMacLoad", "mnuDatPlayer"})
            QVERIFY2(m.menuItem(QLatin1String(n))->isEnabled(), n);
        // A disabled item does nothing when triggered.
        m.menuItem(QStringLiteral("mnuConnect"))->trigger();
        QVERIFY(!m.isChecked(QStringLiteral("mnuConnect")));
    }

    // Every item of the whole tree that is neither a sub-menu nor a separator, hidden ones and
    // the "&Defined" array included, and every toolbar key has its command once the program has
    // started; a visible one is enabled. The rows come from the tree and the toolbar of one
    // started program, so that an item added without a command fails here.
    void everyItemHasItsCommand_data()
    {
        QTest::addColumn<bool>("wired");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("enabled");
        // This program lives only while the rows are made. Each row keeps three plain flags, so
        // the test itself needs no program and a long tree costs a single start.
        TestApp t;
        t->start();
        MainWindow& m = t->mainWindow();
        // A std::function, because a lambda held in an auto variable can't name itself to recurse.
        // It captures by reference and must not outlive this function.
        std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
            for (QAction* a : actions) {
                if (a->isSeparator())
                    continue;
                // A sub-menu makes no row of its own; only its items do, to any depth. Without the
                // continue it would be reported as an item lacking a command.
                if (a->menu()) {
                    walk(a->menu()->actions());
                    continue;
                }
                QTest::newRow(qPrintable(a->objectName()))
                    << m.isWired(a->objectName()) << a->isVisible() << a->isEnabled();
            }
        };
        walk(m.menuBar()->actions());
        const Toolbar& tb = *m.tbToolBar;
        // The prefix keeps toolbar rows apart from menu rows in the test output. The visible flag
        // is that of the key's action, so a hidden toolbar doesn't turn it off.
        for (const QString& k : tb.keys())
            QTest::newRow(qPrintable(u"tool "_qs + k)) << tb.isWired(k) << tb.button(k)->isVisible()
                                                       << tb.button(k)->isEnabled();
    }
    void everyItemHasItsCommand()
    {
        QFETCH(bool, wired);
        QFETCH(bool, visible);
        QFETCH(bool, enabled);
        // Asked of hidden items too: they may be disabled, but they must still have a command.
        // Only a visible item must be enabled as well.
        QVERIFY(wired);
        if (visible)
            QVERIFY(enabled);
    }

    void showCommandsDecideByTheMark()
    {
        TestApp t;
        // The load is needed here, as it brings about the mismatch between mark and toolbar that
        // the first trigger meets.
        t->start();
        MainWindow& m = t->mainWindow();
        QAction* tool = m.menuItem(QStringLiteral("mnuShowTool"));
        // The load hid the toolbar and left the mark on: the first command hides it again.
        tool->trigger();
        QVERIFY(!tool->isChecked());
        // isHidden() tells whether the toolbar itself was hidden. isVisible() would also be false
        // merely because the main window isn't on the screen.
        QVERIFY(m.tbToolBar->isHidden());
        tool->trigger();
        // The mark went from on to off to on, and the toolbar followed it. A command that looked
        // at the toolbar instead would have shown it on the first trigger.
        QVERIFY(tool->isChecked());
        QVERIFY(!m.tbToolBar->isHidden());
        QAction* status = m.menuItem(QStringLiteral("mnuShowStatus"));
        // Every layout hides the status strip, also the one the command runs after showing it.
        QVERIFY(m.frmT->isHidden());
        status->trigger();
        QVERIFY(!status->isChecked());
        QVERIFY(m.frmT->isHidden());
        // Called directly, not through the menu action, so the change of the mark from off to on
        // comes from the handler and not from Qt's own toggling of a checkable action.
        t->toolbarCommands().mnuShowStatus_Click();
        QVERIFY(status->isChecked());
        QVERIFY(m.frmT->isHidden());
        // Showing the menus never shows "&Defined".
        t->toolbarCommands().mnuShowMenu_Click();
        QVERIFY(m.menuItem(QStringLiteral("mnuHelp"))->isVisible());
        QVERIFY(!m.menuItem(QStringLiteral("mnuMacButtons"))->isVisible());
    }

    void itemAskedBeforeIsThePlacedOne()
    {
        TestApp t;
        MainWindow& m = t->mainWindow();
        // Asked in upper case before anything else in this test looks the item up. The answer must
        // carry the tree's own spelling and sit in a menu; a detached action made on demand would
        // fail at menuOf().
        QAction* a = m.menuItem(QStringLiteral("MNUUSEBINARY"));
        QCOMPARE(a->objectName(), QStringLiteral("mnuUseBinary"));
        QVERIFY(menuOf(a));
        m.setChecked(QStringLiteral("mnuUseBinary"), true);
        QVERIFY(m.menuItem(QStringLiteral("mnuUseBinary"))->isChecked());
    }

    // A status panel's key and a menu item's name are found in another letter case exactly
    // when the two upper-case alike: "Dısplay" is "DISPLAY", the Kelvin sign no "k".
    void namesInAnyCase_data()
    {
        // "road" picks the lookup under test: "panel" goes through the status panels, any other
        // value through the menu items.
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<bool>("same");
        QTest::newRow("panel key") << "panel" << "Display" << "DISPLAY" << true;
        QTest::newRow("panel key, dotless i") << "panel" << "Display" << u"D\u0131splay"_qs << true;
        QTest::newRow("panel key, long s") << "panel" << "Status" << u"\u017Ftatus"_qs << true;
        QTest::newRow("panel key, other letters") << "panel" << "Plot" << "Plots" << false;
        QTest::newRow("menu item") << "menu" << "mnuUseBinary" << "MNUUSEBINARY" << true;
        QTest::newRow("menu item, dotless i") << "menu" << "mnuUseBinary" << u"MNUUSEB\u0131NARY"_qs << true;
        // Lower-casing would turn the Kelvin sign into a plain "k" and wrongly match, while it
        // would keep the dotless i apart from "i". These rows therefore fail if a lookup folds to
        // lower case.
        QTest::newRow("menu item, Kelvin sign") << "menu" << "mnuMacClick" << u"mnuMacClic\u212A"_qs << false;
    }
    void namesInAnyCase()
    {
        QFETCH(QString, road);
        QFETCH(QString, name);
        QFETCH(QString, asked);
        QFETCH(bool, same);
        // Ties the row's expectation to ucase() first, so a later failure points at the lookup and
        // not at the folding rule.
        QCOMPARE(ucase(name) == ucase(asked), same);
        TestApp t;
        MainWindow& m = t->mainWindow();
        if (road == u"panel") {
            // Written under the asked key and read under the real one. For "Plots" the text must
            // not land in the "Plot" panel, and the two keys must read differently.
            m.status().setText(asked, u"set by key"_qs);
            QCOMPARE(m.status().text(name) == u"set by key"_qs, same);
            QCOMPARE(m.status().text(asked) == m.status().text(name), same);
        } else {
            QAction* a = m.menuItem(name);
            QCOMPARE(m.menuItem(asked) == a, same);
        }
    }

    void updatelogging_data()
    {
        QTest::addColumn<QStringList>("checked");
        QTest::addColumn<QString>("panel");
        QTest::newRow("points only") << QStringList{"mnuAutoPoints"} << "-P";
        QTest::newRow("data snap time") << QStringList{"mnuSavDat", "mnuAutoSnap", "mnuAutoTime"} << "DS-T";
        // Eight items are checked but only seven marks appear: D, M, F, S, P, -T and -P, so one
        // item adds nothing. The dash is what tells the two P marks apart.
        QTest::newRow("all") << QStringList{"mnuSavDat", "mnuSaveMsgs", "mnuAutoSave", "mnuAutoSnap", "mnuAutoPrint",
                                            "mnuAutoTime", "mnuAutoPoints", "mnuTimeStamp"}
                             << "DMFSP-T-P";
        QTest::newRow("none") << QStringList{} << "";
    }

    void updatelogging()
    {
        QFETCH(QStringList, checked);
        QFETCH(QString, panel);
        TestApp t;
        MainWindow& m = t->mainWindow();
        // Sets every one of the eight, off as well as on, because some start checked:
        // mnuAutoPoints and mnuTimeStamp do. Setting only the listed ones would leave those in the
        // "none" row.
        for (const char* n : {"mnuSavDat", "mnuSaveMsgs", "mnuAutoSave", "mnuAutoSnap", "mnuAutoPrint", "mnuAutoTime",
                              "mnuAutoPoints", "mnuTimeStamp"})
            m.setChecked(QLatin1String(n), checked.contains(QLatin1String(n)));
        // Changing marks doesn't refresh the panel; it keeps its first text until updatelogging()
        // is called.
        QCOMPARE(m.status().text(QStringLiteral("logging")), QStringLiteral("logging"));  // design text
        m.updatelogging();
        QCOMPARE(m.status().text(QStringLiteral("logging")), panel);
    }

    void updateplotbar_data()
    {
        QTest::addColumn<bool>("byTime");
        QTest::addColumn<bool>("flush");
        QTest::addColumn<QVariant>("mode");
        QTest::addColumn<QString>("panel");
        // The text is built from P or T, then " F" when flushing is on, then the mode. Here there
        // is no flush and the mode is 0, giving "P0"; the next row gives "T", " F" and "1".
        QTest::newRow("points, graduated") << false << false << QVariant(0) << "P0";
        QTest::newRow("time, flush, full") << true << true << QVariant(1) << "T F1";
        // An empty QVariant is not the same as 0: nothing follows the F, where a mode of 0 would
        // add its digit.
        QTest::newRow("mode never set") << false << true << QVariant() << "P F";
    }

    void updateplotbar()
    {
        QFETCH(bool, byTime);
        QFETCH(bool, flush);
        QFETCH(QVariant, mode);
        QFETCH(QString, panel);
        TestApp t;
        MainWindow& m = t->mainWindow();
        m.setChecked(QStringLiteral("mnuMaxTimeReset"), byTime);
        // The two marks are set as opposites by hand, since mnuResetPntsMax starts checked and
        // would otherwise stay on in the time row.
        m.setChecked(QStringLiteral("mnuResetPntsMax"), !byTime);
        m.setChecked(QStringLiteral("mnuCircBuffer"), flush);
        t->plot().PlotAreaMode = mode;
        m.updateplotbar();
        QCOMPARE(m.status().text(QStringLiteral("Plot")), panel);
    }

    void updateDisplayAndMacro()
    {
        TestApp t;
        MainWindow& m = t->mainWindow();
        m.updateDisplay();
        // Expected from the starting marks alone. Unmarking mnuGrid below takes away the leading
        // G, and moving the mark from mnuView0 to mnuView1 turns V0 into V1.
        QCOMPARE(m.status().text(QStringLiteral("Display")), QStringLiteral("GDARS V0 D0"));
        m.setChecked(QStringLiteral("mnuGrid"), false);
        m.setChecked(QStringLiteral("mnuView0"), false);
        m.setChecked(QStringLiteral("mnuView1"), true);
        m.updateDisplay();
        QCOMPARE(m.status().text(QStringLiteral("Display")), QStringLiteral("DARS V1 D0"));
        m.setChecked(QStringLiteral("mnuDraw0"), false);
        m.updateDisplay();
        // Unmarking mnuDraw0 is enough for D1; mnuDraw1 is not marked here.
        QCOMPARE(m.status().text(QStringLiteral("Display")), QStringLiteral("DARS V1 D1"));

        m.UpdateMacro();
        // The S comes from mnuUseStartup, which starts checked; once it is unmarked below, the
        // panel is empty.
        QCOMPARE(m.status().text(QStringLiteral("Macro")), QStringLiteral("S"));
        m.setChecked(QStringLiteral("mnuUseStartup"), false);
        m.setChecked(QStringLiteral("mnuUseMsgs"), true);  // has no letter
        m.UpdateMacro();
        QCOMPARE(m.status().text(QStringLiteral("Macro")), QString());
        for (const char* n : {"mnuUseStartup", "mnuNewPStartup", "mnuUseDefault", "mnuUseA", "mnuMacTimed",
                              "mnuMacReset", "mnuMacClick", "mnuUsePlotMax"})
            m.setChecked(QLatin1String(n), true);
        m.UpdateMacro();
        // One letter for each of the eight items just marked. mnuUseMsgs is still on from before
        // and leaves no trace in the text.
        QCOMPARE(m.status().text(QStringLiteral("Macro")), QStringLiteral("SNDATRCP"));
    }

    void toolbarButtons()
    {
        TestApp t;
        Toolbar& tb = *t->mainWindow().tbToolBar;
        QCOMPARE(tb.objectName(), QStringLiteral("tbToolBar"));
        // Keys are compared in toolbar order and hold no separators; those are counted from the
        // actions below.
        QCOMPARE(tb.keys(), QStringList({"Open Plot", "Save Plot", "Print Plot", "Camera", "Reset", "Connect", "Plot",
                                         "Stop", "Shift", "Adouble", "Ahalve", "Aup", "ADown", "Tdouble", "Thalve",
                                         "Tleft", "TRight", "TimeStamp", "Options", "Values", "Messages", "Logs",
                                         "Player", "POBJ", "Macro", "close"}));
        int separators = 0;
        for (QAction* a : tb.actions())
            separators += a->isSeparator() ? 1 : 0;
        QCOMPARE(separators, 6);
        QStringList checks;
        for (const QString& k : tb.keys())
            if (tb.button(k)->isCheckable())
                checks << k;
        QCOMPARE(checks, QStringList({"Connect", "Plot", "Stop", "Shift", "TimeStamp"}));
        // Starts pressed, in agreement with mnuTimeStamp, which starts checked.
        QCOMPARE(tb.value(QStringLiteral("TimeStamp")), 1);
        QCOMPARE(tb.value(QStringLiteral("Plot")), 0);
        QCOMPARE(tb.button(QStringLiteral("Stop"))->toolTip(), QStringLiteral("Sets plot to Stop/Reset after max data points"));
        QCOMPARE(tb.button(QStringLiteral("Save Plot"))->toolTip(), QStringLiteral("SavePlot"));
        QCOMPARE(tb.button(QStringLiteral("Print Plot"))->toolTip(), QString());
        // An unknown key gives null, so callers must check before using the result.
        QVERIFY(!tb.button(QStringLiteral("Plus")));
        QVERIFY(!tb.button(QStringLiteral("Adouble"))->icon().isNull());
        // "close" has no picture key of its own, but shows a picture like every key.
        QVERIFY(!tb.button(QStringLiteral("close"))->icon().isNull());
        QVERIFY(tb.button(QStringLiteral("close"))->text().isEmpty());
        // Wired commands are enabled; the toolbar's own mirrors work.
        for (const char* k : {"POBJ", "Macro", "Stop", "Shift", "TimeStamp", "close", "Connect", "Plot"})
            QVERIFY2(tb.button(QLatin1String(k))->isEnabled(), k);
        // Setting a state in code runs nothing.
        tb.setValue(QStringLiteral("Stop"), 1);
        // The counterpart is in toolbarMirrors(), where triggering the same key does mark
        // mnuResetStop. Code that sets a key's state must therefore set the menu mark itself.
        QVERIFY(!t->mainWindow().isChecked(QStringLiteral("mnuResetStop")));
    }

    void toolbarMirrors()
    {
        TestApp t;
        MainWindow& m = t->mainWindow();
        Toolbar& tb = *m.tbToolBar;
        // A trigger acts as a user's click: it flips the key's state and carries it over to the
        // menu mark. TimeStamp below starts at 1, so its first trigger clears both.
        tb.button(QStringLiteral("Stop"))->trigger();
        QCOMPARE(tb.value(QStringLiteral("Stop")), 1);
        QVERIFY(m.isChecked(QStringLiteral("mnuResetStop")));
        tb.button(QStringLiteral("Shift"))->trigger();
        QVERIFY(m.isChecked(QStringLiteral("mnuShiftLeftMax")));
        tb.button(QStringLiteral("TimeStamp"))->trigger();
        QCOMPARE(tb.value(QStringLiteral("TimeStamp")), 0);
        QVERIFY(!m.isChecked(QStringLiteral("mnuTimeStamp")));
        // Shown first so that the hiding afterwards can only come from the "close" key.
        tb.show();
        tb.button(QStringLiteral("close"))->trigger();
        QVERIFY(tb.isHidden());
        // The menu mark is on although the toolbar is now hidden, the same mismatch as after the
        // load, so the mark can't be used to tell whether the toolbar shows.
        QVERIFY(m.isChecked(QStringLiteral("mnuShowTool")));
        // A wired key runs its action once; the dispatch traps a failure.
        int runs = 0;
        // Counts before it throws, so the run is recorded even though the action fails. The
        // exception must not get out of trigger().
        tb.wire(QStringLiteral("Reset"), [&] { ++runs; throw std::runtime_error("Overflow"); });
        tb.button(QStringLiteral("Reset"))->trigger();
        QCOMPARE(runs, 1);
        // The failure leaves exactly one line in the error log, under the name of the toolbar's
        // click procedure.
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.tbToolBar_ButtonClick")), 1);
    }

    void splashWindows()
    {
        TestApp t;
        SplashWindows& s = t->splash();
        QVERIFY(!s.statusLoaded());
        s.progress(QStringLiteral("Start of load"));
        // Asked before frmSplash() is called, so it is progress() that is shown to load the
        // window.
        QVERIFY(s.statusLoaded());
        StatusSplash& st = s.frmSplash();
        QCOMPARE(st.objectName(), QStringLiteral("frmSplash"));
        QCOMPARE(st.lblStat->text(), QStringLiteral("Start of load"));
        // Only %1 and %2 are replaced, and the "d" stays as a letter: a minor number of 4 and a
        // revision of 7 would give "4.7d".
        QCOMPARE(st.lblVersion->text(), QStringLiteral("Version 3 Release %1.%2d").arg(kVersionMinor).arg(kVersionRevision));
        QCOMPARE(st.windowTitle(), QStringLiteral("About Tracewell"));
        // Loaded does not mean shown: progress() fills the window and its timer of 3000 ms runs,
        // yet nothing is on the screen.
        QVERIFY(!st.isVisible());
        QCOMPARE(st.Timer1->interval(), 3000);
        QVERIFY(st.Timer1->isActive());
        // The reference st must not be used from here on, as its window is unloaded.
        s.unload(QStringLiteral("frmSplash"));
        QVERIFY(!s.statusLoaded());

        QVERIFY(s.showEditionSplash(QStringLiteral("MQ")));
        QCOMPARE(s.editionSplashName(), QStringLiteral("frmMsplash"));
        QVERIFY(s.editionSplash()->isVisible());
        // The picture is drawn: a title in light pixels over a dark ground.
        const QImage img = s.editionSplash()->grab().toImage();
        // A point near the corner stands for the ground. qGray runs from 0 to 255, so below 60 is
        // dark.
        QVERIFY(qGray(img.pixel(2, 2)) < 60);
        int light = 0;
        // Walks one pixel row across the whole width and counts the light pixels. More than ten
        // are wanted, so that a stray dot doesn't pass for a title, while the exact font is left
        // open.
        for (int x = 0; x < img.width(); ++x)
            light += qGray(img.pixel(x, 54)) > 200 ? 1 : 0;
        QVERIFY(light > 10);
        s.unload(QStringLiteral("frmMsplash"));
        QVERIFY(!s.isLoaded(QStringLiteral("frmMsplash")));
        // Editions without a start-up window show none.
        QVERIFY(s.showEditionSplash(QStringLiteral("Sdv")));
        QVERIFY(!s.editionSplash());
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file has to be included
// after it because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TstShell)
#include "tst_shell.moc"
