/*
 * Runs Plot::Grid() on real pages and reads the outcome back from pixels, page scales, hook calls
 * and the error log. Tests size the pages with preparePages, set limits, counts or menu checks on
 * the Plot, call Grid() and then inspect the canvas. Lines are counted as runs of a colour and
 * labels as dark pixels, so neither line width nor glyph smoothing matters much. Grid() also
 * rescales the pages, so pixel positions have to be worked out after it, through px and py. A few
 * static label functions are checked without drawing.
 */
#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "plot/Plot.h"

#include <QtTest>
#include <cmath>

using namespace tw;
using tw::test::TestApp;

namespace {

// Sizes both pages and switches on grid and values, but draws nothing: the test still has to call
// Grid() after its own settings. The expected font size and pixel positions depend on these sizes.
void preparePages(TestApp& t, int w = 600, int h = 400)
{
    Plot& p = t->plot();
    p.PicData->resize(w, h);
    p.PicData2->resize(w, h);
    MainWindow& mw = t->mainWindow();
    mw.setChecked(QStringLiteral("mnuGrid"), true);
    mw.setChecked(QStringLiteral("mnuValues"), true);
}

// Number of separate runs of colour c down a column (or along a row) of the canvas.
int runsInColumn(const PictureBox& b, int x, ColorRef c, int fromY = 0, int toY = -1)
{
    // A negative toY means down to the last row; both ends of the range are included.
    if (toY < 0)
        toY = b.height() - 1;
    int runs = 0;
    bool inRun = false;
    for (int y = fromY; y <= toY; ++y) {
        const bool hit = b.pixel(x, y) == qint64(c);
        // Counts only the pixel where a run begins, so a line three pixels thick is still one
        // line. Two lines that touch would count as one as well.
        runs += hit && !inRun;
        inRun = hit;
    }
    return runs;
}

// The same count along a row, but with the range always given, because callers leave out what lies
// beside the plot area.
int runsInRow(const PictureBox& b, int y, ColorRef c, int fromX, int toX)
{
    int runs = 0;
    bool inRun = false;
    for (int x = fromX; x <= toX; ++x) {
        const bool hit = b.pixel(x, y) == qint64(c);
        runs += hit && !inRun;
        inRun = hit;
    }
    return runs;
}

// The rectangle is clipped to the canvas, so callers may pass label areas that reach past an edge.
// QRect's bottom and right are the last pixel inside, hence the <= in both loops.
int countIn(const PictureBox& b, const QRect& r, ColorRef c)
{
    int n = 0;
    for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), b.height() - 1); ++y)
        for (int x = std::max(r.left(), 0); x <= std::min(r.right(), b.width() - 1); ++x)
            n += b.pixel(x, y) == qint64(c);
    return n;
}

// Text pixels: dark, whatever the smoothing of the glyph edges (grid colours are not dark).
int countText(const PictureBox& b, const QRect& r)
{
    int n = 0;
    for (int y = std::max(r.top(), 0); y <= std::min(r.bottom(), b.height() - 1); ++y)
        for (int x = std::max(r.left(), 0); x <= std::min(r.right(), b.width() - 1); ++x) {
            // All three colour bytes must be below 96. A green grid line of (0, 128, 0) fails on
            // one byte and is not taken for text.
            const qint64 c = b.pixel(x, y);
            n += (c & 0xFF) < 96 && ((c >> 8) & 0xFF) < 96 && ((c >> 16) & 0xFF) < 96;
        }
    return n;
}

// Rounds a scale position to the nearest pixel using the page's present scale. Results taken
// before a Grid() that changes the limits no longer fit afterwards.
int px(const PictureBox& b, double x) { return int(std::lround(b.toPixelX(x))); }
int py(const PictureBox& b, double y) { return int(std::lround(b.toPixelY(y))); }

QString errorLog(TestApp& t) { return QString::fromLatin1(TestApp::readFile(t->errors().errorLogPath())); }

}  // namespace

class TstGrid : public QObject {
    Q_OBJECT
private slots:
    void scales_data()
    {
        QTest::addColumn<double>("amin");
        QTest::addColumn<double>("amax");
        QTest::addColumn<bool>("topGap");
        QTest::addColumn<double>("rightGap");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("left");
        QTest::addColumn<double>("width");
        // The page reaches past the plot area on all sides: from -33.3 to 283.3 around 0 to 250,
        // and from -12 to 128 around 0 to 120. These margins hold the labels.
        QTest::newRow("0..250 over 0..120") << 0.0 << 250.0 << false << 1.0 << -100.0 / 3 << 950.0 / 3 << -12.0
                                            << 140.0;
        // A gap of 3 widens the right margin from 8 to 45 (-15 + 180 = 165) and the left one from
        // 12 to 15; the vertical scale is untouched.
        QTest::newRow("right gap") << 0.0 << 250.0 << false << 3.0 << -100.0 / 3 << 950.0 / 3 << -15.0 << 180.0;
        // With the top gap, 110 units lie above the plot area and 30 below it (-110 + 290 = 180).
        QTest::newRow("top gap 0..150") << 0.0 << 150.0 << true << 1.0 << -110.0 << 290.0 << -12.0 << 140.0;
    }
    void scales()
    {
        QFETCH(double, amin);
        QFETCH(double, amax);
        QFETCH(bool, topGap);
        QFETCH(double, rightGap);
        QFETCH(double, top);
        QFETCH(double, height);
        QFETCH(double, left);
        QFETCH(double, width);
        TestApp t;
        preparePages(t);
        Plot& p = t->plot();
        p.scale.AnalogMin = amin;
        p.scale.AnalogMax = amax;
        p.topGap = topGap;
        t->state().rightGraphicsGap = rightGap;
        p.Grid();
        // Both pages must get the same scale. The tolerance is there because thirds such as -100 /
        // 3 have no exact double.
        for (PictureBox* page : {p.PicData, p.PicData2}) {
            QVERIFY(std::fabs(page->scaleTop() - top) < 1e-9);
            QVERIFY(std::fabs(page->scaleHeight() - height) < 1e-9);
            QVERIFY(std::fabs(page->scaleLeft() - left) < 1e-9);
            QVERIFY(std::fabs(page->scaleWidth() - width) < 1e-9);
        }
        QVERIFY(errorLog(t).isEmpty());
    }

    void plotAreaEdgesOnTheCanvas()
    {
        TestApp t;
        preparePages(t, 200, 200);
        Plot& p = t->plot();
        p.Grid();
        const PictureBox& b = *p.PicData;
        // The value 250 (the top edge, drawn at 250 + 0 - 250) lies about 21 px from the top.
        QVERIFY(std::fabs(b.toPixelY(p.scale.AnalogMax + p.scale.AnalogMin - 250) - 21.05) < 0.01);
        // Ten time lines over 120 s stand 12 s apart, so 6 is midway and a column there meets
        // analog lines only. Other tests use the same column.
        const int x = px(b, 6);  // between two time lines
        QCOMPARE(b.pixel(x, 21), qint64(p.colors.GridColor));
        // The bottom edge lies at (250 + 33.33) * 200 / 316.67 = 178.9 pixels, which rounds to
        // 179.
        QCOMPARE(b.pixel(x, 179), qint64(p.colors.GridColor));
        QCOMPARE(b.pixel(x, 23), qint64(p.colors.PlotBackColor));
        QCOMPARE(b.pixel(x, 10), qint64(p.colors.PlotBackColor));
    }

    void minorLinesTakeTheDerivedColour()
    {
        TestApp t;
        preparePages(t);
        Plot& p = t->plot();
        p.colors.GridColor = rgbRef(0, 128, 0);
        // A value the grid has to overwrite: if it were still there after Grid(), the colour would
        // not be derived from GridColor.
        p.colors.MinorGridColor = 0x123456;  // recomputed by the grid
        p.axis.AnalogGridLines = 20;
        p.Grid();
        QCOMPARE(p.colors.MinorGridColor, rgbRef(128, 255, 128));
        const PictureBox& b = *p.PicData;
        const int x = px(b, 6);
        // Twenty lines stand 12.5 units apart. The odd ones, like 12.5, are minor and the even
        // ones, like 25, are major.
        QCOMPARE(b.pixel(x, py(b, 12.5)), qint64(rgbRef(128, 255, 128)));
        QCOMPARE(b.pixel(x, py(b, 25)), qint64(rgbRef(0, 128, 0)));
    }

    void analogLineCounts_data()
    {
        QTest::addColumn<double>("lines");
        QTest::addColumn<QString>("edition");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        // A count is the number of divisions, so 10 gives 11 lines with both edges. At 20 every
        // second line turns minor, 11 major and 10 minor, except in the VIR edition, where all 21
        // stay major.
        QTest::newRow("10") << 10.0 << "MQ" << 11 << 0;
        QTest::newRow("20: minor and 10 major") << 20.0 << "MQ" << 11 << 10;
        QTest::newRow("20 in the VIR edition") << 20.0 << "VIR" << 21 << 0;
        QTest::newRow("15: major only") << 15.0 << "MQ" << 16 << 0;
        QTest::newRow("0: none") << 0.0 << "MQ" << 0 << 0;
    }
    void analogLineCounts()
    {
        QFETCH(double, lines);
        QFETCH(QString, edition);
        QFETCH(int, major);
        QFETCH(int, minor);
        TestApp t;
        preparePages(t);
        t->state().EditionCode = edition;
        Plot& p = t->plot();
        p.axis.AnalogGridLines = lines;
        p.Grid();
        const PictureBox& b = *p.PicData;
        const int x = px(b, 6);
        // Two pixels beyond either edge, so that the edge lines are counted even if they round
        // outwards.
        const int top = py(b, 0) - 2;
        const int bottom = py(b, 250) + 2;
        QCOMPARE(runsInColumn(b, x, p.colors.GridColor, top, bottom), major);
        QCOMPARE(runsInColumn(b, x, p.colors.MinorGridColor, top, bottom), minor);
        // The time lines stay whatever the analog count.
        const int y = py(b, 125 + 6);
        QCOMPARE(runsInRow(b, y, p.colors.GridColor, px(b, 0) - 1, px(b, 120) + 1), 11);
        QVERIFY(errorLog(t).isEmpty());
    }

    void timeLineCounts_data()
    {
        QTest::addColumn<double>("lines");
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::newRow("10") << 10.0 << 11 << 0;
        QTest::newRow("20") << 20.0 << 11 << 10;
        // Six divisions are 20 s apart and give seven lines, none of them minor: the split into
        // major and minor belongs to 20.
        QTest::newRow("6") << 6.0 << 7 << 0;
    }
    void timeLineCounts()
    {
        QFETCH(double, lines);
        QFETCH(int, major);
        QFETCH(int, minor);
        TestApp t;
        preparePages(t);
        Plot& p = t->plot();
        p.axis.TimeGridLines = lines;
        p.Grid();
        const PictureBox& b = *p.PicData;
        const int y = py(b, 125 + 6);
        QCOMPARE(runsInRow(b, y, p.colors.GridColor, px(b, 0) - 1, px(b, 120) + 1), major);
        QCOMPARE(runsInRow(b, y, p.colors.MinorGridColor, px(b, 0) - 1, px(b, 120) + 1), minor);
    }

    void timeGridZeroDrawsTheRest()
    {
        TestApp t;
        preparePages(t);
        Plot& p = t->plot();
        p.axis.TimeGridLines = 0;
        int replayed = 0;
        QList<PictureBox*> aligned;
        // Given the plot area as its parent, so Qt deletes it along with that widget.
        auto* objectPlot = new PictureBox(t->mainWindow().plotArea());
        p.hooks.drawList = [] { return QStringList{QStringLiteral("@LINE 1,2,3,4")}; };
        p.hooks.DrawData = [&](const QString&, const QString&, int, int) {
            ++replayed;
            return QString();
        };
        p.hooks.objectPlotPictures = [&] { return std::vector<PictureBox*>{objectPlot}; };
        p.Grid();
        const PictureBox& b = *p.PicData;
        // No time lines across the plot area, the analog lines still there.
        QCOMPARE(runsInRow(b, py(b, 131), p.colors.GridColor, px(b, 0) + 2, px(b, 120) - 2), 0);
        QCOMPARE(runsInColumn(b, px(b, 6), p.colors.GridColor, py(b, 0) - 2, py(b, 250) + 2), 11);
        // The labels, the axis label, the replay and the alignment follow all the same.
        QVERIFY(countText(b, QRect(px(b, 0) - 60, 0, 58, b.height())) > 50);
        QVERIFY(countText(b, QRect(0, py(b, 250) + 2, b.width(), 40)) > 50);
        QCOMPARE(replayed, 1);
        QCOMPARE(objectPlot->scaleLeft(), b.scaleLeft());
        QCOMPARE(objectPlot->scaleWidth(), b.scaleWidth());
    }

    void labelsOnlyWithDisplayScales()
    {
        TestApp t;
        preparePages(t);
        Plot& p = t->plot();
        t->state().Aunits = QStringLiteral("Volts");
        p.Grid();
        const PictureBox& b = *p.PicData;
        const int plotLeft = px(b, 0);
        const int plotBottom = py(b, 250);
        // Analog labels left of the plot area, one per tenth.
        for (int i = 0; i <= 10; ++i) {
            // Labels are looked for in a band 11 pixels high around each analog line, so one that
            // is missing or out of place fails with its index.
            const int y = py(b, i * 25.0);
            QVERIFY2(countText(b, QRect(plotLeft - 45, y - 5, 44, 11)) > 5, qPrintable(QString::number(i)));
        }
        // Time labels below the plot area, the axis label near the bottom edge.
        const int timeRows = countText(b, QRect(plotLeft - 10, plotBottom + 3, b.width() - plotLeft, 20));
        QVERIFY(timeRows > 50);
        // "Seconds" centred on 60 s, where no time label stands.
        const int axisTop = int(b.toPixelY(b.scaleTop() + 0.93 * b.scaleHeight()));
        QVERIFY(countText(b, QRect(px(b, 60) - 25, axisTop, 50, 20)) > 30);
        QCOMPARE(countText(b, QRect(px(b, 60) - 25, plotBottom + 1, 50, axisTop - plotBottom - 1)), 0);
        // The analog-axis label runs down the left edge.
        QVERIFY(countText(b, QRect(0, b.height() / 2 - 60, 12, 120)) > 20);

        // With values off no dark pixel may remain anywhere. This also shows that the second
        // Grid() wiped the first one's labels instead of drawing over them.
        t->mainWindow().setChecked(QStringLiteral("mnuValues"), false);
        p.Grid();
        QCOMPARE(countText(b, QRect(0, 0, b.width(), b.height())), 0);
    }

    void gridStartsFromAnEmptySurface()
    {
        TestApp t;
        preparePages(t);
        Plot& p = t->plot();
        PictureBox& b = *p.PicData;
        // Leaves a box and an XOR pen behind. Were the mode not reset, later drawing would be
        // combined with what is already on the canvas instead of replacing it.
        b.filledBox(0, 0, 50, 50, 0x0000FF);
        b.setDrawMode(PictureBox::XorPen);
        p.colors.PlotBackColor = qbColor(14);
        p.colors.GridLineWidth = 3;
        t->mainWindow().setChecked(QStringLiteral("mnuGrid"), false);
        t->mainWindow().setChecked(QStringLiteral("mnuValues"), false);
        p.Grid();
        // With grid and values off nothing but the background is drawn, so every pixel must have
        // its colour, the old box included.
        QCOMPARE(countIn(b, QRect(0, 0, b.width(), b.height()), qbColor(14)), b.width() * b.height());
        QCOMPARE(b.drawMode(), int(PictureBox::CopyPen));
        QCOMPARE(b.drawWidth(), 3);
        QCOMPARE(p.PicData2->drawWidth(), 3);
        // The font the replay leaves: arial bold, the page's width in twips / 1250.
        QCOMPARE(b.fontSize(), 600 * 15 / 1250.0);
        QVERIFY(b.fontBold());
        QCOMPARE(b.fontName(), QStringLiteral("arial"));
    }

    void logarithmicScale()
    {
        TestApp t;
        preparePages(t);
        Plot& p = t->plot();
        t->mainWindow().setChecked(QStringLiteral("mnuLogY"), true);
        // Neither limit fits a log scale: 0 has no logarithm and 500 is not a power of ten. Grid()
        // changes both to 1 and 1000 and passes the new limits on as text through
        // showAnalogLimits.
        p.scale.AnalogMin = 0;
        p.scale.AnalogMax = 500;
        QString shownMin, shownMax;
        p.hooks.showAnalogLimits = [&](const QString& mn, const QString& mx) {
            shownMin = mn;
            shownMax = mx;
        };
        int backgrounds = 0;
        p.hooks.DrawBIMG = [&] { ++backgrounds; };
        p.Grid();
        QCOMPARE(p.scale.AnalogMin, 1.0);
        QCOMPARE(p.scale.AnalogMax, 1000.0);
        QCOMPARE(shownMin, QStringLiteral("1"));
        QCOMPARE(shownMax, QStringLiteral("1000"));
        QCOMPARE(numText(p.axis.AnalogGridLines), QStringLiteral("5"));
        // The log scale draws the background twice in one Grid(); on the linear scale
        // hooksForObjectsAndBackground expects once.
        QCOMPARE(backgrounds, 2);
        const PictureBox& b = *p.PicData;
        // Three decades take up 0 to 3, with 0.4 of a decade left above and below: -0.4 + 3.8 =
        // 3.4.
        QVERIFY(std::fabs(b.scaleTop() + 0.4) < 1e-9);
        QVERIFY(std::fabs(b.scaleHeight() - 3.8) < 1e-9);
        QCOMPARE(p.PicData2->scaleTop(), b.scaleTop());
        const int x = px(b, 6);
        // Decade lines 1000 at the top to 1 at the bottom; the minor line of 2 between.
        for (double v : {1.0, 10.0, 100.0, 1000.0}) {
            const int y = py(b, 3 - std::log10(v));
            QCOMPARE(b.pixel(x, y), qint64(p.colors.GridColor));
            QVERIFY2(countText(b, QRect(px(b, 0) - 45, y - 5, 44, 11)) > 5, qPrintable(QString::number(v)));
        }
        QCOMPARE(b.pixel(x, py(b, 3 - std::log10(2.0))), qint64(p.colors.MinorGridColor));
        QCOMPARE(runsInColumn(b, x, p.colors.GridColor, 0, b.height() - 1), 4);
        // Each decade has minor lines at 2 to 9 times its start, so three decades have 3 * 8 = 24.
        // The four major lines are 1, 10, 100 and 1000.
        QCOMPARE(runsInColumn(b, x, p.colors.MinorGridColor, 0, b.height() - 1), 24);
        // No linear time ticks under the plot area on a log scale; the time lines span it.
        QCOMPARE(b.pixel(px(b, 60), py(b, 3) + 3), qint64(p.colors.PlotBackColor));
        QCOMPARE(b.pixel(px(b, 60), py(b, 1.5)), qint64(p.colors.GridColor));
    }

    void logLimitsMadePowersOfTen_data()
    {
        QTest::addColumn<double>("amin");
        QTest::addColumn<double>("amax");
        QTest::addColumn<double>("newMin");
        QTest::addColumn<double>("newMax");
        // In these rows a limit that is already a power of ten is kept, and any other becomes 1 as
        // the minimum or 1000 as the maximum. So 2 turns into 1000, not into the next decade, 10.
        QTest::newRow("0 .. 500") << 0.0 << 500.0 << 1.0 << 1000.0;
        QTest::newRow("0.1 .. 1e5 kept") << 0.1 << 100000.0 << 0.1 << 100000.0;
        QTest::newRow("-5 .. -1") << -5.0 << -1.0 << 1.0 << 1000.0;
        QTest::newRow("0.001 .. 2") << 0.001 << 2.0 << 0.001 << 1000.0;
        QTest::newRow("3 .. 10") << 3.0 << 10.0 << 1.0 << 10.0;
    }
    void logLimitsMadePowersOfTen()
    {
        QFETCH(double, amin);
        QFETCH(double, amax);
        QFETCH(double, newMin);
        QFETCH(double, newMax);
        TestApp t;
        preparePages(t);
        t->mainWindow().setChecked(QStringLiteral("mnuLogY"), true);
        Plot& p = t->plot();
        p.scale.AnalogMin = amin;
        p.scale.AnalogMax = amax;
        p.Grid();
        QCOMPARE(p.scale.AnalogMin, newMin);
        QCOMPARE(p.scale.AnalogMax, newMax);
        QVERIFY(errorLog(t).isEmpty());
    }

    void decadeLabels_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("label");
        QTest::newRow("1") << 1.0 << "1";
        QTest::newRow("10") << 10.0 << "10";
        QTest::newRow("100") << 100.0 << "100";
        QTest::newRow("1000") << 1000.0 << "1000";
        QTest::newRow("10000") << 10000.0 << "10000";
        // Plain digits run from 0.0001 to 10000; beyond that the label is a bare exponent, without
        // the plus sign or padding zero that ordinary number formatting gives ("1e+05").
        QTest::newRow("1e5") << 100000.0 << "1e5";
        QTest::newRow("0.1") << 0.1 << "0.1";
        // A decade reached by multiplying a fraction upwards must still read as a plain 1.
        QTest::newRow("ten tenths") << std::pow(10.0, 1) * 0.1 << "1";
        QTest::newRow("0.0001") << 0.0001 << "0.0001";
        QTest::newRow("1e-5") << 0.00001 << "1e-5";
        QTest::newRow("1e-6") << 0.000001 << "1e-6";
        QTest::newRow("1e12") << 1e12 << "1e12";
    }
    void decadeLabels()
    {
        QFETCH(double, value);
        QFETCH(QString, label);
        QCOMPARE(Plot::decadeLabel(value), label);
    }

    void timeLabels()
    {
        QCOMPARE(Plot::timeLabel(12, 1), QStringLiteral("12.00"));
        QCOMPARE(Plot::timeLabel(90, 60), QStringLiteral("1.50"));
        QCOMPARE(Plot::timeLabel(-24, 1), QStringLiteral("-24.00"));
        // A zero divisor has to throw RunError rather than yield a label such as "inf"; the
        // divisor is otherwise applied directly, as in 90 / 60 = 1.50.
        QVERIFY_THROWS_EXCEPTION(RunError, Plot::timeLabel(12, 0));
    }

    void realTimeLabels_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<double>("x");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("date");
        const QDateTime ten(QDate(2024, 3, 15), QTime(10, 0, 0));
        QTest::newRow("12.34 s after 10:00") << ten << 12.34 << "10:00:12.34" << "03/15/24";
        QTest::newRow("start") << ten << 0.0 << "10:00:00.00" << "03/15/24";
        // Labels round to hundredths and carry into the second, unlike the clock text of
        // plotTimeText, which cuts.
        QTest::newRow("just under a second") << ten << 0.99999 << "10:00:01.00" << "03/15/24";
        // Adding 2.5 s to 23:59:59 passes midnight, so the date has to be taken from the sum and
        // not from the start: it moves on a day and here also a year.
        QTest::newRow("over midnight") << QDateTime(QDate(2024, 12, 31), QTime(23, 59, 59)) << 2.5
                                       << "00:00:01.50" << "01/01/25";
        QTest::newRow("before the start") << ten << -12.34 << "09:59:48.34" << "03/15/24";
    }
    void realTimeLabels()
    {
        QFETCH(QDateTime, start);
        QFETCH(double, x);
        QFETCH(QString, label);
        QFETCH(QString, date);
        const auto [clock, day] = Plot::realTimeLabel(start, x);
        QCOMPARE(clock, label);
        QCOMPARE(day, date);
    }

    void realTimeUsesTheResetTimeWhenEmpty()
    {
        TestApp t;
        preparePages(t);
        Plot& p = t->plot();
        t->mainWindow().setChecked(QStringLiteral("mnuRealTime"), true);
        p.time.realTimeBase = QDateTime(QDate(2024, 3, 15), QTime(10, 0, 0));
        p.Grid();
        // No data has been plotted, so Grid() must fill the start stamp from the base itself; the
        // labels below are made from it.
        QCOMPARE(p.time.plotStartStamp, p.time.realTimeBase);
        // Real-time labels take two text lines: time and date.
        const PictureBox& b = *p.PicData;
        // Two bands of 14 pixels, one for each text line. Ink in the second shows that the date is
        // drawn as well as the time.
        const int below = py(b, 250) + 3;
        QVERIFY(countText(b, QRect(0, below, b.width(), 14)) > 30);
        QVERIFY(countText(b, QRect(0, below + 14, b.width(), 14)) > 30);
        QVERIFY(errorLog(t).isEmpty());
    }

    void drawListReplay_data()
    {
        QTest::addColumn<bool>("objGridMode");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<int>("calls");
        // On a page, plain entries are replayed and @POBJ ones skipped; in object grid mode it is
        // the other way round. Entries for oBack are replayed in both, whatever the case of the
        // letters.
        QTest::newRow("page: plain") << false << "@LINE 1,2,3,4,0" << 1;
        QTest::newRow("page: object") << false << "@POBJ plot1.DRAW=LINE 1,2" << 0;
        QTest::newRow("page: object area") << false << "@pobj oBack.DRAW=LINE 1,2" << 1;
        // An entry without @POBJ that mentions oback is handed over twice, where the same kind of
        // entry without that word goes once.
        QTest::newRow("page: oback without pobj") << false << "@TEXT 1,2,1,0,oback" << 2;
        QTest::newRow("object plot: plain") << true << "@LINE 1,2,3,4,0" << 0;
        QTest::newRow("object plot: object") << true << "@POBJ plot1.DRAW=LINE 1,2" << 1;
        QTest::newRow("object plot: object area") << true << "@POBJ oBack.DRAW=LINE 1,2" << 1;
    }
    void drawListReplay()
    {
        QFETCH(bool, objGridMode);
        QFETCH(QString, entry);
        QFETCH(int, calls);
        TestApp t;
        preparePages(t);
        Plot& p = t->plot();
        p.objGridMode = objGridMode;
        QStringList seen;
        p.hooks.drawList = [&] { return QStringList{entry}; };
        p.hooks.DrawData = [&](const QString& prefix, const QString& line, int index, int flag) {
            seen << prefix + u'|' + line + u'|' + QString::number(index) + u'|' + QString::number(flag);
            return QStringLiteral("ignored");
        };
        p.Grid();
        QCOMPARE(seen.size(), calls);
        // The entry must arrive whole, with "@" as the prefix and 0 for both index and flag.
        for (const QString& s : seen)
            QCOMPARE(s, QStringLiteral("@|") + entry + QStringLiteral("|0|0"));
    }

    void replayDrawsOverTheGrid()
    {
        TestApp t;
        preparePages(t);
        Plot& p = t->plot();
        p.hooks.drawList = [] { return QStringList{QStringLiteral("@FREC 0,0,30,100,12")}; };
        p.hooks.DrawData = [&](const QString&, const QString& line, int, int) {
            // The drawing goes to drawSurface, so Grid() must have pointed it at the page being
            // replayed before it calls the hook.
            p.drawSurface->filledBox(0, 0, 30, 100, qbColor(12));
            return line;
        };
        p.Grid();
        const PictureBox& b = *p.PicData;
        // x = 12 is a time line and y = 25 an analog line, so the box colour shows there only if
        // the replay comes after the grid. The point below, (66, 65), lies outside the box and
        // between lines.
        QCOMPARE(b.point(12, 25), qint64(qbColor(12)));  // on a grid line, covered by the drawing
        QCOMPARE(b.point(66, 65), qint64(p.colors.PlotBackColor));
    }

    void hooksForObjectsAndBackground()
    {
        TestApp t;
        preparePages(t);
        Plot& p = t->plot();
        int cleared = 0, backgrounds = 0;
        p.hooks.clearObjectArea = [&] { ++cleared; };
        p.hooks.DrawBIMG = [&] { ++backgrounds; };
        p.Grid();
        QCOMPARE(cleared, 0);
        QCOMPARE(backgrounds, 1);
        // The object area is cleared only while backgroundDrawing is set; the Grid() before it
        // left the count at 0.
        p.backgroundDrawing = true;
        p.Grid();
        QCOMPARE(cleared, 1);
        // A missing object plot fails its own step only.
        auto* pic = new PictureBox(t->mainWindow().plotArea());
        // The null comes first on purpose: the real picture behind it must still get the page's
        // time scale, -12 and 140, and only one line may be logged.
        p.hooks.objectPlotPictures = [&] { return std::vector<PictureBox*>{nullptr, pic}; };
        p.Grid();
        QCOMPARE(pic->scaleLeft(), -12.0);
        QCOMPARE(pic->scaleWidth(), 140.0);
        QCOMPARE(errorLog(t).count(QStringLiteral("frmmain.Grid")), 1);
    }

    void failingStepsAreLoggedAndDrawingGoesOn()
    {
        TestApp t;
        preparePages(t);
        Plot& p = t->plot();
        // A good Grid() first, so that there is a valid scale to fall back on when the next one
        // fails.
        p.Grid();
        p.scale.TimeMin = 50;
        p.scale.TimeMax = 50;  // a time scale of no width
        // A new background colour tells the second drawing from the first, which would otherwise
        // leave the same pixels.
        p.colors.PlotBackColor = qbColor(11);
        p.Grid();
        const QString log = errorLog(t);
        QVERIFY(log.contains(QStringLiteral("frmmain.Grid >>> ")));
        const PictureBox& b = *p.PicData;
        QCOMPARE(b.pixel(b.width() - 1, 0), qint64(qbColor(11)));  // the background went on
        QCOMPARE(b.scaleWidth(), 140.0);  // the old time scale stays
        QVERIFY(countText(b, QRect(0, 0, b.width(), b.height())) > 50);  // labels too
    }

    // A grid count of 32767 lines, the most, is drawn on either axis and by either road (the
    // instruction, which redraws, and the drawing keyword, then a redraw): its lines fill the
    // plot area. One more fails that axis's step (one error-log line) and draws none of its
    // lines; the other axis's are drawn all the same.
    void mostGridLines_data()
    {
        QTest::addColumn<QString>("lines");  // the time count, the analog count
        QTest::addColumn<bool>("timeAxis");  // the axis given the count at the edge
        QTest::addColumn<bool>("drawn");
        // %1 takes the two counts, time first and then analog. The keyword road needs its own
        // !REFR, since only the instruction redraws by itself.
        const std::pair<const char*, QString> roads[] = {{"instruction", u"!GRID %1\r"_qs},
                                                          {"drawing keyword", u"~GRID %1\r!REFR\r"_qs}};
        for (const auto& [road, r] : roads) {
            QTest::addRow("%s, 32767 time lines", road) << r.arg(u"32767,10"_qs) << true << true;
            QTest::addRow("%s, 32768 time lines", road) << r.arg(u"32768,10"_qs) << true << false;
            QTest::addRow("%s, 32767 analog lines", road) << r.arg(u"10,32767"_qs) << false << true;
            QTest::addRow("%s, 32768 analog lines", road) << r.arg(u"10,32768"_qs) << false << false;
        }
    }
    void mostGridLines()
    {
        QFETCH(QString, lines);
        QFETCH(bool, timeAxis);
        QFETCH(bool, drawn);
        TestApp t;
        preparePages(t);
        t.run(lines);
        Plot& p = t->plot();
        const PictureBox& b = *p.PicData;
        // A row between two analog lines crosses only the time lines; a column between two
        // time lines only the analog lines. Within the plot area every pixel of it is a line's.
        const QRect across = timeAxis ? QRect(QPoint(px(b, 0) + 1, py(b, 131)), QPoint(px(b, 120) - 1, py(b, 131)))
                                      : QRect(QPoint(px(b, 6), py(b, 0) + 1), QPoint(px(b, 6), py(b, 250) - 1));
        // 32767 lines over some 500 pixels leave no gap, so each pixel of the strip must have the
        // grid colour; a refused count must leave none, not a part of its lines.
        QCOMPARE(countIn(b, across, p.colors.GridColor), drawn ? across.width() * across.height() : 0);
        QCOMPARE(errorLog(t).count(QStringLiteral("frmmain.Grid")), drawn ? 0 : 1);
        // Refused, the count leaves the other axis's ten lines as they were.
        if (!drawn) {
            // Looks along the other direction, where ten divisions give 11 lines. They must be
            // there although the first axis failed.
            const int others = timeAxis
                                   ? runsInColumn(b, px(b, 6), p.colors.GridColor, py(b, 0) - 2, py(b, 250) + 2)
                                   : runsInRow(b, py(b, 131), p.colors.GridColor, px(b, 0) - 1, px(b, 120) + 1);
            QCOMPARE(others, 11);
        }
    }

    void hugeGridCountsFailWithoutHanging()
    {
        TestApp t;
        preparePages(t);
        Plot& p = t->plot();
        // Both counts must be refused before any line is drawn, as a loop of 1e12 steps would not
        // end in usable time. Each axis fails on its own, which gives two log lines, and the
        // background is still painted.
        p.axis.AnalogGridLines = 1e9;
        p.axis.TimeGridLines = 1e12;
        p.Grid();
        QCOMPARE(errorLog(t).count(QStringLiteral("frmmain.Grid")), 2);
        QCOMPARE(p.PicData->pixel(1, 1), qint64(p.colors.PlotBackColor));
    }
};

QTEST_MAIN(TstGrid)
#include "tst_grid.moc"
