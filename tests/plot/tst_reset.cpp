/*
 * Checks what a plot reset empties, recalculates, keeps and puts in front of the waiting
 * interpreter lines. A test sets up a plot page with a fixed clock, dirties the state it is
 * interested in, resets and then reads back the store, axes, queue, status panels or single
 * pixels. Where time matters, the clock is set before the reset or the line that is to read it, so
 * the order of those calls decides the expected numbers. One test covers CMM, which clears channel
 * figures without a reset, and the last one resets through the main window.
 */
#include "PlotPages.h"
#include "app/MainWindow.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "interpreter/Interpreter.h"
#include "plot/Plot.h"
#include "ui/StatusPanels.h"
#include "ui/Toolbar.h"
#include "ui/options/OptionsDialog.h"

#include <QLineEdit>
#include <QProgressBar>
#include <QtTest>
#include <cmath>

using namespace tw;
using tw::test::TestApp;

namespace {

// The fixed clock makes time bases and status texts predictable. Each test builds its own Fixture,
// so changes to the store, menus or hooks do not reach the next test.
struct Fixture : tw::test::PlotPages {
    Fixture() { setClockSeconds(36000); }  // 10:00:00
    // Fills the store with n analog points.
    void fill(int n)
    {
        // The arrays are written directly, past the interpreter, and are not grown here, so n must
        // fit the store's current size.
        PlotDataBuffer& d = plot().data;
        for (int k = 0; k < n; ++k) {
            d.ptText[size_t(k)] = numText(k);
            d.ptTime[size_t(k)] = k;
            d.ptTag[size_t(k)] = 0;
            d.ptFlag[size_t(k)] = u"A0"_qs;
        }
        // DatPointer is the next free index: after fill(20) entries 0 to 19 are set and it is 20.
        d.DatPointer = n;
    }
    // px and py turn plot coordinates into the nearest whole pixel. They use the scale of the
    // moment, so call them after the reset when the axis may have changed.
    int px(double x) { return int(std::lround(plot().PicData->toPixelX(x))); }
    int py(double y) { return int(std::lround(plot().PicData->toPixelY(y))); }
};

}  // namespace

// Qt Test runs the private slots one by one. A slot ending in _data fills a table, and the slot of
// the same name without the ending runs once per row.
class TstReset : public QObject {
    Q_OBJECT
private slots:
    // The maximum is lowered from a store that took 200 points, so the reset has to resize as well
    // as empty.
    void storeIsEmptiedAndSized()
    {
        Fixture t;
        Plot& p = t.plot();
        t.fill(200);
        p.axis.MaxDataPoints = 50;
        t->options().txtBuffer->setText(u"3000"_qs);
        p.ResetPlot();
        // The maximum is the highest index and not the number of entries: 50 means indices 0 to
        // 50.
        QCOMPARE(p.data.highestIndex(), 50);
        QCOMPARE(p.data.DatPointer, 0);
        QCOMPARE(p.data.ptText.at(0), QString());
        QCOMPARE(p.data.ptFlag.at(0), QString());
        // Emptied does not mean zeroed: entry 0 gets tag 10 and time 10, while fill had left 0 in
        // both. Tag 0 would be a real channel.
        QCOMPARE(p.data.ptTag.at(0), 10);
        QCOMPARE(p.data.ptTime.at(0), 10.0);
        QCOMPARE(p.data.ptText.at(1), QString());
        QCOMPARE(t->mainWindow().PbarPoints->maximum(), 55);
        QCOMPARE(t->mainWindow().PbarPoints->value(), 0);
        QCOMPARE(t->mainWindow().PbarQue->maximum(), 3000);
    }

    // Both rows start from a 30 to 90 axis. Without timeOffsetSet the reset moves it back to 0 and
    // keeps its length of 60; with it the axis stays as it is.
    void timeAxis_data()
    {
        QTest::addColumn<bool>("offsetSet");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::newRow("start moved by shifting") << false << 0.0 << 60.0;
        QTest::newRow("start set on purpose") << true << 30.0 << 90.0;
    }
    void timeAxis()
    {
        QFETCH(bool, offsetSet);
        QFETCH(double, min);
        QFETCH(double, max);
        Fixture t;
        Plot& p = t.plot();
        p.scale.TimeMin = 30;
        p.scale.TimeMax = 90;
        p.scale.AnalogMin = -5;
        p.scale.AnalogMax = 5;
        p.timeOffsetSet = offsetSet;
        p.ResetPlot();
        QCOMPARE(p.scale.TimeMin, min);
        QCOMPARE(p.scale.TimeMax, max);
        QCOMPARE(p.scale.AnalogMin, -5.0);  // the analog axis stays
        QCOMPARE(p.scale.AnalogMax, 5.0);
        // The grid is drawn with the new axis.
        QCOMPARE(p.PicData->scaleLeft(), min - 1.2 * 60 / 12);
    }

    // The reset code of oReset runs first, then the ".RESET" routine, then what was waiting.
    void resetLinesGoInFront()
    {
        Fixture t;
        Plot& p = t.plot();
        t.queue(u"1,2\r"_qs);
        t.check(u"mnuMacReset"_qs);
        // "(ER)" in the code stands for a line end: "A(ER)B" reaches the queue as two lines, A and
        // B.
        p.hooks.oResetCode = [] { return u"A(ER)B"_qs; };
        p.ResetPlot();
        QCOMPARE(t->rawdatain().text(), u"A\rB\r\n!MACR .RESET\r\n1,2\r"_qs);
    }

    // An empty reset code adds nothing, not even a line end, which the interpreter would otherwise
    // get as an extra line.
    void resetLinesOnlyWhenAsked()
    {
        Fixture t;
        Plot& p = t.plot();
        t.queue(u"1,2\r"_qs);
        p.hooks.oResetCode = [] { return QString(); };
        p.ResetPlot();
        QCOMPARE(t->rawdatain().text(), u"1,2\r"_qs);
    }

    // While a plot file is being read the reset changes nothing.
    void disabledResetChangesNothing()
    {
        Fixture t;
        Plot& p = t.plot();
        p.Grid();
        p.PicData->line(10, 100, 60, 100, rgbRef(255, 0, 0));
        t.fill(20);
        p.scale.TimeMin = 30;
        p.scale.TimeMax = 90;
        t->mainWindow().setStatusText(u"busy"_qs);
        t->state().redrawEnabled = false;
        // Taken after the red line is drawn, so a reset that cleared the surface or redrew the
        // grid would make the images differ.
        const QImage before = p.PicData->image();
        p.ResetPlot();
        QCOMPARE(p.data.DatPointer, 20);
        QCOMPARE(p.scale.TimeMin, 30.0);
        QCOMPARE(t.status(), u"busy"_qs);
        QCOMPARE(p.PicData->image(), before);
    }

    // The surface is cleared and the grid drawn again: an old trace is gone.
    void surfaceClearedAndGridDrawn()
    {
        Fixture t;
        Plot& p = t.plot();
        p.Grid();
        const ColorRef red = rgbRef(255, 0, 0);
        p.PicData->setDrawWidth(3);
        p.PicData->line(6, 110, 60, 110, red);
        // Proves that the trace was there; without this the background check after the reset could
        // pass on a line that was missed.
        QCOMPARE(p.PicData->pixel(t.px(30), t.py(110)), qint64(red));
        t->mainWindow().setStatusText(u"10:00:00:Refreshing"_qs);
        p.ResetPlot();
        QCOMPARE(p.PicData->pixel(t.px(30), t.py(110)), qint64(p.colors.PlotBackColor));
        QCOMPARE(p.PicData->pixel(t.px(6), t.py(125)), qint64(p.colors.GridColor));
        QCOMPARE(t.status(), QString());
    }

    // A new time base from the clock of the reset; a history start keeps its own.
    void timeBase_data()
    {
        QTest::addColumn<bool>("history");
        QTest::newRow("live") << false;
        QTest::newRow("history start") << true;
    }
    void timeBase()
    {
        QFETCH(bool, history);
        Fixture t;
        Plot& p = t.plot();
        TimeBase& in = p.time;
        const QDateTime old(QDate(2020, 1, 2), QTime(3, 4, 5));
        p.time.plotStartStamp = old;
        p.time.realTimeBase = old;
        in.plotStartTimer = 11;
        in.dayOffset = 86400;
        in.historyMode = history;
        const QDateTime now(QDate(2024, 5, 31), QTime(14, 2, 9, 500));
        t.setClock(now);
        p.ResetPlot();
        // 14:02:09.5 in seconds of the day: 14 * 3600 + 2 * 60 + 9.5 = 50529.5.
        QCOMPARE(in.plotStartTimer, history ? 11.0 : 50529.5);
        QCOMPARE(p.time.plotStartStamp, history ? old : now);
        QCOMPARE(p.time.realTimeBase, history ? old : now);
        // The day offset and the clock panel are renewed in both rows; history mode protects only
        // the start times.
        QCOMPARE(in.dayOffset, 0);
        QCOMPARE(t->mainWindow().status().text(3), u"14:02:09"_qs);
    }

    // The next line's time counts from the reset, also across midnight: no day is added for a
    // noon seen before a reset made after midnight, and a reset made in the evening still
    // counts the next midnight.
    void lineTimeAfterReset_data()
    {
        QTest::addColumn<double>("lastLine");
        QTest::addColumn<double>("reset");
        QTest::addColumn<double>("nextLine");
        QTest::addColumn<double>("expected");
        // Here 20 - 10 = 10; a day still added for the earlier line would give 86410. In the next
        // row midnight falls after the reset, so the day must be added: 5 + 86400 - 86390 = 15.
        QTest::newRow("reset just after midnight") << 86390.0 << 10.0 << 20.0 << 10.0;
        QTest::newRow("reset before midnight, no line between") << 50000.0 << 86390.0 << 5.0 << 15.0;
        QTest::newRow("morning") << 30000.0 << 36000.0 << 36012.0 << 12.0;
    }
    void lineTimeAfterReset()
    {
        QFETCH(double, lastLine);
        QFETCH(double, reset);
        QFETCH(double, nextLine);
        QFETCH(double, expected);
        Fixture t;
        t.setClockSeconds(lastLine);
        t.queue(u"'x\r"_qs);
        // The line has to run before the clock is moved on, or it would not be timed at lastLine.
        t.runPass();
        t.setClockSeconds(reset);
        t.plot().ResetPlot();
        t.setClockSeconds(nextLine);
        t.queue(u"'y\r"_qs);
        t.runPass();
        QCOMPARE(t->plot().time.lineTime, expected);
    }

    // Channel figures outlive a reset unless clearMinMaxOnReset answers true. Channel 99 is
    // included because this clearing goes beyond the channels 0 to 10 that CMM covers.
    void channelStatistics_data()
    {
        QTest::addColumn<bool>("clearOnReset");
        QTest::newRow("kept") << false;
        QTest::newRow("cleared") << true;
    }
    void channelStatistics()
    {
        QFETCH(bool, clearOnReset);
        Fixture t;
        Plot& p = t.plot();
        for (int c : {0, 10, 99}) {
            p.stats.ChanValue[size_t(c)] = 5;
            p.stats.ChanCount[size_t(c)] = 3;
        }
        int valuesWindowClears = 0;
        p.hooks.clearMinMaxOnReset = [clearOnReset] { return clearOnReset; };
        p.hooks.cmdClearMM_Click = [&] { ++valuesWindowClears; };
        p.ResetPlot();
        QCOMPARE(valuesWindowClears, clearOnReset ? 1 : 0);
        for (int c : {0, 10, 99}) {
            // A cleared value is an empty optional, not 0, so "nothing received" stays distinct
            // from a measured zero.
            QCOMPARE(p.stats.ChanValue[size_t(c)].has_value(), !clearOnReset);
            QCOMPARE(p.stats.ChanCount[size_t(c)], clearOnReset ? 0.0 : 3.0);
        }
    }

    // Values that differ from the starting ones are set first, so that a reset which skipped them
    // would be noticed.
    void drawingStateStartsAfresh()
    {
        Fixture t;
        Drawing& d = t->drawing();
        d.drawLineWidth = 7;
        t.plot().live.TimeMarks[0] = 12;
        t.plot().live.TimeMarks[9] = 3;
        t.plot().ResetPlot();
        QCOMPARE(d.drawLineWidth, 2);
        QCOMPARE(t.plot().live.TimeMarks[0], 0.0);
        QCOMPARE(t.plot().live.TimeMarks[9], 0.0);
    }

    void statusPanelsAndRightGap()
    {
        Fixture t;
        MainWindow& mw = t->mainWindow();
        t.check(u"mnuCircBuffer"_qs);
        t.check(u"mnuAutoSnap"_qs);
        t->state().rightGraphicsGap = 3;
        t.plot().ResetPlot();
        QCOMPARE(mw.status().text(u"Plot"_qs), u"P F"_qs);
        QVERIFY(mw.status().text(u"logging"_qs).contains(u'S'));
        QVERIFY(mw.status().text(u"Display"_qs).startsWith(u'G'));
        QVERIFY(mw.isChecked(u"mnuRGAP"_qs));
        // The second reset shows that the menu mark follows the gap both ways: 3 ticks it and 1
        // takes the tick away again.
        t->state().rightGraphicsGap = 1;
        t.plot().ResetPlot();
        QVERIFY(!mw.isChecked(u"mnuRGAP"_qs));
    }

    void objectGridsAreForced()
    {
        Fixture t;
        Plot& p = t.plot();
        QList<bool> forced;
        // Records the flag at the moment of the call, since it is already false again when
        // ResetPlot returns. The one-element list also proves that the hook ran exactly once.
        p.hooks.objGrid = [&] { forced << p.forceObjGrids; };
        p.backgroundDrawing = true;
        p.ResetPlot();
        QCOMPARE(forced, QList<bool>{true});
        QVERIFY(!p.forceObjGrids);
        QVERIFY(!p.backgroundDrawing);
    }

    // "Clear Min/Max/Ave" clears channels 0 to 10 only.
    void cmmClearsElevenChannels()
    {
        Fixture t;
        ChannelStats& s = t.plot().stats;
        // 10 and 11 lie on either side of the limit, so a loop running one channel too far or too
        // short fails.
        for (int c : {0, 10, 11, 99}) {
            s.ChanMin[size_t(c)] = 1;
            s.ChanMax[size_t(c)] = 2;
            s.ChanTimeMax[size_t(c)] = u"12:00"_qs;
            s.ChanAccum[size_t(c)] = 9;
        }
        t.plot().CMM();
        for (int c : {0, 10}) {
            QVERIFY(!s.ChanMin[size_t(c)].has_value());
            QVERIFY(!s.ChanMax[size_t(c)].has_value());
            QCOMPARE(s.ChanTimeMax[size_t(c)], u"?"_qs);
            QCOMPARE(s.ChanAccum[size_t(c)], 0.0);
        }
        for (int c : {11, 99}) {
            QCOMPARE(s.ChanMin[size_t(c)], std::optional<double>(1));
            QCOMPARE(s.ChanTimeMax[size_t(c)], u"12:00"_qs);
            QCOMPARE(s.ChanAccum[size_t(c)], 9.0);
        }
    }

    // After a reset the first live point starts its trace at itself instead of joining the
    // last point of the old plot, and the running figures start again.
    void liveTracesStartAfresh()
    {
        Fixture t;
        Plot& p = t.plot();
        t->mainWindow().tbToolBar->setValue(u"Plot"_qs, 1);
        // No reset has set the time base yet, so it is given by hand; the two lines below then
        // fall at 50 and 60 seconds on the axis.
        t->plot().time.plotStartTimer = 36000;
        p.Grid();
        auto line = [&](double clock, const QString& text) {
            t.setClockSeconds(clock);
            t.queue(text);
            t.drain(10);
        };
        line(36000 + 50, u"100\r"_qs);
        line(36000 + 60, u"%1\r"_qs);
        QVERIFY(p.live.observedMax.has_value());
        // Two lines came in but only the analog one counts; "%1" is digital.
        QCOMPARE(p.live.ValuesCount, 1.0);
        t.setClockSeconds(36100);
        p.ResetPlot();
        QVERIFY(!p.live.observedMax.has_value());
        QCOMPARE(p.live.ValuesCount, 0.0);
        QCOMPARE(p.live.PrevDigitalBits, QString());
        line(36100 + 10, u"200\r"_qs);
        line(36100 + 20, u"200\r"_qs);
        // The time counts from the reset at 36100, not from the old start at 36000, which would
        // give 110.
        QCOMPARE(p.data.ptTime.at(0), 10.0);
        const ColorRef ink = p.colors.AnalogColor;
        // Surface y runs downwards from the top of the 0 to 250 axis, so the value 200 is at y 50.
        // Time 15 is in the middle of the new segment from 10 to 20.
        QCOMPARE(p.PicData->pixel(t.px(15), t.py(250 - 200)), qint64(ink));
        // Nothing joins (50, 100) of the old plot to (10, 200).
        QVERIFY(p.PicData->pixel(t.px(30), t.py(250 - 150)) != qint64(ink));
    }

    // The main window's reset is the plot's.
    void mainWindowForwards()
    {
        Fixture t;
        t.fill(10);
        t->mainWindow().ResetPlot();
        QCOMPARE(t.plot().data.DatPointer, 0);
    }
};

// TstReset has Q_OBJECT but is declared in a .cpp file, so the moc output has to be included after
// the class for its meta-object code to be built.
QTEST_MAIN(TstReset)
#include "tst_reset.moc"
