#include "PlotPages.h"
#include "app/MainWindow.h"
#include "core/TextNum.h"
#include "interpreter/Interpreter.h"
#include "plot/Plot.h"
#include "plot/Redraw.h"
#include "ui/Toolbar.h"

#include <QGuiApplication>
#include <QtTest>
#include <cmath>

using namespace tw;
using tw::test::TestApp;

namespace {

constexpr ColorRef kRed = 0x0000FF;

struct Fixture : tw::test::PlotPages {
    Fixture()
    {
        setClockSeconds(36000);  // 10:00:00
        Plot& p = plot();
        for (const char* item : {"mnuAnalog", "mnuDigital"})
            check(QLatin1String(item));
        // No scale labels: their text would share the trace's colour.
        check(u"mnuValues"_qs, false);
        p.colors.AnalogColor = rgbRef(0, 0, 0);
        p.colors.DigitalColor = rgbRef(0, 0, 255);
        p.colors.AnalogLineWidth = 3;
        p.colors.DigitalLineWidth = 3;
    }
    // Stores a point at the next index.
    void store(double time, const QString& text, int tag = 0)
    {
        PlotDataBuffer& d = plot().data;
        const size_t k = size_t(d.DatPointer);
        d.ptText[k] = text;
        d.ptTime[k] = time;
        d.ptTag[k] = tag;
        d.ptFlag[k] = text.startsWith(u'^') ? u"R"_qs : u"A"_qs + numText(tag);
        ++d.DatPointer;
    }
    // Colour at a plot position (value v drawn at AnalogMax + AnalogMin - v on a linear scale).
    qint64 at(double x, double y)
    {
        return page().pixel(int(std::lround(page().toPixelX(x))), int(std::lround(page().toPixelY(y))));
    }
    qint64 atValue(double x, double v) { return at(x, plot().scale.AnalogMax + plot().scale.AnalogMin - v); }
    // Live data: the line through the receive buffer at t seconds after the plot start.
    void live(double t, const QString& line)
    {
        app().mainWindow().tbToolBar->setValue(u"Plot"_qs, 1);
        app().plot().time.plotStartTimer = 36000;
        setClockSeconds(36000 + t);
        queue(line);
        drain(10);
    }
    void advanceClock(double seconds)
    {
        m_seconds += seconds;
        setClockSeconds(m_seconds);
    }
    double m_seconds = 36000;
};

}  // namespace

class TstRedraw : public QObject {
    Q_OBJECT
private slots:
    void analogPointsBecomeSegments()
    {
        Fixture t;
        t.store(10, u"100"_qs);
        t.store(50, u"200"_qs);
        t.plot().redraw();
        QCOMPARE(t.atValue(30, 150), qint64(0));  // the middle of the segment
        QCOMPARE(t.atValue(10, 100), qint64(0));
        QCOMPARE(t.atValue(30, 110), qint64(t.plot().colors.PlotBackColor));
        QCOMPARE(t.plot().live.redrawDepth, 0);
        QCOMPARE(t.status(), QString());
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // The first replayed point starts at itself: a zero-length segment, not a join to the last
    // point of an earlier redraw.
    void firstPointStartsAtItself()
    {
        Fixture t;
        t.store(100, u"200"_qs);
        t.plot().redraw();
        t.plot().data.reset(500);
        t.store(30, u"60"_qs);
        t.store(50, u"70"_qs);
        t.plot().redraw();
        QCOMPARE(t.atValue(40, 65), qint64(0));
        QVERIFY(t.atValue(65, 130) != qint64(0));  // no join from the earlier redraw's point
        QVERIFY(t.atValue(15, 30) != qint64(0));   // nor from the origin
    }

    // A segment ends at a point; it is drawn only when that point lies inside the time window
    // (on the logarithmic scale its right end included).
    void timeWindow_data()
    {
        QTest::addColumn<bool>("logY");
        QTest::addColumn<double>("x0");
        QTest::addColumn<double>("x1");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("inside") << false << 50.0 << 60.0 << true;
        QTest::newRow("at TimeMin") << false << 5.0 << 10.0 << false;
        QTest::newRow("at TimeMax, linear") << false << 120.0 << 130.0 << false;
        QTest::newRow("at TimeMax, logarithmic") << true << 120.0 << 130.0 << true;
        QTest::newRow("at TimeMin, logarithmic") << true << 5.0 << 10.0 << false;
        QTest::newRow("left of the window") << false << 1.0 << 5.0 << false;
    }
    void timeWindow()
    {
        QFETCH(bool, logY);
        QFETCH(double, x0);
        QFETCH(double, x1);
        QFETCH(bool, drawn);
        Fixture t;
        Plot& p = t.plot();
        p.scale.TimeMin = 10;
        p.scale.TimeMax = 130;
        if (logY) {
            t.check(u"mnuLogY"_qs);
            p.scale.AnalogMin = 1;
            p.scale.AnalogMax = 1000;
        }
        t.store(x0, logY ? u"10"_qs : u"50"_qs);
        t.store(x1, logY ? u"100"_qs : u"150"_qs);
        p.redraw();
        // The middle of the segment (a point left of the window starts it at TimeMin on the
        // linear scale).
        const double xm = logY ? (x0 + x1) / 2 : (std::max(x0, 10.0) + x1) / 2;
        const double ym = logY ? 1.5 : 150;
        QCOMPARE(t.at(xm, ym) == 0, drawn);
    }

    // Values outside the analog axis are drawn on its edge.
    void valuesAreLimitedToTheAxis()
    {
        Fixture t;
        t.store(20, u"400"_qs);
        t.store(40, u"-90"_qs);
        t.plot().redraw();
        QCOMPARE(t.atValue(20, 250), qint64(0));
        QCOMPARE(t.atValue(30, 125), qint64(0));
        QCOMPARE(t.atValue(40, 0), qint64(0));
    }

    void channelFilter_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("channel 0 shown") << 0 << true << true;
        QTest::newRow("channel 0 hidden") << 0 << false << false;
        QTest::newRow("no channel (10)") << 10 << true << false;
        QTest::newRow("outside the channels") << -1 << true << false;
    }
    void channelFilter()
    {
        QFETCH(int, tag);
        QFETCH(bool, visible);
        QFETCH(bool, drawn);
        Fixture t;
        t.plot().ChannelVisible[0] = visible;
        t.plot().ChannelVisible[10] = visible;
        t.store(20, u"110"_qs, tag);
        t.store(40, u"110"_qs, tag);
        t.plot().redraw();
        QCOMPARE(t.atValue(30, 110) == 0, drawn);
    }

    void displayAnalogOff()
    {
        Fixture t;
        t.check(u"mnuAnalog"_qs, false);
        t.store(20, u"110"_qs);
        t.store(40, u"110"_qs);
        t.plot().redraw();
        QVERIFY(t.atValue(30, 110) != 0);
    }

    // Digital line j lies on the j-th grid line from the top; a 1 (or anything above 1)
    // raises it by half a division. Square lines step at the point's own time.
    void digitalTraces_data()
    {
        QTest::addColumn<QString>("second");
        QTest::newRow("0 and 1") << "%01";
        QTest::newRow("3 reads as 1") << "%03";
    }
    void digitalTraces()
    {
        QFETCH(QString, second);
        Fixture t;
        t.check(u"mnuSquareDig"_qs);
        const qint64 blue = rgbRef(0, 0, 255);
        t.store(20, u"%10"_qs);
        t.store(40, second);
        t.plot().redraw();
        // Line 1: level 1 (12.5 from the top) from 20 to 40, then down to level 0 (25).
        QCOMPARE(t.at(30, 12.5), blue);
        QCOMPARE(t.at(40, 18.75), blue);
        // Line 2: level 0 (50) from 20 to 40, then up to level 1 (37.5).
        QCOMPARE(t.at(30, 50), blue);
        QCOMPARE(t.at(40, 43.75), blue);
        QVERIFY(t.at(30, 37.5) != blue);
        QCOMPARE(t.plot().redrawer().replayPrevX, 0.0);  // no analog point
    }

    // Slanted lines join the previous level to the new one directly.
    void digitalSlanted()
    {
        Fixture t;
        t.check(u"mnuSquareDig"_qs, false);
        const qint64 blue = rgbRef(0, 0, 255);
        t.store(20, u"%1"_qs);
        t.store(40, u"%0"_qs);
        t.plot().redraw();
        QCOMPARE(t.at(30, 18.75), blue);
        QVERIFY(t.at(30, 12.5) != blue);
    }

    // Stored "^" lines go through DrawData as the point they were stored as; the pointer is
    // put back afterwards.
    void drawingLinesReplay()
    {
        Fixture t;
        Plot& p = t.plot();
        QStringList seen;
        p.hooks.DrawData = [&](const QString& prefix, const QString& line, int index, int flag) {
            seen << QStringLiteral("%1|%2|%3|%4|%5").arg(prefix, line).arg(index).arg(flag).arg(p.data.DatPointer);
            return line;
        };
        p.scale.TimeMin = 10;
        t.store(5, u"^RECT 1,1,2,2 "_qs);   // left of the window
        t.store(20, u"^RECT 3,3,4,4 "_qs);
        t.store(30, u"XYZ"_qs);            // matches no form
        t.store(40, u"^LINE 1,2 "_qs);
        p.redraw();
        QCOMPARE(seen, (QStringList{u"^|^RECT 3,3,4,4 |1|0|1"_qs, u"^|^LINE 1,2 |3|0|3"_qs}));
        QCOMPARE(p.data.DatPointer, 4);
    }

    // The last entry is replayed when it is set (a full store).
    void lastEntryOfAFullStore()
    {
        Fixture t;
        Plot& p = t.plot();
        p.axis.MaxDataPoints = 2;
        p.data.reset(2);
        t.store(20, u"110"_qs);
        t.store(40, u"110"_qs);
        t.store(60, u"210"_qs);
        p.data.DatPointer = 2;  // the pointer stays on the last entry
        p.redraw();
        QCOMPARE(t.atValue(50, 160), qint64(0));
    }

    void emptyStoreReplaysNothing()
    {
        Fixture t;
        Plot& p = t.plot();
        p.redrawer().replayPrevX = 7;
        p.redraw();
        QCOMPARE(p.redrawer().replayPrevX, 7.0);
        QVERIFY(p.live.handoverPending);
    }

    // While redraws are disabled (a plot file is being read) nothing changes, not even the
    // status panel.
    void disabledRedrawChangesNothing()
    {
        Fixture t;
        Plot& p = t.plot();
        p.Grid();
        p.PicData->line(10, 100, 60, 100, kRed);
        t.store(20, u"110"_qs);
        t.store(40, u"110"_qs);
        t->mainWindow().setStatusText(u"before"_qs);
        t->state().redrawEnabled = false;
        const QImage before = p.PicData->image();
        p.live.handoverPending = false;
        p.redraw();
        QCOMPARE(p.PicData->image(), before);
        QCOMPARE(t.status(), u"before"_qs);
        QVERIFY(!p.live.handoverPending);
    }

    // A redraw asked for during a redraw returns at once; the running one finishes alone.
    void nestedRedrawReturnsAtOnce()
    {
        Fixture t;
        Plot& p = t.plot();
        int calls = 0;
        QString statusInside;
        p.hooks.DrawData = [&](const QString&, const QString& line, int, int) {
            ++calls;
            p.redraw();
            statusInside = t.status();
            return line;
        };
        t.store(20, u"^LINE 1 "_qs);
        t.store(30, u"100"_qs);
        t.store(40, u"100"_qs);
        p.redraw();
        QCOMPARE(calls, 1);
        QCOMPARE(statusInside, u"10:00:00:Refreshing"_qs);
        QCOMPARE(t.status(), QString());
        QCOMPARE(p.live.redrawDepth, 0);
        QCOMPARE(t.atValue(35, 100), qint64(0));
    }

    // The main window's and the scale switch's redraw are the plot's.
    void callersReachTheRedraw()
    {
        Fixture t;
        t.store(20, u"110"_qs);
        t.store(40, u"110"_qs);
        t->mainWindow().redraw();
        QCOMPARE(t.atValue(30, 110), qint64(0));
        t.page().cls();
        t.plot().hooks.redraw();
        QCOMPARE(t.atValue(30, 110), qint64(0));
    }

    void handOverPoint()
    {
        Fixture t;
        Plot& p = t.plot();
        t.store(20, u"110"_qs);
        t.store(40, u"60"_qs);
        t.store(45, u"%1"_qs);
        p.live.handoverPending = false;
        p.redraw();
        QVERIFY(p.live.handoverPending);
        QCOMPARE(p.live.handoverX, 40.0);
        QCOMPARE(p.live.handoverY, 190.0);  // surface coordinates: 250 + 0 - 60
    }

    // After a redraw the live trace goes on from the last replayed point, in the scale of the
    // redraw: here the analog axis was doubled, so the old end of the live trace is stale.
    void liveTraceContinuesFromTheReplay()
    {
        Fixture t;
        Plot& p = t.plot();
        p.Grid();
        t.live(10, u"100\r"_qs);
        t.live(20, u"150\r"_qs);
        QCOMPARE(p.data.DatPointer, 2);
        QCOMPARE(t.atValue(15, 125), qint64(0));  // drawn live
        p.scale.AnalogMax = 500;
        p.redraw();
        QCOMPARE(t.atValue(15, 125), qint64(0));  // replayed in the new scale
        const ColorRef green = rgbRef(0, 160, 0);
        p.colors.AnalogColor = green;
        t.live(30, u"150\r"_qs);
        // Flat from the replayed (20, 150) to (30, 150).
        QCOMPARE(t.atValue(25, 150), qint64(green));
        QCOMPARE(t.atValue(21, 150), qint64(green));
        QVERIFY(!p.live.handoverPending);
        // Nothing joins the stale end of the live trace (y 100 in the old scale is 400 now).
        QVERIFY(t.atValue(25, 275) != qint64(green));
    }

    // While a replay waits for its interleave, the live trace keeps its own previous point;
    // the hand-over comes when the pass is over.
    void noHandOverWhileAPassRuns()
    {
        Fixture t;
        Plot& p = t.plot();
        p.Grid();
        t.live(10, u"100\r"_qs);
        t.live(20, u"120\r"_qs);
        t->plot().redrawMode = 2;
        p.data.ptText[1] = u"60"_qs;  // the replay will end elsewhere than the live trace
        p.redraw();
        QVERIFY(p.redrawer().waiting());
        t.live(30, u"130\r"_qs);  // (20, 120) to (30, 130): its own previous point
        QCOMPARE(t.atValue(25, 125), qint64(0));
        QVERIFY(p.live.handoverPending);
        t.advanceClock(0.25);
        QTRY_COMPARE(p.live.redrawDepth, 0);
        QCOMPARE(p.live.handoverX, 20.0);
        QCOMPARE(p.live.handoverY, 250.0 - 60);
    }

    // The digital replay starts from the pattern the live path left and leaves its own.
    void digitalPatternIsShared()
    {
        Fixture t;
        Plot& p = t.plot();
        p.Grid();
        t.live(10, u"%10\r"_qs);
        QCOMPARE(p.live.PrevDigitalBits, u"10"_qs);
        p.data.ptText[0] = u"%01"_qs;
        p.live.PrevDigitalBits = u"11"_qs;
        p.redraw();
        QCOMPARE(p.live.PrevDigitalBits, u"01"_qs);
        // A vertical step at the point's own time where the levels differ (line 1: 1 to 0).
        QCOMPARE(t.at(10, 18.75), qint64(rgbRef(0, 0, 255)));
    }

    // Mode 1: clear and grid, no point.
    void modeOneDrawsNoPoint()
    {
        Fixture t;
        Plot& p = t.plot();
        t->plot().redrawMode = 1;
        p.redrawer().replayResume = 5;
        t.store(20, u"110"_qs);
        t.store(40, u"110"_qs);
        p.PicData->line(10, 100, 60, 100, kRed);
        p.redraw();
        QVERIFY(t.atValue(30, 110) != 0);
        QVERIFY(t.at(30, 100) != kRed);
        QCOMPARE(t.at(6, 125), qint64(p.colors.GridColor));
        QCOMPARE(p.redrawer().replayResume, 0);
    }

    // A failing statement is logged under the redraw's name; the replay still ends.
    void failingStatementIsLoggedAndPassEnds()
    {
        Fixture t;
        Plot& p = t.plot();
        p.colors.AnalogLineWidth = 0;  // no pen can take it
        t.store(20, u"110"_qs);
        t.store(40, u"110"_qs);
        p.redraw();
        QVERIFY(t.errorLogLines(u"frmmain.Redraw"_qs) > 0);
        QCOMPARE(p.live.redrawDepth, 0);
        QCOMPARE(t.status(), QString());
    }

    // Mode 2: the replay stops after every eleventh visible point and lets the interpreter run
    // for 0.2 s from a timer, then goes on; the pass counts as running meanwhile.
    void modeTwoInterleaves()
    {
        Fixture t;
        Plot& p = t.plot();
        t->plot().redrawMode = 2;
        for (int k = 0; k < 25; ++k)
            t.store(1 + k * 4, numText(100 + k));
        t.queue(u"'a\r'b\r"_qs);
        p.redraw();
        // Stopped after point 0: nothing of the later points yet.
        QVERIFY(p.redrawer().waiting());
        QCOMPARE(p.live.redrawDepth, 1);
        QVERIFY(t.atValue(1 + 5 * 4 + 2, 106) != 0);
        QTRY_VERIFY(t->rawdatain().isBlank());  // the interpreter ran
        QVERIFY(p.redrawer().waiting());    // the clock has not moved on
        // A redraw asked for meanwhile is dropped.
        p.redraw();
        QCOMPARE(p.live.redrawDepth, 1);
        QCOMPARE(t.status(), u"10:00:00:Refreshing"_qs);
        t.advanceClock(0.25);
        // On to point 11, stopped again (the index recorded is that of the point before).
        QTRY_COMPARE(p.redrawer().replayResume, 10);
        QVERIFY(p.redrawer().waiting());
        QCOMPARE(t.atValue(1 + 5 * 4 + 2, 105.5), qint64(0));
        t.advanceClock(0.25);
        QTRY_COMPARE(p.redrawer().replayResume, 21);
        t.advanceClock(0.25);
        QTRY_VERIFY(!p.redrawer().waiting());
        QCOMPARE(p.live.redrawDepth, 0);
        QCOMPARE(p.redrawer().replayResume, 0);
        QCOMPARE(t.status(), QString());
        QCOMPARE(t.atValue(1 + 23 * 4 + 2, 123.5), qint64(0));
        QCOMPARE(t->rawdatain().text(), QString());
    }

    // A reset during an interleave (a new plot; with a new maximum, the store made smaller) ends
    // the pass: it replays nothing of the new plot as the rest of the old one, reports nothing,
    // and hands over no point of the old plot to the live trace, which the reset began afresh.
    void resetDuringAnInterleaveEndsThePass_data()
    {
        QTest::addColumn<double>("maximum");  // 0: as it was
        QTest::newRow("store made smaller") << 5.0;
        QTest::newRow("same size") << 0.0;
    }
    void resetDuringAnInterleaveEndsThePass()
    {
        QFETCH(double, maximum);
        Fixture t;
        Plot& p = t.plot();
        t->plot().redrawMode = 2;
        for (int k = 0; k < 40; ++k)
            t.store(1 + k * 2, u"110"_qs);
        p.redraw();
        QVERIFY(p.redrawer().waiting());
        if (maximum > 0)
            p.axis.MaxDataPoints = maximum;
        p.ResetPlot();
        // The new plot's first points, as the interleave's lines store them.
        for (int k = 0; k < 4; ++k)
            t.store(1 + k * 10, u"190"_qs);
        t.advanceClock(0.25);
        QTRY_COMPARE(p.live.redrawDepth, 0);
        QCOMPARE(t.errorLogLines(u"frmmain.Redraw"_qs), 0);
        QCOMPARE(p.redrawer().replayResume, 0);
        QVERIFY(!p.live.handoverPending);
        QVERIFY(t.atValue(26, 190) != 0);
    }

    // Mode 3 queues the next refresh behind the waiting data at the end of a complete pass.
    void modeThreeQueuesARefresh()
    {
        Fixture t;
        Plot& p = t.plot();
        t->plot().redrawMode = 3;
        t.store(20, u"110"_qs);
        t.store(40, u"110"_qs);
        p.redraw();
        QVERIFY(p.redrawer().waiting());
        t.advanceClock(0.3);
        QTRY_COMPARE(p.live.redrawDepth, 0);
        QCOMPARE(t->rawdatain().text(), u"\r!REFR\r"_qs);
        QCOMPARE(t.atValue(30, 110), qint64(0));
    }

    // Refreshes the device asks for in mode 3 join the one the mode keeps waiting: the pass
    // that runs them ends, and one refresh waits for the next pass.
    void modeThreeKeepsOneRefreshWaiting()
    {
        Fixture t;
        t.queue(u"!MODE 3\r!REFR\r!REFR\r!REFR\r1\r"_qs);
        t->interpreter().ProcessData();
        QCOMPARE(t->rawdatain().text().count(u"!REFR"_qs), 1);
        t.drain(5);
        QCOMPARE(t->rawdatain().text().count(u"!REFR"_qs), 1);
    }

    // Mode 4 set during an interleave ends the wait at once and pauses at the current index;
    // mode 3 then continues from there without clearing the surface.
    void pauseAndResume()
    {
        Fixture t;
        Plot& p = t.plot();
        t->plot().redrawMode = 2;
        for (int k = 0; k < 25; ++k)
            t.store(1 + k * 4, u"110"_qs);
        p.redraw();
        t.advanceClock(0.25);
        QTRY_COMPARE(p.redrawer().replayResume, 10);
        QVERIFY(p.redrawer().waiting());  // at point 11
        t->plot().redrawMode = 4;
        QTRY_VERIFY(!p.redrawer().waiting());
        QCOMPARE(p.live.redrawDepth, 0);
        QCOMPARE(p.redrawer().replayResume, 11);
        QVERIFY(p.redrawer().replayPaused);
        QVERIFY(t.atValue(1 + 15 * 4 + 2, 110) != 0);
        // Resumed in mode 3: no clearing (the mark stays), the rest of the points follow.
        p.PicData->line(10, 100, 60, 100, kRed);
        t->plot().redrawMode = 3;
        p.redraw();
        QCOMPARE(t.at(30, 100), qint64(kRed));
        t.advanceClock(0.25);
        QTRY_COMPARE(p.redrawer().replayResume, 21);
        t.advanceClock(0.25);
        QTRY_COMPARE(p.live.redrawDepth, 0);
        QVERIFY(!p.redrawer().replayPaused);
        QCOMPARE(t.atValue(1 + 15 * 4 + 2, 110), qint64(0));
        QCOMPARE(t.at(30, 100), qint64(kRed));
    }

    // While the mode stays 4, a redraw clears, draws the grid, replays the point at index 0
    // and stops again.
    void modeFourReplaysOnlyTheFirstPoint()
    {
        Fixture t;
        Plot& p = t.plot();
        t->plot().redrawMode = 4;
        t.store(20, u"110"_qs);
        t.store(40, u"110"_qs);
        p.redraw();
        QVERIFY(t.atValue(30, 110) != 0);
        QCOMPARE(p.redrawer().replayResume, 0);
        QVERIFY(p.redrawer().replayPaused);
        QCOMPARE(p.live.redrawDepth, 0);
    }
};

QTEST_MAIN(TstRedraw)
#include "tst_redraw.moc"
