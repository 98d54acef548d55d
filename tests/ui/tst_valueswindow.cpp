// The values window: channel-0 read-outs from plotted data lines, "Clear Min/Max/Ave" and its
// reset switch, the user data boxes (and the main window's box), "Show Grid", placement and
// closing.

#include "PlotFixture.h"
#include "core/Twips.h"
#include "macro/MacroEngine.h"
#include "plot/PictureBox.h"
#include "ui/DataBox.h"
#include "ui/ValuesWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace tw;
using tw::test::PlotFixture;

namespace {
// The four channel-0 value texts, taken together so that a test can compare one consistent set.
struct Readouts {
    QString last, max, min, average;
};
Readouts readouts(ValuesWindow& v)
{
    // The order must follow the members of Readouts: last, maximum, minimum, average. All four are
    // strings, so a swap would still compile.
    return {v.txtDataVal->text(), v.txtMaxVal->text(), v.txtMinVal->text(), v.txtAverage->text()};
}

// Gives a box the keyboard focus the way a user's click does.
void focusBox(QWidget* w)
{
    QWidget* top = w->window();
    top->show();
    top->activateWindow();
    // Qt gives keyboard focus only within the active window, and activation arrives through the
    // event loop, so both it and the focus below are waited for.
    QVERIFY(QTest::qWaitForWindowActive(top));
    w->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(w->hasFocus());
}
}  // namespace

// Most tests here feed text lines to the plot through PlotFixture and compare what the window's
// boxes then show. The boxes are more than output: after a clear, it is their emptiness that lets
// the next value become both extremes. Values are counted while the window is hidden too, but its
// channel-0 boxes are written only while it is visible, so tests that read them call show() first.
// Other tests follow typed data from a box to the user field and the macros, or check the grid,
// the stored placement and closing. Each test has its own application.
class TstValuesWindow : public QObject {
    Q_OBJECT
private slots:
    void design()
    {
        PlotFixture t;
        ValuesWindow& v = t->valuesWindow();
        QCOMPARE(v.windowTitle(), u"Values"_qs);
        // The tab order matters to the tests below, which select the "Data" tab by index 1 before
        // typing into its boxes.
        QCOMPARE(v.SSTab1->count(), 3);
        QCOMPARE(v.SSTab1->tabText(0), u"Ch 0"_qs);
        QCOMPARE(v.SSTab1->tabText(1), u"Data"_qs);
        QCOMPARE(v.SSTab1->tabText(2), u"Pntr"_qs);
        QCOMPARE(v.cmdClearMM->text(), u"Clear Min/Max/Ave"_qs);
        QCOMPARE(v.cmdClearMM->toolTip(), u"Clears the Min and Max values and times"_qs);
        QCOMPARE(v.chkRstMMClear->text(), u"Clear min/max on reset"_qs);
        QCOMPARE(v.txtMinTime->toolTip(), u"Display the time of the mimimum value since last reset"_qs);
        QCOMPARE(v.chkBakcGrid->text(), u"Show Grid"_qs);
        QVERIFY(!v.chkBakcGrid->isChecked());
        QCOMPARE(v.Command1->text(), u"Command1"_qs);
        // Asking for the window creates it without showing it; tests that need it visible must
        // show it themselves.
        QVERIFY(!v.isVisible());
        for (int i = 0; i < 10; ++i) {
            QCOMPARE(v.lblData[size_t(i)]->text(), u"Text1"_qs);  // until the defaults run
            QCOMPARE(v.txtGetD[size_t(i)]->text(), u"0"_qs);
            QCOMPARE(boxBackColor(v.txtGetD[size_t(i)]), kDataBoxIdle);
            QCOMPARE(v.txtGetD[size_t(i)]->alignment(), Qt::AlignCenter);
        }
        // The main window has a data box of its own, separate from the ten above, with the same
        // starting text and idle colour.
        QLineEdit* main = t->mainWindow().txtGetD;
        QCOMPARE(main->text(), u"0"_qs);
        QCOMPARE(main->toolTip(), u"Data Val for reading from micro"_qs);
        QCOMPARE(boxBackColor(main), kDataBoxIdle);
    }

    // After a clear the next value is maximum, minimum and average whatever its sign: the
    // emptied boxes decide, not the figures (0 after the clear).
    void channelZeroReadouts_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("average");
        QTest::newRow("negative first") << "-3\r" << "0.0" << "-3.0" << "-3.0" << "-3.0" << "-3.0";
        // The average is (-3 + 5) / 2 = 1. The minimum stays at -3 and the maximum moves to 5.
        QTest::newRow("then larger") << "-3\r5\r" << "0.0" << "5.0" << "5.0" << "-3.0" << "1.0";
        QTest::newRow("positive first") << "4\r2\r" << "0.0" << "2.0" << "4.0" << "2.0" << "3.0";
        QTest::newRow("mask") << "1.25,7\r" << "0.00" << "1.25" << "1.25" << "1.25" << "1.25";
        // The second number on each line belongs to another channel. Counting it would make the
        // maximum 100 and the minimum -50; channel 0 alone gives 6, 2 and (2 + 6) / 2 = 4.
        QTest::newRow("only channel 0 counts") << "2,100\r6,-50\r" << "0" << "6" << "6" << "2" << "4";
        // Text that is no number must not be taken as 0: that would fill the emptied boxes with
        // "0.0".
        QTest::newRow("not a number: no value") << "x\r" << "0.0" << "" << "" << "" << "";
    }
    void channelZeroReadouts()
    {
        QFETCH(QString, lines);
        QFETCH(QString, mask);
        PlotFixture t;
        // Set before the lines are fed, because the mask decides how many decimals the read-outs
        // are written with.
        t->state().ValueMask = mask;
        ValuesWindow& v = t->valuesWindow();
        v.show();
        // A real click, so the button's connection is tested along with the clearing itself; other
        // tests call cmdClearMM_Click() directly.
        QTest::mouseClick(v.cmdClearMM, Qt::LeftButton);
        t.feed(lines);
        const Readouts r = readouts(v);
        QTEST(r.last, "last");
        QTEST(r.max, "max");
        QTEST(r.min, "min");
        QTEST(r.average, "average");
    }

    // The lines come in separate feeds at different times, so each extreme must carry the time of
    // its own line. The 5 at 2.25 moves the maximum and its time, while the minimum keeps -3 and
    // 1.50.
    void readoutsPerPass()
    {
        PlotFixture t;
        ValuesWindow& v = t->valuesWindow();
        v.show();
        v.cmdClearMM_Click();
        t.at(1.5);
        t.feed(u"-3\r"_qs);
        QCOMPARE(readouts(v).max, u"-3.0"_qs);
        QCOMPARE(v.txtMaxTime->text(), u"1.50"_qs);
        QCOMPARE(v.txtMinTime->text(), u"1.50"_qs);
        t.at(2.25);
        t.feed(u"5\r"_qs);
        QCOMPARE(readouts(v).max, u"5.0"_qs);
        QCOMPARE(readouts(v).min, u"-3.0"_qs);
        QCOMPARE(readouts(v).average, u"1.0"_qs);
        QCOMPARE(v.txtMaxTime->text(), u"2.25"_qs);
        QCOMPARE(v.txtMinTime->text(), u"1.50"_qs);
    }

    // Hidden, the window's boxes are not written; the show writes every read-out the lines
    // since left, and the passes after it keep them up again.
    void hiddenWindowGetsItsReadoutsWhenShown()
    {
        PlotFixture t;
        ValuesWindow& v = t->valuesWindow();
        v.cmdClearMM_Click();
        t.at(1.5);
        t.feed(u"-3\r"_qs);
        t.at(2.25);
        t.feed(u"5\r"_qs);
        QVERIFY(!v.isVisible());
        // Two lines have been counted by now, yet all seven boxes must still be empty.
        for (QLineEdit* b : {v.txtDataVal, v.txtDataTime, v.txtMaxVal, v.txtMaxTime, v.txtMinVal, v.txtMinTime,
                             v.txtAverage})
            QVERIFY2(b->text().isEmpty(), qPrintable(b->objectName()));
        v.show();
        const Readouts r = readouts(v);
        // The values must cover both hidden lines, not just the latest: 5 is last and largest, -3
        // is smallest and the average is 1.
        QCOMPARE(QStringList({r.last, r.max, r.min, r.average}), QStringList({"5.0", "5.0", "-3.0", "1.0"}));
        QCOMPARE(QStringList({v.txtDataTime->text(), v.txtMaxTime->text(), v.txtMinTime->text()}),
                 QStringList({"2.25", "2.25", "1.50"}));
        t.at(3);
        t.feed(u"-7\r"_qs);
        QCOMPARE(readouts(v).min, u"-7.0"_qs);
        QCOMPARE(v.txtMinTime->text(), u"3.00"_qs);
        // Hidden again: the boxes keep what they showed until the next show.
        v.hide();
        // The 9 is counted but not written, so the maximum box still reads 5.0 until show() brings
        // it up to 9.0.
        t.feed(u"9\r"_qs);
        QCOMPARE(readouts(v).max, u"5.0"_qs);
        v.show();
        QCOMPARE(readouts(v).max, u"9.0"_qs);
    }

    // The time boxes: the line time as the plot writes times; the extremes' times divided by
    // the time divisor unless the plot runs in real time.
    void timeTexts_data()
    {
        QTest::addColumn<bool>("realTime");
        QTest::addColumn<double>("divisor");
        QTest::addColumn<QString>("dataTime");
        QTest::addColumn<QString>("maxTime");
        QTest::newRow("seconds") << false << 1.0 << "90.00" << "90.00";
        // The divisor acts on the extremes' times only: 90 / 60 = 1.50, while the line time stays
        // at 90.00.
        QTest::newRow("minutes") << false << 60.0 << "90.00" << "1.50";
        // In real time the divisor of 60 is ignored and the seconds are added to the base:
        // 10:00:00 plus 90 seconds is 10:01:30.
        QTest::newRow("real time") << true << 60.0 << "10:01:30.00" << "10:01:30.00";
    }
    void timeTexts()
    {
        QFETCH(bool, realTime);
        QFETCH(double, divisor);
        PlotFixture t;
        // Widens the time axis so that the point fed at 90 lies within it.
        t.plot().scale.TimeMax = 1000;
        t.plot().axis.TimeDivisor = divisor;
        t.plot().time.realTimeBase = QDateTime(QDate(2026, 1, 2), QTime(10, 0));
        t.check(u"mnuRealTime"_qs, realTime);
        ValuesWindow& v = t->valuesWindow();
        v.show();
        v.cmdClearMM_Click();
        t.at(90);
        t.feed(u"4\r"_qs);
        QTEST(v.txtDataTime->text(), "dataTime");
        QTEST(v.txtMaxTime->text(), "maxTime");
        // The single line is maximum and minimum at once, so both time boxes share one expected
        // text.
        QTEST(v.txtMinTime->text(), "maxTime");
    }

    // Every field gets a different text, so two boxes wired the wrong way round would show up in
    // the comparison. The window is not shown here: unlike the channel-0 read-outs, the cursor
    // texts reach their boxes while it is hidden.
    void cursorReadOut()
    {
        PlotFixture t;
        ValuesWindow& v = t->valuesWindow();
        CursorReadOut r;
        r.txtPlotTime = u"1.50"_qs;
        r.txtPlotVal = u"12.0"_qs;
        r.txtXR = u"1"_qs;
        r.txtYR = u"2"_qs;
        r.txtXA = u"3"_qs;
        r.txtYA = u"4"_qs;
        r.txtXO = u"5"_qs;
        r.txtYO = u"6"_qs;
        r.txtXP = u"7"_qs;
        r.txtYP = u"8"_qs;
        t.plot().readOut.set(r);
        const QStringList shown{v.txtPlotTime->text(), v.txtPlotVal->text(), v.txtXR->text(), v.txtYR->text(),
                                v.txtXA->text(),       v.txtYA->text(),      v.txtXO->text(), v.txtYO->text(),
                                v.txtXP->text(),       v.txtYP->text()};
        QCOMPARE(shown, (QStringList{"1.50", "12.0", "1", "2", "3", "4", "5", "6", "7", "8"}));
    }

    // With the plot button up, a fed line must not reach the read-outs. The clear does not empty
    // the last-value box, so the test relies on that box being empty from the start.
    void plotButtonUpShowsNothing()
    {
        PlotFixture t;
        t.setPlotButton(false);
        ValuesWindow& v = t->valuesWindow();
        v.show();
        v.cmdClearMM_Click();
        t.feed(u"7\r"_qs);
        QCOMPARE(v.txtDataVal->text(), QString());
    }

    void clearEmptiesFiveBoxes()
    {
        PlotFixture t;
        ValuesWindow& v = t->valuesWindow();
        v.show();
        t.feed(u"3\r"_qs);
        // Makes sure there is something to clear; otherwise the emptiness checks below would prove
        // nothing.
        QVERIFY(!v.txtMaxVal->text().isEmpty());
        v.cmdClearMM_Click();
        for (QLineEdit* b : {v.txtMinTime, v.txtMaxTime, v.txtMinVal, v.txtMaxVal, v.txtAverage})
            QVERIFY2(b->text().isEmpty(), qPrintable(b->objectName()));
        QCOMPARE(v.txtDataVal->text(), u"3.0"_qs);  // the last value stays
        // The clear must also reset the figures behind the boxes, which live in three places: the
        // window's extremes, the plot's live count and sum, and the channel-0 count in the
        // statistics. A count or sum left over would distort the next average.
        QCOMPARE(v.ValuesMax, 0.0);
        QCOMPARE(v.ValuesMin, 0.0);
        QCOMPARE(t.plot().live.ValuesCount, 0.0);
        QCOMPARE(t.plot().live.ValuesSum, 0.0);
        QCOMPARE(t.plot().stats.ChanCount[0], 0.0);
    }

    void clearOnReset_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("ticked") << true << true;
        QTest::newRow("unticked") << false << false;
    }
    void clearOnReset()
    {
        QFETCH(bool, ticked);
        QFETCH(bool, cleared);
        PlotFixture t;
        ValuesWindow& v = t->valuesWindow();
        v.show();
        t.feed(u"3\r"_qs);
        v.chkRstMMClear->setChecked(ticked);
        // A plot reset empties the maximum box only when the switch is ticked; unticked, the 3 fed
        // before it stays on show.
        t.plot().ResetPlot();
        QCOMPARE(v.txtMaxVal->text().isEmpty(), cleared);
    }

    // A plot file's boxes: a maximum box that holds a text keeps the figure's rule.
    void plotFileBoxes()
    {
        PlotFixture t;
        ValuesWindow& v = t->valuesWindow();
        v.show();
        v.cmdClearMM_Click();
        // Only the texts are set; the figures stay at 0 from the clear. The next value, 2,
        // therefore replaces the 9.0 because it is above the figure 0, not because of the text. It
        // is not below 0, so it becomes the minimum only because that box is empty.
        v.setValueBoxes({u"1.00"_qs, u"9.0"_qs, u"0.50"_qs, u""_qs, u"4.0"_qs});
        QCOMPARE(v.txtMaxVal->text(), u"9.0"_qs);
        t.feed(u"2\r"_qs);
        QCOMPARE(v.txtMaxVal->text(), u"2.0"_qs);  // ValuesMax was 0 after the clear
        QCOMPARE(v.txtMinVal->text(), u"2.0"_qs);  // the empty box took it
    }

    // Data box i: red while typing, Enter moves on, leaving turns it green and sets the field.
    void dataBoxes_data()
    {
        QTest::addColumn<int>("box");
        // One box from the middle and the two ends of the range 0 to 9.
        QTest::newRow("box 3") << 3;
        QTest::newRow("box 0") << 0;
        QTest::newRow("box 9") << 9;
    }
    void dataBoxes()
    {
        QFETCH(int, box);
        PlotFixture t;
        ValuesWindow& v = t->valuesWindow();
        // The box must be on the current tab, since a widget on a hidden page cannot take the
        // focus.
        v.SSTab1->setCurrentIndex(1);
        QLineEdit* b = v.txtGetD[size_t(box)];
        focusBox(b);
        QCOMPARE(boxBackColor(b), kDataBoxFocused);
        b->selectAll();
        QTest::keyClicks(b, u"12"_qs);
        QCOMPARE(t->state().UserFields[size_t(box)], u"0"_qs);  // not yet: the box still has the focus
        QTest::keyClick(b, Qt::Key_Return);
        // Return passes the focus to Command1. It is this loss of focus that stores the text, so
        // the checks below have to wait for it.
        QTRY_VERIFY(v.Command1->hasFocus());
        QCOMPARE(boxBackColor(b), kDataBoxIdle);
        QCOMPARE(t->state().UserFields[size_t(box)], u"12"_qs);
        // Macros read the same field under a name ending in the box number, for example DATAVAL3
        // for box 3.
        QString name = u"DATAVAL"_qs + QString::number(box);
        QCOMPARE(t->macro().macValues(name), u"12"_qs);
        // Matters most in the row for box 0, whose field the main window's box also sets.
        QCOMPARE(t->mainWindow().txtGetD->text(), u"0"_qs);  // never written back
    }

    // The link between the two boxes for field 0 runs one way. Typing 7 in the main window sets
    // the field and the values window's box 0; typing 9 in the values window changes the field but
    // leaves the main box at 7.
    void mainDataBox()
    {
        PlotFixture t;
        MainWindow& w = t->mainWindow();
        ValuesWindow& v = t->valuesWindow();
        w.frmT->show();
        focusBox(w.txtGetD);
        QCOMPARE(boxBackColor(w.txtGetD), kDataBoxFocused);
        w.txtGetD->selectAll();
        QTest::keyClicks(w.txtGetD, u"7"_qs);
        QTest::keyClick(w.txtGetD, Qt::Key_Return);
        // In the main window Return moves on to the time span list, and again it is leaving the
        // box that stores the text.
        QTRY_VERIFY(w.cboTSpans->hasFocus());
        QCOMPARE(boxBackColor(w.txtGetD), kDataBoxIdle);
        QCOMPARE(t->state().UserFields[0], u"7"_qs);
        QCOMPARE(v.txtGetD[0]->text(), u"7"_qs);
        // The values window's box 0 sets the field only.
        v.SSTab1->setCurrentIndex(1);
        focusBox(v.txtGetD[0]);
        v.txtGetD[0]->selectAll();
        QTest::keyClicks(v.txtGetD[0], u"9"_qs);
        QTest::keyClick(v.txtGetD[0], Qt::Key_Return);
        // Waits for the field because it is stored only once the focus has left the box.
        QTRY_COMPARE(t->state().UserFields[0], u"9"_qs);
        QCOMPARE(w.txtGetD->text(), u"7"_qs);
    }

    // Label, box and field are each given something other than their default, so that newplot()
    // has to restore all three: the label to "Data" and its index, the box and the field to "0".
    void newplotResetsFields()
    {
        PlotFixture t;
        ValuesWindow& v = t->valuesWindow();
        v.lblData[4]->setText(u"Speed"_qs);
        v.txtGetD[4]->setText(u"x"_qs);
        t->state().UserFields[4] = u"x"_qs;
        t->mainWindow().newplot();
        QCOMPARE(v.lblData[4]->text(), u"Data 4"_qs);
        QCOMPARE(v.txtGetD[4]->text(), u"0"_qs);
        QCOMPARE(t->state().UserFields[4], u"0"_qs);
    }

    void showGrid()
    {
        PlotFixture t;
        ValuesWindow& v = t->valuesWindow();
        PictureBox* back = t->mainWindow().PicBack;
        back->resize(200, 200);
        // On 200 by 200 pixels each unit of this scale is two pixels, so the sampled points fall
        // on distinct pixels.
        back->setScale(0, 0, 100, 100);
        back->setBackColor(0xFFFFFF);
        // The point lies between grid lines, so only a wipe of the whole background can remove it.
        back->pset(55, 55, 0x0000FF);  // drawn before: unticking clears it too
        QTest::mouseClick(v.chkBakcGrid, Qt::LeftButton);
        QVERIFY(v.chkBakcGrid->isChecked());
        // Each sample has at least one coordinate on a multiple of 10, where a line must run: two
        // inner lines, the left edge and a crossing. The point (15, 15) lies between lines and
        // must stay white.
        for (const auto& [x, y] : {std::pair{10.0, 55.0}, {55.0, 10.0}, {0.0, 37.0}, {50.0, 50.0}})
            QCOMPARE(back->point(x, y), qint64(0));
        QCOMPARE(back->point(15, 15), qint64(0xFFFFFF));
        QTest::mouseClick(v.chkBakcGrid, Qt::LeftButton);
        QCOMPARE(back->point(10, 55), qint64(0xFFFFFF));
        QCOMPARE(back->point(55, 55), qint64(0xFFFFFF));
    }

    void placement_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<int>("expectLeft");
        // Placement is stored in twips at 15 to the pixel, so 1500 becomes 100 pixels.
        QTest::newRow("stored") << "1500" << 100;
        // A stored text that is no number falls back to the default position of 56 pixels.
        QTest::newRow("not a number") << "x" << 56;
    }
    void placement()
    {
        QFETCH(QString, left);
        QFETCH(int, expectLeft);
        // The settings are seeded through the callback so that they are in place when the window
        // reads its placement.
        tw::test::TestApp t([&](tw::test::TestApp& a) {
            SettingsStore& s = a.seedSettings();
            s.set(u"Values"_qs, u"optionsLeft"_qs, left);
            s.set(u"Values"_qs, u"optionsHeight"_qs, u"6000"_qs);
        });
        ValuesWindow& v = t->valuesWindow();
        QCOMPARE(v.x(), expectLeft);
        // Top and width were not seeded, so these are the defaults; the height is the seeded 6000
        // / 15 = 400.
        QCOMPARE(v.y(), 103);
        QCOMPARE(v.width(), 176);
        QCOMPARE(v.height(), 400);
        v.move(30, 40);
        // Runs the window's unload hook, which writes the position back in twips: 30 * 15 = 450
        // and 40 * 15 = 600.
        t->mainWindow().hooks.unloadForm.value(u"frmValues"_qs)();
        QCOMPARE(t->settings().get(u"Values"_qs, u"optionsLeft"_qs), u"450"_qs);
        QCOMPARE(t->settings().get(u"Values"_qs, u"optionsTop"_qs), u"600"_qs);
    }

    // close() returns false because the window refuses the close event and hides itself instead.
    // It therefore lives on, counts the 8 fed meanwhile and shows it when opened again.
    void closeHides()
    {
        PlotFixture t;
        ValuesWindow& v = t->valuesWindow();
        v.show();
        QVERIFY(!v.close());
        QVERIFY(!v.isVisible());
        t.feed(u"8\r"_qs);
        v.show();
        QCOMPARE(v.txtDataVal->text(), u"8.0"_qs);
    }
};

QTEST_MAIN(TstValuesWindow)
#include "tst_valueswindow.moc"
