/*
 * Checks the plot's start state and the plain data types behind it: the derived colour of the
 * minor grid, the buffer of recorded points and the statistics per channel. Only the first test
 * builds the application and reads the plot through it; the others work on values or on objects of
 * their own, so no test depends on another. Where a test has a partner ending in _data, Qt Test
 * runs it once for each row, and QFETCH picks up the row's columns by name.
 */
#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "plot/Plot.h"

#include <QtTest>

using namespace tw;
using tw::test::TestApp;

class TstPlotState : public QObject {
    Q_OBJECT
private slots:
    void startValues()
    {
        TestApp t;
        Plot& p = t->plot();
        QCOMPARE(p.scale.AnalogMax, 250.0);
        QCOMPARE(p.scale.AnalogMin, 0.0);
        QCOMPARE(p.scale.TimeMin, 0.0);
        QCOMPARE(p.scale.TimeMax, 120.0);
        QCOMPARE(p.axis.MaxDataPoints, 500.0);
        QCOMPARE(p.axis.AnalogMultiplier, 1.0);
        QCOMPARE(p.axis.TimeDivisor, 1.0);
        QCOMPARE(p.axis.XAxisLabel, QStringLiteral("Seconds"));
        QCOMPARE(p.axis.AnalogGridLines, 10.0);
        QCOMPARE(p.axis.TimeGridLines, 10.0);
        QCOMPARE(p.colors.GridColor, qbColor(2));
        QCOMPARE(p.colors.PlotBackColor, qbColor(15));
        QCOMPARE(p.colors.AnalogColor, qbColor(0));
        QCOMPARE(p.colors.DigitalColor, qbColor(9));
        QCOMPARE(p.colors.TextColor, qbColor(0));
        QCOMPARE(p.colors.AnalogLineWidth, 2.0);
        QCOMPARE(p.colors.DigitalLineWidth, 2.0);
        QCOMPARE(p.colors.GridLineWidth, 1.0);
        // The highest index equals MaxDataPoints, so the store runs from 0 to 500 and holds 501
        // entries.
        QCOMPARE(p.data.highestIndex(), 500);
        // Channels 0 to 9 are drawn; entry 10 exists and starts off.
        QCOMPARE(int(p.ChannelVisible.size()), 11);
        for (int i = 0; i <= 9; ++i)
            QVERIFY(p.ChannelVisible[size_t(i)]);
        QVERIFY(!p.ChannelVisible[10]);
        // Pages: page 0 draws, page 1 is the other one and hidden.
        QCOMPARE(p.drawSurface, p.PicData);
        QCOMPARE(p.otherPage, p.PicData2);
        QCOMPARE(p.PicData->objectName(), QStringLiteral("PicData"));
        QCOMPARE(p.PicData->parentWidget(), t->mainWindow().plotArea());
        // isHidden() reports the page's own state, whereas a test for not being visible would also
        // pass whenever the window itself is not shown.
        QVERIFY(p.PicData2->isHidden());
        QVERIFY(!p.time.plotStartStamp.isValid());
    }

    void minorGridColour_data()
    {
        QTest::addColumn<quint32>("grid");
        QTest::addColumn<quint32>("minor");
        QTest::newRow("palette 2") << quint32(rgbRef(0, 128, 0)) << quint32(rgbRef(128, 255, 128));
        QTest::newRow("black") << quint32(0) << quint32(rgbRef(128, 128, 128));
        // 128 is added to each colour byte on its own and stops at 255: 200 would give 328 and is
        // capped, 127 reaches 255 exactly, and nothing carries into the next byte.
        QTest::newRow("capped") << quint32(rgbRef(200, 127, 255)) << quint32(rgbRef(255, 255, 255));
        QTest::newRow("mixed bytes") << quint32(rgbRef(1, 2, 3)) << quint32(rgbRef(129, 130, 131));
    }
    void minorGridColour()
    {
        QFETCH(quint32, grid);
        QFETCH(quint32, minor);
        QCOMPARE(minorGridColorOf(grid), ColorRef(minor));
    }

    void bufferReset_data()
    {
        QTest::addColumn<double>("maxPoints");
        QTest::addColumn<int>("highest");
        QTest::newRow("500") << 500.0 << 500;
        QTest::newRow("zero: one entry") << 0.0 << 0;
        // Half to even takes 10.5 down to 10, where rounding halves up would give 11.
        QTest::newRow("whole number, half to even") << 10.5 << 10;
        QTest::newRow("rounded up") << 10.6 << 11;
        QTest::newRow("negative: one entry") << -3.0 << 0;
        QTest::newRow("the same size: emptied in place") << 20.0 << 20;
    }
    void bufferReset()
    {
        QFETCH(double, maxPoints);
        QFETCH(int, highest);
        PlotDataBuffer b;
        // Starting at 20 and marking entry 3 makes leftovers detectable; in the row that asks for
        // 20 again the size does not change, so only real clearing passes.
        b.reset(20);
        b.DatPointer = 7;
        b.ptText[3] = QStringLiteral("12.5");
        b.ptTag[3] = 4;
        b.ptTime[3] = 2.5;
        b.ptStamp[3] = QStringLiteral("05/31/2024 14:02:09");
        b.setFlag(3, QStringLiteral("A0"));
        b.reset(maxPoints);
        QCOMPARE(b.highestIndex(), highest);
        // The arrays are read with one shared index, so they must all have the same length, one
        // more than the highest index.
        QCOMPARE(int(b.ptFlag.size()), highest + 1);
        QCOMPARE(int(b.ptStamp.size()), highest + 1);
        QCOMPARE(int(b.ptTime.size()), highest + 1);
        QCOMPARE(int(b.ptTag.size()), highest + 1);
        QCOMPARE(b.DatPointer, 0);
        // Entry 0 restarts with 10 as its tag and time, unlike entry 3 below, which goes back to
        // 0.
        QCOMPARE(b.ptTag[0], 10);
        QCOMPARE(b.ptTime[0], 10.0);
        QVERIFY(b.ptFlag[0].value().isEmpty());
        QVERIFY(b.ptText[0].value().isEmpty());
        // The rows that leave a single entry have no entry 3 to read.
        if (highest >= 3) {
            QVERIFY(b.ptText[3].value().isEmpty());
            QVERIFY(b.ptFlag[3].value().isEmpty());
            QVERIFY(b.ptStamp[3].value().isEmpty());
            QCOMPARE(b.ptTag[3], 0);
            QCOMPARE(b.ptTime[3], 0.0);
        }
        QVERIFY(b.holds(highest));
        QVERIFY(!b.holds(highest + 1));
        QVERIFY(!b.holds(-1));
    }

    // Billions of points asked for (a file's count, a box) fail as a whole and leave the store
    // as it was, instead of exhausting the memory.
    void sizeBeyondMemoryFails_data()
    {
        QTest::addColumn<double>("maxPoints");
        QTest::newRow("just beyond") << PlotDataBuffer::kMaxPoints + 1;
        QTest::newRow("a billion") << 1e9;
        // This value does not fit a 32-bit integer, so the limit has to be tested on the double,
        // before any conversion.
        QTest::newRow("beyond 32 bits") << 1e12;
    }
    void sizeBeyondMemoryFails()
    {
        QFETCH(double, maxPoints);
        PlotDataBuffer b;
        b.reset(20);
        b.ptText[3] = QStringLiteral("12.5");
        b.DatPointer = 4;
        // The size must be refused before anything is cleared or resized, or the marks set above
        // would be lost.
        QVERIFY_THROWS_EXCEPTION(RunError, b.reset(maxPoints));
        QCOMPARE(b.highestIndex(), 20);
        QCOMPARE(b.ptText[3], QStringLiteral("12.5"));
        QCOMPARE(b.DatPointer, 4);
    }

    void notANumberGivesOneEntry()
    {
        PlotDataBuffer b;
        b.reset(val(u"abc"));
        QCOMPARE(b.highestIndex(), 0);
    }

    void flagIsThreeCharacters()
    {
        PlotDataBuffer b;
        b.reset(2);
        b.setFlag(1, QStringLiteral("A12"));
        QCOMPARE(b.ptFlag[1], QStringLiteral("A12"));
        b.setFlag(1, QStringLiteral("ALXY"));
        QCOMPARE(b.ptFlag[1], QStringLiteral("ALX"));
        // After reset(2) the indices are 0 to 2, so 3 is the first one outside; text that is too
        // long is cut, but a bad index throws.
        QVERIFY_THROWS_EXCEPTION(std::out_of_range, b.setFlag(3, QStringLiteral("A")));
    }

    void channelStatistics()
    {
        ChannelStats s;
        // Samples the first, a middle and the last channel.
        for (int c : {0, 50, 99}) {
            QVERIFY(!s.ChanValue[size_t(c)].has_value());
            QCOMPARE(s.ChanTimeMin[size_t(c)], QStringLiteral("?"));
            QCOMPARE(s.ChanCount[size_t(c)], 0.0);
        }
        // Channel 5 lies inside the range cleared first and channel 11 just beyond it, which shows
        // that the upper bound is respected.
        s.ChanValue[5] = 3;
        s.ChanMin[5] = 1;
        s.ChanMax[11] = 9;
        s.ChanTimeMax[11] = QStringLiteral("10:00:00");
        s.ChanCount[11] = 4;
        s.ChanAccum[11] = 20;
        s.ChanAve[11] = 5;
        // The values window's clear reaches channels 0 to 10 only.
        s.clear(0, 10);
        QVERIFY(!s.ChanValue[5].has_value());
        QVERIFY(!s.ChanMin[5].has_value());
        QCOMPARE(s.ChanMax[11].value(), 9.0);
        QCOMPARE(s.ChanCount[11], 4.0);
        // The defaults clear all and set the averages to 0.
        s.clear(0, 99, true);
        QVERIFY(!s.ChanMax[11].has_value());
        QCOMPARE(s.ChanTimeMax[11], QStringLiteral("?"));
        QCOMPARE(s.ChanAve[11].value(), 0.0);
        QCOMPARE(s.ChanAccum[11], 0.0);
        s.clear(-5, 500);  // out-of-range bounds are clamped, not fatal
        // The call before left this average at 0, so finding it empty proves that the clamped
        // range reached channel 99 and that averages are emptied unless the third argument is
        // true.
        QVERIFY(!s.ChanAve[99].has_value());
    }
};

QTEST_MAIN(TstPlotState)
#include "tst_plotstate.moc"
