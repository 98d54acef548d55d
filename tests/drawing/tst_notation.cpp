/*
 * Checks how drawing coordinate tokens become numbers. TConvert first rewrites time marks and
 * clock times as plot seconds; AconvertX, AconvertY and AconvertR then turn a token into a
 * position on the time axis, a position on the analog axis or a length; fieldLoop splits a
 * comma-separated argument text, converts its fields and leaves the values in drawArgValues.
 * Results depend on shared state in Plot and in the drawing window, so the scale, area mode,
 * multiplier and line time must be set before a conversion is called. The expected numbers follow
 * from the values set in Fixture.
 */
#include "TestApp.h"
#include "app/MainWindow.h"
#include "drawing/Drawing.h"
#include "interpreter/Interpreter.h"
#include "plot/Plot.h"

#include <QLocale>
#include <QtTest>
#include <cmath>

using namespace tw;
using tw::test::TestApp;

namespace {

// A plot started at 11:30:00 on 03/07/24; the clock reads 11:30:12.345.
struct Fixture : TestApp {
    // The expected values in the tables below are worked out from these settings, so changing one
    // of them shifts many rows. The time span of 100 makes one area unit equal one second, and the
    // analog range of 250 over 10 lines gives a grid step of 25.
    Fixture()
    {
        setClock(QDateTime(QDate(2024, 3, 7), QTime(11, 30, 12, 345)));
        TimeBase& in = app().plot().time;
        // Seconds since midnight: 11.5 * 3600 = 41400, which is 11:30:00 and so agrees with
        // realTimeBase.
        in.plotStartTimer = 11.5 * 3600;
        // Deliberately different from the 12.345 seconds the clock shows since the start, so a
        // result tells whether it came from the line's time (12.5) or from the clock (12.34).
        in.lineTime = 12.5;
        app().plot().time.realTimeBase = QDateTime(QDate(2024, 3, 7), QTime(11, 30, 0));
        // Time axis 10..110 (span 100), analog axis 0..250 with 10 lines.
        Plot& p = app().plot();
        p.scale.TimeMin = 10;
        p.scale.TimeMax = 110;
        p.scale.AnalogMin = 0;
        p.scale.AnalogMax = 250;
        p.axis.AnalogGridLines = 10;
        p.axis.AnalogMultiplier = 1;
        p.PlotAreaMode = 0;
    }
    Drawing& d() { return app().drawing(); }
    // The corners are kept as text in their own notation, not as numbers, so a corner such as 20a
    // is resolved against whatever scale is in force when a conversion uses the window.
    void setWindow(const QString& sx, const QString& sy, const QString& ex, const QString& ey)
    {
        DrawWindow& w = d().window;
        w.SETX = DrawValue::text(sx);
        w.SETY = DrawValue::text(sy);
        w.ENDX = DrawValue::text(ex);
        w.ENDY = DrawValue::text(ey);
    }
};

// The tolerance is absolute, 1e-9, for expected values up to 1 in size and relative above that;
// for 10000 it is 1e-5. The second argument must be the expected value, as it sets the tolerance.
bool near(double a, double b) { return std::fabs(a - b) < 1e-9 * std::max(1.0, std::fabs(b)); }

}  // namespace

// Qt Test calls a slot named with _data first and then runs the slot of the same base name once
// for each row. The test slots build their own Fixture, so marks, scales and multipliers changed
// by one row don't reach the next.
class TstNotation : public QObject {
    Q_OBJECT
private slots:
    void tconvert_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("result");
        QTest::newRow("mark store") << "T3," << " 12.5,";
        QTest::newRow("mark store, lower case") << "t3," << " 12.5,";
        QTest::newRow("mark store, blanks") << " t 3 ," << " 12.5,";
        // A mark is one letter and one digit. With two digits the token comes back as it was, and
        // no mark is stored.
        QTest::newRow("three characters pass") << "T12," << "T12,";
        QTest::newRow("unset mark reads the elapsed time") << "L4," << " 12.34,";
        // Clock times are counted from realTimeBase: 12:30:00 less 11:30:00 gives 3600, and a time
        // before the start gives a negative number.
        QTest::newRow("clock time after the start") << "12:30:00," << "3600,";
        QTest::newRow("clock time before the start") << "11:00:00," << "-1800,";
        QTest::newRow("clock time with a date") << "03/08/24 11:30:00," << "86400,";
        QTest::newRow("clock time, afternoon form") << "1:30 PM," << "7200,";
        QTest::newRow("area token") << "10a," << "10a,";
        QTest::newRow("plain number") << "25," << "25,";
        QTest::newRow("short clock text") << "1:2," << "1:2,";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("a digital line is no mark") << "D2," << "D2,";
    }
    void tconvert()
    {
        QFETCH(QString, token);
        QFETCH(QString, result);
        Fixture t;
        QCOMPARE(t.d().TConvert(token), result);
    }

    // T writes the mark and returns the line's time, while L only reads. Zero doubles as the sign
    // for an unset mark, which is why a mark stored at time 0 can't be told from one that was not
    // set and falls back to the elapsed time.
    void marksAreStoredAndRead()
    {
        Fixture t;
        Drawing& d = t.d();
        QCOMPARE(d.TConvert(u"T3,"_qs), u" 12.5,"_qs);
        QCOMPARE(t->plot().live.TimeMarks[3], 12.5);
        // Reading never stores; a later store overwrites the mark.
        t->plot().time.lineTime = 20;
        QCOMPARE(d.TConvert(u"L3,"_qs), u" 12.5,"_qs);
        QCOMPARE(d.TConvert(u"L5,"_qs), u" 12.34,"_qs);
        QCOMPARE(t->plot().live.TimeMarks[5], 0.0);
        QCOMPARE(d.TConvert(u"T3"_qs), u" 20,"_qs);
        // A mark stored at plot time 0 reads back as unset.
        t->plot().time.lineTime = 0;
        QCOMPARE(d.TConvert(u"T6,"_qs), u" 0,"_qs);
        QCOMPARE(d.TConvert(u"L6,"_qs), u" 12.34,"_qs);
        // A history-data line reads its own time for an unset mark.
        t->plot().time.lineTime = 99.25;
        t->plot().time.hisdLine = true;
        QCOMPARE(d.TConvert(u"L7,"_qs), u" 99.25,"_qs);
    }

    // A time of day refers to the date of the current line's plot instant.
    void clockTimeAfterMidnight()
    {
        Fixture t;
        t->plot().time.realTimeBase = QDateTime(QDate(2024, 3, 7), QTime(23, 0, 0));
        t->plot().time.lineTime = 7200;  // 01:00 on 03/08
        // 00:30 on 03/08 is an hour and a half after the 23:00 start, hence 5400. Taken on the
        // start date instead, it would come out as -81000.
        QCOMPARE(t.d().TConvert(u"00:30:00,"_qs), u"5400,"_qs);
    }

    // A clock time with a date is read in the locale's short date form as the stamps show it;
    // a time of day gets the date of the line's instant, whatever the locale's form.
    void clockTimesInTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("result");
        QTest::newRow("en_GB date") << "en_GB" << "08/03/2024 11:30:00," << "86400,";
        QTest::newRow("en_GB time of day") << "en_GB" << "12:30:00," << "3600,";
        QTest::newRow("de_DE date") << "de_DE" << "08.03.24 11:30:00," << "86400,";
        QTest::newRow("de_DE time of day") << "de_DE" << "12:30:00," << "3600,";
        QTest::newRow("ja_JP date") << "ja_JP" << "2024/03/08 11:30:00," << "86400,";
        QTest::newRow("ja_JP fixed date") << "ja_JP" << "03/08/24 11:30:00," << "86400,";
    }
    void clockTimesInTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, token);
        QFETCH(QString, result);
        const QLocale saved;
        // QCOMPARE leaves the function when it fails, so the default locale is put back by a
        // guard; otherwise a failing row would carry its locale into the later tests.
        const auto restore = qScopeGuard([&saved] { QLocale::setDefault(saved); });
        QLocale::setDefault(QLocale(locale));
        Fixture t;
        QCOMPARE(t.d().TConvert(token), result);
    }

    // A colon in a token of this length marks it as a clock time, so text that can't be read as
    // one must throw and not pass through as the short 1:2 does.
    void clockTimeThatIsNoDateFails()
    {
        Fixture t;
        QVERIFY_THROWS_EXCEPTION(std::exception, t.d().TConvert(u"ab:cd,"_qs));
    }

    // In mode 0 an area token is TimeMin plus the number times a hundredth of the span: 50a is 10
    // + 50 = 60. In the full-area modes the 255 units cover page 0's whole scale: 255a is -5 + 130
    // = 125. The window rows fit a window from 0 to 20, where 50p is half of 20.
    void aconvertX_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("token");
        QTest::addColumn<double>("value");
        QTest::newRow("area") << 0 << "50a," << 60.0;
        QTest::newRow("area, negative") << 0 << "-10A," << 0.0;
        // Converted, this would be 10.5; the 0.5 shows that the number was taken without the area
        // step. AconvertR treats the same token differently.
        QTest::newRow("leading point is not converted") << 0 << ".5a," << 0.5;
        QTest::newRow("leading plus is not converted") << 0 << "+5," << 5.0;
        QTest::newRow("plot units") << 0 << "25," << 25.0;
        // With both letters present the area form wins: 10 + 5 = 15, where five percent of the
        // window would be 1.
        QTest::newRow("area before percent") << 0 << "5ap," << 15.0;
        QTest::newRow("percent of the window") << 0 << "50p," << 10.0;
        QTest::newRow("window area units") << 0 << "10f," << 10.0;
        QTest::newRow("window area units, upper case") << 0 << "10F," << 10.0;
        QTest::newRow("letters only") << 0 << "abc," << 0.0;
        QTest::newRow("full area: left edge") << 1 << "0a," << -5.0;
        QTest::newRow("full area: right edge") << 1 << "255a," << 125.0;
        QTest::newRow("full area: plot units unchanged") << 1 << "25," << 25.0;
        QTest::newRow("mode 2 counts as full area") << 2 << "255a," << 125.0;
    }
    void aconvertX()
    {
        QFETCH(int, mode);
        QFETCH(QString, token);
        QFETCH(double, value);
        Fixture t;
        Plot& p = t->plot();
        p.PlotAreaMode = mode;
        p.PicData->setScaleLeft(-5);
        p.PicData->setScaleWidth(130);
        // The drawing page's scale plays no part: page 0's is used.
        p.PicData2->setScaleLeft(1000);
        p.drawSurface = p.PicData2;
        QVERIFY2(near(t.d().AconvertX(token), value), qPrintable(QString::number(t.d().AconvertX(token))));
    }

    // The window is converted again at every use.
    void windowInAreaUnitsFollowsTheScale()
    {
        Fixture t;
        Drawing& d = t.d();
        t.setWindow(u"20a"_qs, u"0"_qs, u"80a"_qs, u"20"_qs);
        // 20a and 80a resolve to 30 and 90, so 10f is 30 + 10 and 50p is 30 + 30. With the span
        // doubled to 0..200 they resolve to 40 and 160, and the same tokens give 40 + 20 and 40 +
        // 60.
        QVERIFY(near(d.AconvertX(u"10f,"_qs), 40));  // area unit 30
        QVERIFY(near(d.AconvertX(u"50p,"_qs), 60));
        t->plot().scale.TimeMin = 0;
        t->plot().scale.TimeMax = 200;
        QVERIFY(near(d.AconvertX(u"10f,"_qs), 60));
        QVERIFY(near(d.AconvertX(u"50p,"_qs), 100));
        // 100 percent lies one window width from SETX also when ENDX lies left of it.
        t.setWindow(u"20"_qs, u"0"_qs, u"0"_qs, u"20"_qs);
        QVERIFY(near(d.AconvertX(u"100p,"_qs), 40));
    }

    // A window given in its own notation cannot be resolved: the conversion fails instead of
    // running out of stack.
    void selfReferringWindowFails()
    {
        Fixture t;
        // SETX is written in window area units, so resolving it needs SETX itself.
        t.setWindow(u"10f"_qs, u"0"_qs, u"20"_qs, u"20"_qs);
        QVERIFY_THROWS_EXCEPTION(std::exception, t.d().AconvertX(u"5f,"_qs));
        QVERIFY(near(t.d().AconvertX(u"5a,"_qs), 15));  // the depth count is back to 0
    }

    // Linear results are divided by the multiplier: 50a is half of 250, or 62.5 with multiplier 2.
    // A digital line n lies n + 0.3 grid steps below the top, so D2 is 250 - 2.3 * 25 = 192.5. On
    // the logarithmic scale the range 1 to 1000 becomes 0 to 3, and positions are given as
    // logarithms.
    void aconvertY_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<double>("multiplier");
        QTest::addColumn<bool>("logY");
        QTest::addColumn<double>("value");
        QTest::newRow("area") << "50a," << 1.0 << false << 125.0;
        QTest::newRow("area, multiplier 2") << "50a," << 2.0 << false << 62.5;
        QTest::newRow("digital line 2") << "D2," << 1.0 << false << 192.5;
        // Only the first digit after D counts: 250 - 1.3 * 25 = 217.5.
        QTest::newRow("digital line of D12 is 1") << "D12," << 1.0 << false << 217.5;
        QTest::newRow("lower-case d is no digital line") << "d2," << 1.0 << false << 0.0;
        QTest::newRow("plain value") << "100," << 1.0 << false << 100.0;
        QTest::newRow("plain value, multiplier 2") << "100," << 2.0 << false << 50.0;
        QTest::newRow("percent") << "10p," << 1.0 << false << 2.0;
        QTest::newRow("percent, multiplier 2") << "10p," << 2.0 << false << 1.0;
        QTest::newRow("window area units") << "10f," << 1.0 << false << 25.0;
        QTest::newRow("log: plain value") << "100," << 1.0 << true << 2.0;
        QTest::newRow("log: area is not divided") << "50a," << 2.0 << true << 1.5;
        // The step here is a sixteenth of the logarithmic range, whatever the number of grid
        // lines.
        QTest::newRow("log: digital lines over 16") << "D1," << 1.0 << true << 3 - 1.3 * 3 / 16;
        QTest::newRow("log: zero becomes the minimum") << "0," << 1.0 << true << 0.0;
    }
    void aconvertY()
    {
        QFETCH(QString, token);
        QFETCH(double, multiplier);
        QFETCH(bool, logY);
        QFETCH(double, value);
        Fixture t;
        Plot& p = t->plot();
        p.axis.AnalogMultiplier = multiplier;
        if (logY) {
            t.check(u"mnuLogY"_qs);
            // The lower limit must be above zero for its logarithm to exist; 1 puts the bottom of
            // the scale at 0.
            p.scale.AnalogMin = 1;
            p.scale.AnalogMax = 1000;
        }
        const double v = t.d().AconvertY(token);
        QVERIFY2(near(v, value), qPrintable(QString::number(v, 'g', 17)));
        QCOMPARE(p.axis.AnalogMultiplier, multiplier);  // the percent form restores it
    }

    // Through the drawing transform, area 0 and 255 of the full area land on the page edges.
    void fullAreaEdges_data()
    {
        QTest::addColumn<bool>("topGap");
        QTest::newRow("no top gap") << false;
        QTest::newRow("top gap") << true;
    }
    void fullAreaEdges()
    {
        QFETCH(bool, topGap);
        Fixture t;
        Plot& p = t->plot();
        p.PicData->resize(600, 400);
        p.PlotAreaMode = 1;
        p.topGap = topGap;
        t.check(u"mnuTGAP"_qs, topGap);
        t.check(u"mnuGrid"_qs);
        // Grid runs after the size, area mode and top gap are set, and the limits below are read
        // after it, so the edges are checked against the scale it leaves.
        p.Grid();
        const PictureBox& b = *p.PicData;
        const double lmax = p.scale.AnalogMax;
        const double lmin = p.scale.AnalogMin;
        // Pixels count downwards while values grow upwards, so the value is mirrored within the
        // limits first: lmax becomes lmin and lmin becomes lmax. The checks allow 0.3 percent of
        // the height, 1.2 pixels of 400.
        auto pixelY = [&](const QString& token) { return b.toPixelY(lmax + lmin - t.d().AconvertY(token)); };
        QVERIFY2(std::fabs(pixelY(u"0a,"_qs) - 400) < 400 * 0.003, qPrintable(QString::number(pixelY(u"0a,"_qs))));
        QVERIFY2(std::fabs(pixelY(u"255a,"_qs)) < 400 * 0.003, qPrintable(QString::number(pixelY(u"255a,"_qs))));
    }

    // A zero multiplier is replaced by 0.0001 before dividing, so 1 reads as 1 / 0.0001 = 10000.
    // Unlike the temporary change in the percent form, the replacement stays in the axis settings.
    void zeroMultiplierBecomesTiny()
    {
        Fixture t;
        Plot& p = t->plot();
        p.axis.AnalogMultiplier = 0;
        QVERIFY(near(t.d().AconvertY(u"1,"_qs), 10000));
        QCOMPARE(p.axis.AnalogMultiplier, 0.0001);
    }

    // The step between digital lines comes from dividing the range by the number of grid lines, so
    // with none there is no position to return and the conversion must throw.
    void digitalLineWithoutGridLinesFails()
    {
        Fixture t;
        t->plot().axis.AnalogGridLines = 0;
        QVERIFY_THROWS_EXCEPTION(std::exception, t.d().AconvertY(u"D1,"_qs));
    }

    // Lengths leave out the left edge: 10a is 10 here but 20 as a time position, and 255a is the
    // full width of 130, not 125.
    void aconvertR_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("token");
        QTest::addColumn<double>("value");
        QTest::newRow("area") << 0 << "10a," << 10.0;
        QTest::newRow("percent of the window width") << 0 << "50p," << 10.0;
        QTest::newRow("plain") << 0 << "7," << 7.0;
        QTest::newRow("leading point converts") << 0 << ".5a," << 0.5;
        QTest::newRow("full area") << 1 << "255a," << 130.0;
    }
    void aconvertR()
    {
        QFETCH(int, mode);
        QFETCH(QString, token);
        QFETCH(double, value);
        Fixture t;
        t->plot().PlotAreaMode = mode;
        t->plot().PicData->setScaleWidth(130);
        QVERIFY(near(t.d().AconvertR(token), value));
    }

    void fieldLoop_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QList<double>>("values");  // slots 1 to 4
        QTest::newRow("four fields and a colour") << "50a,50a,60,100,4" << "50a,50a,60,100," << "4"
                                                  << QList<double>{60, 125, 60, 100};
        // An empty field and a missing one differ. The empty field leaves the slot as it was, here
        // the 99 filled in beforehand, while a field missing at the end sets its slot to 0.
        QTest::newRow("empty field keeps its slot") << "10,,30,40,5" << "10,,30,40," << "5"
                                                     << QList<double>{10, 99, 30, 40};
        // A field counts only when a comma closes it, so the 4 stays in the tail and the fourth
        // slot becomes 0.
        QTest::newRow("no comma after the last") << "1,2,3,4" << "1,2,3," << "4" << QList<double>{1, 2, 3, 0};
        QTest::newRow("empty argument text") << "" << "" << "" << QList<double>{0, 0, 0, 0};
        // Fields are handled from left to right: T3 has to store 12.5 before L3 reads it, and the
        // returned text holds the seconds in place of the marks.
        QTest::newRow("marks become seconds") << "T3,10,L3,20,1" << " 12.5,10, 12.5,20," << "1"
                                              << QList<double>{12.5, 10, 12.5, 20};
        QTest::newRow("plain numbers as written") << "-5,1e2,7.25,-0.5,3" << "-5,1e2,7.25,-0.5," << "3"
                                                  << QList<double>{-5, 100, 7.25, -0.5};
        QTest::newRow("leading point or blank") << ".5, 5,1,.5,0" << ".5, 5,1,.5," << "0"
                                                << QList<double>{0.5, 5, 1, 0.5};
        QTest::newRow("number then letters") << "5a,5x,1,2,0" << "5a,5x,1,2," << "0"
                                             << QList<double>{15, 5, 1, 2};
    }
    void fieldLoop()
    {
        QFETCH(QString, args);
        QFETCH(QString, fields);
        QFETCH(QString, tail);
        QFETCH(QList<double>, values);
        Fixture t;
        Drawing& d = t.d();
        d.drawArgValues.fill(DrawValue(99.0));
        using P = Drawing::Pos;
        // fieldLoop cuts the fields it reads from its argument, so the replay below needs its own
        // copy of the full text.
        QString again = args;
        QCOMPARE(d.fieldLoop(args, {P::X, P::Y, P::X, P::Y}), fields);
        QCOMPARE(args, tail);
        for (int i = 0; i < 4; ++i)
            QVERIFY2(near(d.drawArgValues[size_t(i + 1)].number(), values[i]), qPrintable(QString::number(i + 1)));
        // Slots start at 1 and four positions were asked for, so the fifth must still hold the
        // filler.
        QCOMPARE(d.drawArgValues[5].number(), 99.0);

        // A replay reads no field text: the same values and tail all the same.
        d.drawArgValues.fill(DrawValue(99.0));
        d.fieldLoop(again, {P::X, P::Y, P::X, P::Y}, Drawing::Text::Unwanted);
        QCOMPARE(again, tail);
        for (int i = 0; i < 4; ++i)
            QVERIFY2(near(d.drawArgValues[size_t(i + 1)].number(), values[i]), qPrintable(QString::number(i + 1)));
    }

    // A plain number and the same number behind a blank (which takes the notation road) read
    // alike on both axes, with a multiplier and on a logarithmic scale.
    void plainNumbersReadAsTheNotationsDo_data()
    {
        QTest::addColumn<bool>("logY");
        QTest::newRow("linear") << false;
        QTest::newRow("logarithmic") << true;
    }
    void plainNumbersReadAsTheNotationsDo()
    {
        QFETCH(bool, logY);
        Fixture t;
        Drawing& d = t.d();
        t.app().plot().axis.AnalogMultiplier = 2;
        t.app().mainWindow().setChecked(u"mnuLogY"_qs, logY);
        using P = Drawing::Pos;
        // The fields come in pairs, bare and behind a blank. The negative pair goes to the Y axis,
        // where on the logarithmic scale -30 has no logarithm and both roads must still agree.
        QString args = u"100,100, 100, 100,-3e1, -3e1,"_qs;
        d.fieldLoop(args, {P::X, P::Y, P::X, P::Y, P::Y, P::Y});
        const auto& a = d.drawArgValues;
        QCOMPARE(a[1].number(), a[3].number());
        QCOMPARE(a[2].number(), a[4].number());
        QCOMPARE(a[5].number(), a[6].number());
        // The multiplier is applied before the logarithm: 100 / 2 = 50, then log10(50), about
        // 1.699.
        QVERIFY(near(a[2].number(), logY ? std::log10(50.0) : 50.0));
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so its moc output
// has to be included here, after the class.
QTEST_MAIN(TstNotation)
#include "tst_notation.moc"
