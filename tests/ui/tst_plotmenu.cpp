// The Plot menu: its items wired and enabled, the switches and their mirrors (toolbar, options
// dialog, status panel), the prompts answered through the program's input box, and the answers
// that the prompts store unchecked.

#include "MenuFixture.h"
#include "PlotFixture.h"
#include "link/FieldSplit.h"
#include "ui/options/OptionsDialog.h"
#include "link/ReceiveBuffer.h"
#include "ui/Dialogs.h"
#include "ui/LogWindow.h"
#include "ui/StatusPanels.h"
#include "ui/Toolbar.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace tw;
using tw::test::PlotFixture;
using tw::test::TestApp;
using Prompts = tw::test::InputBoxAnswers;
using tw::test::markPage0;
using tw::test::page0Marked;

// Slots ending in _data supply the rows for the slot of the same name, which runs once per row.
// Each run builds a fresh application, so marks, gaps and prompt answers never carry over from one
// case to the next.
class TstPlotMenu : public QObject {
    Q_OBJECT
private slots:
    void itemsEnabled()
    {
        // start() is not called here, so the items are checked as construction leaves them.
        TestApp t;
        MainWindow& m = t->mainWindow();
        for (const char* n :
             {"mnuConfigPort", "mnuReset", "mnuRefresh", "mnuMaxTimeReset", "mnuResetStop", "mnuCircBuffer", "mnuErrT",
              "mnuClearQue", "mnuSpecialParse", "mnuParseChar", "mnuFlushAmount", "mnuArea1", "mnuArea2", "mnuRGAP",
              "mnuTGAP", "mnuShowRedrawing", "mnuSquareDig", "mnuLogY"})
            QVERIFY2(m.menuItem(QLatin1String(n))->isEnabled(), n);
    }

    // Check items whose command only inverts the mark: no redraw, nothing else.
    void plainToggles_data()
    {
        QTest::addColumn<QString>("item");
        QTest::newRow("error trap") << "mnuErrT";
        QTest::newRow("show redrawing") << "mnuShowRedrawing";
        QTest::newRow("square digital") << "mnuSquareDig";
    }
    void plainToggles()
    {
        QFETCH(QString, item);
        PlotFixture t;
        MainWindow& m = t->mainWindow();
        // The starting mark is read rather than assumed, because the items need not share a
        // default. Two triggers must bring it back.
        const bool before = m.isChecked(item);
        // A redraw wipes the mark put on page 0. Finding it still there after both triggers shows
        // that neither one redrew.
        markPage0(t.plot());
        m.menuItem(item)->trigger();
        QCOMPARE(m.isChecked(item), !before);
        m.menuItem(item)->trigger();
        QCOMPARE(m.isChecked(item), before);
        QVERIFY(page0Marked(t.plot()));
    }

    // The panel "Plot" follows the maximum base, the flush and the area mode; the right gap
    // and the area mode are independent.
    void plotPanelAndModes()
    {
        TestApp t;
        t->start();
        MainWindow& m = t->mainWindow();
        OptionsDialog& opt = t->options();
        QVERIFY(!m.isChecked(u"mnuCircBuffer"_qs));
        m.menuItem(u"mnuMaxTimeReset"_qs)->trigger();
        QVERIFY(m.isChecked(u"mnuMaxTimeReset"_qs));
        QVERIFY(!m.isChecked(u"mnuResetPntsMax"_qs));
        // The panel text is built from the base letter, an F while the flush is on, and the area
        // mode digit. This test walks it from T0 to T F0, T F1, back to T F0 and finally P0.
        QCOMPARE(m.status().text(u"Plot"_qs), u"T0"_qs);
        m.menuItem(u"mnuCircBuffer"_qs)->trigger();
        QVERIFY(m.isChecked(u"mnuCircBuffer"_qs));
        QCOMPARE(OptionsDialog::value(opt.chkFlush), 1);
        QCOMPARE(m.status().text(u"Plot"_qs), u"T F0"_qs);
        m.menuItem(u"mnuRGAP"_qs)->trigger();
        QCOMPARE(t->state().rightGraphicsGap, 3.0);
        // The gap switch before this may have redrawn, so the page is marked afresh to tie the
        // redraw to the area change alone.
        markPage0(t->plot());
        m.menuItem(u"mnuArea2"_qs)->trigger();
        QVERIFY(!page0Marked(t->plot()));
        QCOMPARE(t->plot().PlotAreaMode.toDouble(), 1.0);
        QVERIFY(m.isChecked(u"mnuArea2"_qs));
        QVERIFY(!m.isChecked(u"mnuArea1"_qs));
        QCOMPARE(m.status().text(u"Plot"_qs), u"T F1"_qs);
        // The gap is read again after the area change, since a mode switch that reset it to 1
        // would otherwise go unseen.
        QCOMPARE(t->state().rightGraphicsGap, 3.0);
        m.menuItem(u"mnuArea1"_qs)->trigger();
        QCOMPARE(t->plot().PlotAreaMode.toDouble(), 0.0);
        QVERIFY(m.isChecked(u"mnuArea1"_qs));
        QVERIFY(!m.isChecked(u"mnuArea2"_qs));
        QCOMPARE(m.status().text(u"Plot"_qs), u"T F0"_qs);
        // Back to the points base; the flush off clears the box as well.
        m.menuItem(u"mnuResetPntsMax"_qs)->trigger();
        m.menuItem(u"mnuCircBuffer"_qs)->trigger();
        QCOMPARE(OptionsDialog::value(opt.chkFlush), 0);
        QCOMPARE(m.status().text(u"Plot"_qs), u"P0"_qs);
    }

    // The box already ticked (FLSH sets only the mark): the mark still follows the command.
    void flushMarkFollowsWhenTheBoxAgrees()
    {
        PlotFixture t;
        MainWindow& m = t->mainWindow();
        // A check box that already holds 1 reports no change when it is set to 1 again. The
        // command therefore cannot leave the menu mark to the box's change signal, and this set-up
        // catches it if it does.
        OptionsDialog::setValue(t->options().chkFlush, 1);
        m.setChecked(u"mnuCircBuffer"_qs, false);
        m.menuItem(u"mnuCircBuffer"_qs)->trigger();
        QVERIFY(m.isChecked(u"mnuCircBuffer"_qs));
        QCOMPARE(OptionsDialog::value(t->options().chkFlush), 1);
    }

    // Each gap switch inverts its mark, sets its value from the new mark and redraws.
    void gaps()
    {
        PlotFixture t;
        MainWindow& m = t->mainWindow();
        Plot& p = t.plot();
        markPage0(p);
        m.menuItem(u"mnuRGAP"_qs)->trigger();
        QVERIFY(!page0Marked(p));
        QVERIFY(m.isChecked(u"mnuRGAP"_qs));
        QCOMPARE(t->state().rightGraphicsGap, 3.0);
        // The first redraw wiped the mark, so it has to be set again before the second switch can
        // be judged.
        markPage0(p);
        m.menuItem(u"mnuTGAP"_qs)->trigger();
        QVERIFY(!page0Marked(p));
        QVERIFY(m.isChecked(u"mnuTGAP"_qs));
        QVERIFY(p.topGap);
        // The value follows the mark: a mark left on while the value went back turns off.
        t->state().rightGraphicsGap = 1;
        p.topGap = false;
        // Both marks are still on here while the values say off. A command that inverted the value
        // would give 3 and true; one that works from the mark gives 1 and false.
        m.menuItem(u"mnuRGAP"_qs)->trigger();
        QVERIFY(!m.isChecked(u"mnuRGAP"_qs));
        QCOMPARE(t->state().rightGraphicsGap, 1.0);
        m.menuItem(u"mnuTGAP"_qs)->trigger();
        QVERIFY(!m.isChecked(u"mnuTGAP"_qs));
        QVERIFY(!p.topGap);
    }

    // "Stop at max" moves the toolbar's "Stop" with it; the toolbar's "Stop" changes only the mark.
    void stopAtMax()
    {
        TestApp t;
        MainWindow& m = t->mainWindow();
        Toolbar& tb = *m.tbToolBar;
        m.menuItem(u"mnuResetStop"_qs)->trigger();
        QVERIFY(m.isChecked(u"mnuResetStop"_qs));
        QCOMPARE(tb.value(u"Stop"_qs), 1);
        m.menuItem(u"mnuResetStop"_qs)->trigger();
        QVERIFY(!m.isChecked(u"mnuResetStop"_qs));
        QCOMPARE(tb.value(u"Stop"_qs), 0);
        // Both sides are off at this point, so the button's own trigger has to bring the value to
        // 1 and the menu mark on.
        tb.button(u"Stop"_qs)->trigger();
        QCOMPARE(tb.value(u"Stop"_qs), 1);
        QVERIFY(m.isChecked(u"mnuResetStop"_qs));
    }

    // Everything waiting goes: device lines, queued instructions and the partial line.
    void clearQueue()
    {
        PlotFixture t;
        ReceiveBuffer& buf = t->rawdatain();
        // The text is queued but no pass is run, so all three kinds are still waiting: a finished
        // data line, a finished instruction, and "3," with no carriage return to end it.
        t.queue(u"1,2\r!DBUG x\r3,"_qs);
        // Taken before the clearing, so the later count shows only what arrived after it.
        const int points = t.data().DatPointer;
        t->mainWindow().menuItem(u"mnuClearQue"_qs)->trigger();
        QCOMPARE(buf.text(), QString());
        t.queue(u"4\r"_qs);
        t.runPass();
        // An "x" in the log would mean that the queued instruction had survived the clearing and
        // run.
        QVERIFY(!t.logLines().contains(u"x"_qs));
        QCOMPARE(t.data().DatPointer, points + 1);  // "4" alone, not "3,4"
        // The position is the next free index, so the old count is the index of the new point:
        // with 0 points before, "4" is stored at index 0.
        QCOMPARE(t.data().ptText.at(size_t(points)).value().trimmed(), u"4"_qs);
    }

    // "Use Special Parse Delimiter" selects the options dialog's choice; "Use Binary Data" stays.
    void specialParse()
    {
        TestApp t;
        MainWindow& m = t->mainWindow();
        OptionsDialog& opt = t->options();
        // Both settings of the binary item are tried, so a command that forced it on or off would
        // fail in one of the rounds.
        for (bool binary : {false, true}) {
            m.setChecked(u"mnuUseBinary"_qs, binary);
            m.setChecked(u"mnuSpecialParse"_qs, false);
            m.menuItem(u"mnuSpecialParse"_qs)->trigger();
            QVERIFY(m.isChecked(u"mnuSpecialParse"_qs));
            QVERIFY(opt.optParse->isChecked());
            // isHidden() tells whether the frame itself was hidden. isVisible() would also be
            // false whenever the dialog around it is not shown.
            QVERIFY(!opt.frmParse->isHidden());
            m.menuItem(u"mnuSpecialParse"_qs)->trigger();
            QVERIFY(!m.isChecked(u"mnuSpecialParse"_qs));
            QVERIFY(opt.optACSII->isChecked());
            QVERIFY(opt.frmParse->isHidden());
            QCOMPARE(m.isChecked(u"mnuUseBinary"_qs), binary);
        }
    }

    void parseChar_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("caption");
        QTest::newRow("semicolon") << ";" << "Special Parse Delimiter (;)";
        QTest::newRow("two characters kept") << "::" << "Special Parse Delimiter (::)";
        // A cancelled prompt gives an empty string, and that is stored like any other answer: the
        // old delimiter is not kept.
        QTest::newRow("cancelled") << "" << "Special Parse Delimiter ()";
        QTest::newRow("a blank") << " " << "Special Parse Delimiter ( )";
    }
    void parseChar()
    {
        QFETCH(QString, answer);
        QFETCH(QString, caption);
        TestApp t;
        Prompts box(t);
        box.answer = answer;
        // A delimiter that no row uses as its answer, so a command that stored nothing cannot
        // pass. It must also turn up as the value the prompt offers.
        t->fields().ParseChar = u"|"_qs;
        t->mainWindow().menuItem(u"mnuParseChar"_qs)->trigger();
        QCOMPARE(box.asked, QStringList({u"Special Parse Delimiter"_qs, u"|"_qs, u"Parse Character"_qs}));
        QCOMPARE(t->fields().ParseChar, answer);
        QCOMPARE(t->mainWindow().menuItem(u"mnuParseChar"_qs)->text(), caption);
        QCOMPARE(t->options().txtParseChar->text(), answer);
    }

    void flushAmount_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<double>("percent");
        QTest::addColumn<QString>("caption");
        // The number is read from the front of the answer: "12.5%" gives 12.5 and text without a
        // leading number gives 0. No range is applied, so 250 and -5 are stored as they are.
        QTest::newRow("with a percent sign") << "12.5%" << 12.5 << "Flush Amount (12.5%)";
        QTest::newRow("cancelled") << "" << 0.0 << "Flush Amount (0%)";
        QTest::newRow("leading blanks") << "  40" << 40.0 << "Flush Amount (40%)";
        QTest::newRow("letters") << "abc" << 0.0 << "Flush Amount (0%)";
        QTest::newRow("above all") << "250" << 250.0 << "Flush Amount (250%)";
        QTest::newRow("negative") << "-5" << -5.0 << "Flush Amount (-5%)";
    }
    void flushAmount()
    {
        QFETCH(QString, answer);
        QFETCH(double, percent);
        QFETCH(QString, caption);
        TestApp t;
        t->start();
        Prompts box(t);
        box.answer = answer;
        QCOMPARE(t->mainWindow().menuItem(u"mnuFlushAmount"_qs)->text(), u"Flush Amount (%25)"_qs);
        t->mainWindow().menuItem(u"mnuFlushAmount"_qs)->trigger();
        // The second entry is the value offered in the box, the 25 that the caption shows before
        // the change.
        QCOMPARE(box.asked,
                 QStringList({u"Enter the % of stored points to drop at a flush"_qs, u"25"_qs, u"Tracewell"_qs}));
        QCOMPARE(t->plot().flushPercent, percent);
        QCOMPARE(t->mainWindow().menuItem(u"mnuFlushAmount"_qs)->text(), caption);
    }

    // A flush share of 0 or above 100 from the prompt: the store flushes at its maximum and
    // stays whole; plotting goes on.
    void flushWithUncheckedShares_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("cancelled") << "";
        QTest::newRow("250") << "250";
        QTest::newRow("negative") << "-40";
    }
    void flushWithUncheckedShares()
    {
        QFETCH(QString, answer);
        PlotFixture t;
        Prompts box(t);
        box.answer = answer;
        MainWindow& m = t->mainWindow();
        m.menuItem(u"mnuFlushAmount"_qs)->trigger();
        m.menuItem(u"mnuCircBuffer"_qs)->trigger();
        Plot& p = t.plot();
        p.axis.MaxDataPoints = 20;
        // The reset comes after the new maximum, so the feed starts from an empty store under the
        // limit of 20.
        m.ResetPlot();
        QString lines;
        // 45 lines are more than twice the maximum of 20, so the store has to make room more than
        // once in a single feed.
        for (int i = 1; i <= 45; ++i)
            lines += QString::number(i) + u'\r';
        t.feed(lines);
        const PlotDataBuffer& d = p.data;
        // At least one point must remain, because the check of the newest point reads index
        // DatPointer - 1.
        QVERIFY(d.DatPointer >= 1);
        QVERIFY(d.DatPointer <= d.highestIndex());
        QCOMPARE(d.highestIndex(), 20);
        // The newest point is the last one stored, the ones below it in order.
        QCOMPARE(d.ptText.at(size_t(d.DatPointer - 1)).trimmed(), u"45"_qs);
        // Equal times are allowed, since lines fed together may carry the same time. Only a step
        // backwards means that the flush mixed up the order.
        for (int k = 1; k < d.DatPointer; ++k)
            QVERIFY(d.ptTime.at(size_t(k)).number() >= d.ptTime.at(size_t(k - 1)).number());
        QVERIFY(m.isChecked(u"mnuPlotData"_qs));
    }

    // "Configure Port" is the options dialog's window toggle.
    void configurePort()
    {
        TestApp t;
        OptionsDialog& opt = t->options();
        QAction* a = t->mainWindow().menuItem(u"mnuConfigPort"_qs);
        // Hidden first, so that the first trigger has a known state to leave.
        opt.hide();
        a->trigger();
        QVERIFY(opt.isVisible());
        a->trigger();
        QVERIFY(!opt.isVisible());
        opt.show();
        // A minimized window still counts as shown, so a toggle that looked only at visibility
        // would hide it. The trigger has to restore it instead.
        opt.setWindowState(Qt::WindowMinimized);
        a->trigger();
        QVERIFY(!opt.isMinimized());
        QVERIFY(opt.isVisible());
    }

    // "Reset Plot", the toolbar's "Reset" and "Refresh Plot".
    void resetAndRefresh_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("toolKey");
        // True where the action must empty the store, false where it may only redraw.
        QTest::addColumn<bool>("reset");
        QTest::newRow("reset plot") << "mnuReset" << "" << true;
        QTest::newRow("toolbar reset") << "" << "Reset" << true;
        QTest::newRow("refresh plot") << "mnuRefresh" << "" << false;
    }
    void resetAndRefresh()
    {
        QFETCH(QString, item);
        QFETCH(QString, toolKey);
        QFETCH(bool, reset);
        PlotFixture t;
        // Three lines of one value each store three points, which gives the reset something to
        // clear and the refresh something to keep.
        t.feed(u"10\r20\r30\r"_qs);
        QCOMPARE(t.data().DatPointer, 3);
        markPage0(t.plot());
        MainWindow& m = t->mainWindow();
        // Each row fills either the menu item or the toolbar key, and an empty item name selects
        // the toolbar.
        QAction* a = item.isEmpty() ? m.tbToolBar->button(toolKey) : m.menuItem(item);
        QVERIFY(a->isEnabled());
        a->trigger();
        QVERIFY(!page0Marked(t.plot()));
        // Both kinds redraw, so the number of points is what tells them apart: 0 after a reset,
        // still 3 after a refresh.
        QCOMPARE(t.data().DatPointer, reset ? 0 : 3);
    }
};

QTEST_MAIN(TstPlotMenu)
#include "tst_plotmenu.moc"
