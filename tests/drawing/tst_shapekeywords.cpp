/*
 * Runs drawing instructions through the interpreter and checks four results: the text it returns,
 * the argument values left in the drawing state, the log and status reports, and the pixels on the
 * canvas. Each test builds a new Fixture, sets the time window, menu checks or styles first, then
 * calls run(), because the instruction draws during that call. An empty returned string means the
 * instruction was refused. The data functions supply rows that Qt Test feeds to the function of
 * the same name. Probes use time in seconds across and pixels down, with the value 0 at pixel row
 * 250.
 */
#include "ShapeFixture.h"
#include "interpreter/Interpreter.h"
#include "plot/Plot.h"

#include <QtTest>
#include <cmath>
#include <numbers>

using namespace tw;
using tw::test::ShapeFixture;

namespace {

struct Fixture : ShapeFixture {
    // Positions count from 1 as the fields are written: in "~CIRC 50,50,10,4" the radius is
    // arg(3). The values outlive the instruction, which is why a later one with empty fields can
    // reuse them.
    double arg(int i) { return d().drawArgValues[size_t(i)].number(); }
    // Whether a point at `radius` from (cx, cy) in direction `degrees` (counter-clockwise from
    // 3 o'clock) shows colour c; the radius in seconds, 4 pixels each on both axes.
    bool colourAtAngle(double cx, double cy, double radius, double degrees, ColorRef c)
    {
        const double a = degrees * std::numbers::pi / 180;
        // Pixel rows grow downwards, so both the value and the sine are subtracted. For centre
        // 50,50, radius 10 and 90 degrees this gives x = 50 and y = 250 - 50 - 40 = 160, the top
        // of the circle.
        return colourNear(cx + radius * std::cos(a), 250 - cy - 4 * radius * std::sin(a), c);
    }
};

// The blank canvas. A colour used as a probe has to differ from it, or a shape that was not drawn
// would pass.
constexpr ColorRef kWhite = 0xFFFFFF;

}  // namespace

class TstShapeKeywords : public QObject {
    Q_OBJECT
private slots:
    // The three instructions share one fixture on purpose: the second depends on the centre the
    // first left in positions 1 and 2.
    void circleAndEmptyFields()
    {
        Fixture t;
        QCOMPARE(t.run(u"~CIRC 50,50,10,4"_qs), u"~CIRC 50,50,10,4"_qs);
        QVERIFY(t.colourAtAngle(50, 50, 10, 0, qbColor(4)));
        QVERIFY(t.colourAtAngle(50, 50, 10, 90, qbColor(4)));
        QVERIFY(t.colourAtAngle(50, 50, 10, 225, qbColor(4)));
        QCOMPARE(t.colourAt(50, 200), qint64(kWhite));  // an outline: the fill style is transparent
        QCOMPARE(t.colourAt(50, 190), qint64(kWhite));
        // Empty fields keep the centre; the radius is new.
        QCOMPARE(t.run(u"~CIRC ,,20,4"_qs), u"~CIRC ,,20,4"_qs);
        QVERIFY(t.colourAtAngle(50, 50, 20, 0, qbColor(4)));
        QVERIFY(t.colourAtAngle(50, 50, 20, 135, qbColor(4)));
        // A missing field: the radius reads as 0 and the "4" is the colour.
        t.run(u"~CIRC 50,50,4"_qs);
        // An expected 0 matches nothing but an exact 0, because the fuzzy comparison of doubles is
        // relative to the smaller value.
        QCOMPARE(t.arg(3), 0.0);
        QCOMPARE(t.d().drawColour.token(), u"4"_qs);
    }

    // The kept column is the colour field as it reappears in the returned text, which can differ
    // from the one typed: "FFF" comes back as "0", while "2.5" stays "2.5" although it paints
    // palette entry 2.
    void roundShapeColours_data()
    {
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("kept");  // empty: the instruction fails
        QTest::addColumn<qint64>("rgb");
        QTest::newRow("palette") << "4" << "4" << qint64(qbColor(4));
        QTest::newRow("two-digit palette") << "12" << "12" << qint64(qbColor(12));
        // The blue component is the high byte of a colour value, so FF0000 is blue here and not
        // red.
        QTest::newRow("six hexadecimal digits: blue") << "FF0000" << "FF0000" << qint64(0xFF0000);
        QTest::newRow("four hexadecimal digits") << "FF00" << "FF00" << qint64(0x00FF00);
        QTest::newRow("three letters read as palette 0") << "FFF" << "0" << qint64(qbColor(0));
        QTest::newRow("empty") << "" << "0" << qint64(qbColor(0));
        QTest::newRow("half rounds to even") << "2.5" << "2.5" << qint64(qbColor(2));
        // Palette entries run from 0 to 15. The -1 is a filler, since a failing row returns from
        // the test before rgb is used.
        QTest::newRow("beyond the palette") << "16" << "" << qint64(-1);
        QTest::newRow("negative") << "-1" << "" << qint64(-1);
    }
    void roundShapeColours()
    {
        QFETCH(QString, colour);
        QFETCH(QString, kept);
        QFETCH(qint64, rgb);
        Fixture t;
        const QString result = t.run(u"~CIRC 50,50,10,"_qs + colour);
        if (kept.isEmpty()) {
            QCOMPARE(result, QString());
            const QString report = u"Error in circle instruction--50,50,10,"_qs + colour;
            QCOMPARE(t.logLines(), QStringList{report});
            // The status line carries the same report as the log, with the fixture's clock time in
            // front.
            QCOMPARE(t.status(), u"10:00:00:"_qs + report);
            QCOMPARE(t.inkedPixels(), 0);
            return;
        }
        QCOMPARE(result, u"~CIRC 50,50,10,"_qs + kept);
        QVERIFY(t.colourAtAngle(50, 50, 10, 0, ColorRef(rgb)));
        QCOMPARE(qint64(t.page().fillColor()), rgb);
        QVERIFY(t.logLines().isEmpty());
    }

    // The filled shapes fill solid whatever the fill style; the next outline shape applies the
    // fill style again.
    void filledThenOutline()
    {
        Fixture t;
        // The premise of the test: the style in the drawing state starts at 1, transparent. The
        // filled circle puts 0 on the page without changing this value, so the outline circle can
        // bring the 1 back.
        QCOMPARE(t.d().drawFillStyle, 1.0);
        t.run(u"~FCIR 50,50,10,4"_qs);
        QCOMPARE(t.page().fillStyle(), 0);
        t.run(u"~CIRC 80,150,10,4"_qs);
        QCOMPARE(t.page().fillStyle(), 1);
        QCOMPARE(t.colourAt(50, 200), qint64(qbColor(4)));
        // This point is 12 pixels right of and 5 above the centre, so 13 away and well inside the
        // 40 pixel radius. It shows a filled area and not just a mark at the centre.
        QCOMPARE(t.colourAt(53, 195), qint64(qbColor(4)));
        QCOMPARE(t.colourAt(80, 100), qint64(kWhite));
        QVERIFY(t.colourAtAngle(80, 150, 10, 0, qbColor(4)));
    }

    // The wedge and arc angles as the surface gets them, seen on the canvas, and the adjusted
    // degrees left in positions 4 and 5.
    void piesAndArcs_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<QList<double>>("inked");  // directions (degrees) of inked points
        QTest::addColumn<QList<double>>("blank");  // directions that stay white
        QTest::addColumn<double>("probeRadius");   // where along the direction (seconds)
        // A wedge is probed at half its radius, where only its edges (and fill) reach.
        QTest::newRow("equal angles: 45 to 46 degrees")
            << "~DPIE 50,50,10,45,45,1" << 45.0 << 46.5 << QList<double>{45.5} << QList<double>{30, 90, 0} << 5.0;
        QTest::newRow("start a whole turn: just below 0")
            << "~DPIE 50,50,10,360,90,1" << 360.0 << 90.0 << QList<double>{90, 1.7} << QList<double>{45, 180} << 5.0;
        // The start typed as 0 is moved to 0.6 for a wedge, while the arc from 0 to 359 below
        // keeps its 0.
        QTest::newRow("filled wedge from 1 degree")
            << "~FPIE 50,50,10,0,90,12" << 0.6 << 90.0 << QList<double>{5, 45, 85} << QList<double>{135, 270} << 5.0;
        // A negative start has 360 added: -90 becomes 270. The end of 0 is left alone.
        QTest::newRow("negative start counts from a whole turn")
            << "~DPIE 50,50,10,-90,0,1" << 270.0 << 0.0 << QList<double>{270} << QList<double>{45, 180} << 5.0;
        // An arc is probed on its rim.
        QTest::newRow("arc across 0 degrees")
            << "~DARC 50,50,10,-30,60,2" << 330.0 << 60.0 << QList<double>{0, 335, 55} << QList<double>{180, 90, 270} << 10.0;
        QTest::newRow("arc of almost a whole turn")
            << "~DARC 50,50,10,0,359,2" << 0.0 << 359.0 << QList<double>{1, 90, 180, 270, 355} << QList<double>{} << 10.0;
        QTest::newRow("arc of equal angles")
            << "~DARC 50,50,10,45,45,2" << 45.0 << 45.0 << QList<double>{45} << QList<double>{0, 90, 180} << 10.0;
    }
    void piesAndArcs()
    {
        QFETCH(QString, line);
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(QList<double>, inked);
        QFETCH(QList<double>, blank);
        QFETCH(double, probeRadius);
        Fixture t;
        QCOMPARE(t.run(line), line);
        QCOMPARE(t.arg(4), start);
        QCOMPARE(t.arg(5), end);
        // The colour is read back from the page after the run, so the rows need no colour column:
        // 1 and 12 for the wedges and 2 for the arcs all come from the last field of their line.
        const ColorRef c = t.page().fillColor();
        for (double a : inked)
            QVERIFY2(t.colourAtAngle(50, 50, probeRadius, a, c), qPrintable(QString::number(a)));
        for (double a : blank)
            QVERIFY2(!t.colourAtAngle(50, 50, probeRadius, a, c), qPrintable(QString::number(a)));
        // Both ends of a wedge have an edge from the centre.
        if (line.contains(u"PIE"_qs))
            QCOMPARE(qint64(t.colourAt(50, 200)), qint64(c));
    }

    // An angle far outside the usable range is refused as a whole: empty result, a report with the
    // arguments as typed, and no ink.
    void pieAngleTooLarge()
    {
        Fixture t;
        QCOMPARE(t.run(u"~DPIE 50,50,10,1E10,90,1"_qs), QString());
        QCOMPARE(t.logLines(), QStringList{u"Error in pie instruction--50,50,10,1E10,90,1"_qs});
        QCOMPARE(t.inkedPixels(), 0);
    }

    void point()
    {
        Fixture t;
        QCOMPARE(t.run(u"~DPNT 50,50,4"_qs), u"~DPNT 50,50,4"_qs);
        QCOMPARE(t.colourAt(50, 200), qint64(qbColor(4)));
        // At least one pixel, and no more than a 3 by 3 block would hold, so a point that grew
        // into a small circle would fail.
        QVERIFY(t.inkedPixels() > 0 && t.inkedPixels() <= 9);
    }

    // A round shape from a "!" instruction is drawn only when its centre lies in both windows;
    // its text is stored either way. The same shape as an "@" line is drawn.
    void roundShapeWindowTest_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("inside") << "!CIRC 50,50,10,4" << true;
        QTest::newRow("centre right of the time window") << "!CIRC 62,50,10,4" << false;
        QTest::newRow("centre left of the time window") << "!CIRC 18,50,10,4" << false;
        QTest::newRow("centre above the analog range") << "!CIRC 50,251,10,4" << false;
        QTest::newRow("centre below the analog range") << "!CIRC 50,-1,10,4" << false;
        // A point has no radius field, so its colour is the third field, but the same centre test
        // applies.
        QTest::newRow("point outside") << "!DPNT 62,50,4" << false;
        QTest::newRow("arc outside") << "!DARC 18,50,10,0,90,4" << false;
        QTest::newRow("list line outside") << "@CIRC 62,50,10,4" << true;
        QTest::newRow("list line below the range") << "@CIRC 50,-1,10,4" << true;
    }
    void roundShapeWindowTest()
    {
        QFETCH(QString, line);
        QFETCH(bool, drawn);
        Fixture t;
        t.plot().scale.TimeMin = 20;
        t.plot().scale.TimeMax = 60;
        const QString result = t.run(line);
        // A "!" line comes back with "^" as its first character and the rest unchanged, even when
        // nothing was drawn. An "@" line comes back as it was given.
        QCOMPARE(result, (line.startsWith(u'!') ? u"^"_qs + line.mid(1) : line));
        QCOMPARE(t.inkedPixels() > 0, drawn);
    }

    // Round shapes and text follow "Display Drawing" only, whatever their flag; the fill style,
    // fill colour and text are set all the same.
    void roundShapeDisplaySwitches_data()
    {
        QTest::addColumn<bool>("drawing");
        QTest::addColumn<bool>("analog");
        QTest::addColumn<bool>("drawn");
        QTest::newRow("drawing only") << true << false << true;
        QTest::newRow("analog only") << false << true << false;
        QTest::newRow("neither") << false << false << false;
    }
    void roundShapeDisplaySwitches()
    {
        QFETCH(bool, drawing);
        QFETCH(bool, analog);
        QFETCH(bool, drawn);
        Fixture t;
        t.check(u"mnuDrawing"_qs, drawing);
        t.check(u"mnuAnalog"_qs, analog);
        // Set directly in the drawing state, and different from the starting style 1, so finding 3
        // on the page proves that the shape applied it even with drawing switched off.
        t.d().drawFillStyle = 3;
        QCOMPARE(t.run(u"!CIRC 50,50,10,12"_qs), u"^CIRC 50,50,10,12"_qs);
        QCOMPARE(t.inkedPixels() > 0, drawn);
        QCOMPARE(t.page().fillStyle(), 3);
        QCOMPARE(t.page().fillColor(), qbColor(12));
    }

    // ---- Boxes

    // Outline and inside colours of the box paths: the normal path reads "F0F" as palette 0,
    // the clipped path (a "!" box under "Display Analog") as hexadecimal.
    void boxColours_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("kept");
        QTest::addColumn<qint64>("edge");
        QTest::addColumn<qint64>("inside");
        QTest::newRow("palette") << "~RECT 10,20,30,40,12" << "~RECT 10,20,30,40,12" << qint64(qbColor(12))
                                 << qint64(qbColor(12));
        QTest::newRow("hexadecimal") << "~RECT 10,20,30,40,FF00FF" << "~RECT 10,20,30,40,FF00FF"
                                     << qint64(0xFF00FF) << qint64(0xFF00FF);
        QTest::newRow("three letters, normal path") << "~RECT 10,20,30,40,F0F" << "~RECT 10,20,30,40,0"
                                                    << qint64(0) << qint64(0);
        // On this path the two colours part: the edge takes F0F as the number 0x000F0F, while the
        // inside and the returned text use 0.
        QTest::newRow("three letters, clipped path") << "!RECT 10,20,30,40,F0F" << "^RECT 10,20,30,40,0"
                                                     << qint64(0x000F0F) << qint64(0);
        QTest::newRow("empty colour") << "~RECT 10,20,30,40," << "~RECT 10,20,30,40,0" << qint64(0) << qint64(0);
        // With five fields the last one is the colour and position 5 reads as 0. With six, as in
        // the next row, position 5 gets the 7 and the colour moves to the sixth field.
        QTest::newRow("filled: fifth field read as 0") << "~FREC 10,20,30,40,4" << "~FREC 10,20,30,40,4"
                                                       << qint64(qbColor(4)) << qint64(qbColor(4));
        QTest::newRow("filled: six fields") << "~FREC 10,20,30,40,7,4" << "~FREC 10,20,30,40,7,4"
                                            << qint64(qbColor(4)) << qint64(qbColor(4));
        // The same four characters give 0x00FF00 in a circle, so box and circle colours cannot be
        // assumed to follow one rule.
        QTest::newRow("filled, four characters, normal path") << "~FREC 10,20,30,40,FF00" << "~FREC 10,20,30,40,0"
                                                              << qint64(0) << qint64(0);
        QTest::newRow("filled, four characters, clipped path") << "!FREC 10,20,30,40,FF00" << "^FREC 10,20,30,40,0"
                                                               << qint64(0x00FF00) << qint64(0x00FF00);
        QTest::newRow("filled, hexadecimal") << "@FREC 10,20,30,40,FF0000" << "@FREC 10,20,30,40,FF0000"
                                             << qint64(0xFF0000) << qint64(0xFF0000);
    }
    void boxColours()
    {
        QFETCH(QString, line);
        QFETCH(QString, kept);
        QFETCH(qint64, edge);
        QFETCH(qint64, inside);
        Fixture t;
        // Solid fill, needed because the starting style is transparent and an outline box would
        // leave the inside white whatever its colour.
        t.d().drawFillStyle = 0;
        QCOMPARE(t.run(line), kept);
        // The box spans times 10 to 30 and values 20 to 40, which are pixel rows 230 to 210. Row
        // 220 is its middle, so the probes at 5 and 35 further down lie just outside the left and
        // right edges.
        QVERIFY(t.colourNear(10, 220, ColorRef(edge)));  // left edge
        QVERIFY(t.colourNear(30, 220, ColorRef(edge)));  // right edge
        QVERIFY(t.colourNear(20, 210, ColorRef(edge)));  // top edge
        QCOMPARE(t.colourAt(20, 220), inside);
        QCOMPARE(t.colourAt(5, 220), qint64(kWhite));
        QCOMPARE(t.colourAt(35, 220), qint64(kWhite));
        if (line.contains(u"FREC"_qs))
            QCOMPARE(t.arg(5), line.count(u',') == 5 ? 7.0 : 0.0);
    }

    void boxErrors_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("report");
        // Four digits in this box are read as the palette number 1234 and not as hexadecimal, so
        // the index is out of range.
        QTest::newRow("palette index beyond 15") << "~RECT 10,20,30,40,1234"
                                                 << "Error in rectangle instruction--10,20,30,40,1234";
        // The filled box reports without its arguments, unlike the outline box, so the two
        // messages have to be checked separately.
        QTest::newRow("filled: no arguments in the report") << "@FREC 10,20,30,40,16"
                                                            << "Error in filled rectangle instruction";
        // A time field may be written as a clock time, and one with 99 minutes and 99 seconds
        // fails the instruction instead of being read as some number.
        QTest::newRow("bad clock time") << "~RECT 10:99:99,20,30,40,1"
                                        << "Error in rectangle instruction--10:99:99,20,30,40,1";
    }
    void boxErrors()
    {
        QFETCH(QString, line);
        QFETCH(QString, report);
        Fixture t;
        QCOMPARE(t.run(line), QString());
        QCOMPARE(t.logLines(), QStringList{report});
        QCOMPARE(t.status(), u"10:00:00:"_qs + report);
        QCOMPARE(t.inkedPixels(), 0);
    }

    // A "!" box is kept to the time window; under "Display Analog" it is ordered, cut at the
    // window's start and end and at the analog range, and the cut corners stay in positions
    // 1 to 4. Probes are (time, value) points of the canvas that must be inked or white.
    void instructionBoxes_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("analog");
        QTest::addColumn<bool>("drawing");
        QTest::addColumn<QList<QPointF>>("inked");
        QTest::addColumn<QList<QPointF>>("blank");
        QTest::addColumn<QList<double>>("corners");  // positions 1 to 4 afterwards
        // A box rejected because of its time leaves its corners as typed: not reordered, not cut.
        QTest::newRow("wholly left of the window") << "!RECT 0,100,10,120,4" << true << true << QList<QPointF>{}
                                                   << QList<QPointF>{{10, 110}} << QList<double>{0, 100, 10, 120};
        QTest::newRow("as a list line it is drawn") << "@RECT 0,100,10,120,4" << true << true
                                                    << QList<QPointF>{{0, 110}, {10, 110}} << QList<QPointF>{}
                                                    << QList<double>{0, 100, 10, 120};
        QTest::newRow("wholly right of the window") << "!RECT 70,100,90,120,4" << true << true << QList<QPointF>{}
                                                    << QList<QPointF>{{70, 110}} << QList<double>{70, 100, 90, 120};
        // The corners end up as start, upper value, end, lower value. Times 30 and 10 are swapped
        // and the 10 is cut to 20; values 200 and 300 are swapped, but position 2 still holds 300
        // although the analog range ends at 250.
        QTest::newRow("cut at the start and the top")
            << "!RECT 30,200,10,300,4" << true << true << QList<QPointF>{{20, 225}, {30, 225}, {25, 200}}
            << QList<QPointF>{{15, 225}, {10, 225}} << QList<double>{20, 300, 30, 200};
        // The end is cut from 70 to 60 and the box gets an edge there, which the probe at 60
        // finds; 65 lies beyond the cut and stays white.
        QTest::newRow("cut at the end") << "!RECT 50,10,70,20,4" << true << true
                                        << QList<QPointF>{{50, 15}, {60, 15}} << QList<QPointF>{{65, 15}}
                                        << QList<double>{50, 20, 60, 10};
        // Unlike a box outside the time window, this one has its values put in order, 300 before
        // 260, before it turns out that nothing is visible.
        QTest::newRow("wholly above the range") << "!RECT 30,260,40,300,4" << true << true << QList<QPointF>{}
                                                << QList<QPointF>{{30, 249}, {35, 249}}
                                                << QList<double>{30, 300, 40, 260};
        // Without the analog display the box takes the normal path: its left edge at 10 is drawn
        // although the window starts at 20, and the corners keep the order typed.
        QTest::newRow("no analog display: unclipped") << "!RECT 10,100,30,120,4" << false << true
                                                      << QList<QPointF>{{10, 110}, {30, 110}} << QList<QPointF>{}
                                                      << QList<double>{10, 100, 30, 120};
        // A "!" box needs just one of the two displays, whereas a round shape in the same state is
        // not drawn.
        QTest::newRow("analog display alone draws it") << "!RECT 30,100,40,120,4" << true << false
                                                       << QList<QPointF>{{30, 110}} << QList<QPointF>{}
                                                       << QList<double>{30, 120, 40, 100};
        QTest::newRow("neither display") << "!RECT 30,100,40,120,4" << false << false << QList<QPointF>{}
                                         << QList<QPointF>{{30, 110}} << QList<double>{30, 100, 40, 120};
    }
    void instructionBoxes()
    {
        QFETCH(QString, line);
        QFETCH(bool, analog);
        QFETCH(bool, drawing);
        QFETCH(QList<QPointF>, inked);
        QFETCH(QList<QPointF>, blank);
        QFETCH(QList<double>, corners);
        Fixture t;
        t.plot().scale.TimeMin = 20;
        t.plot().scale.TimeMax = 60;
        t.check(u"mnuAnalog"_qs, analog);
        t.check(u"mnuDrawing"_qs, drawing);
        const QString result = t.run(line);
        QCOMPARE(result, (line.startsWith(u'!') ? u"^"_qs + line.mid(1) : line));
        for (const QPointF& p : inked)
            QVERIFY2(t.colourNear(p.x(), 250 - p.y(), qbColor(4)), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
        for (const QPointF& p : blank)
            QVERIFY2(!t.colourNear(p.x(), 250 - p.y(), qbColor(4)), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
        // Checked for the undrawn boxes as well, because later instructions can reuse these
        // positions through empty fields.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(t.arg(i + 1), corners[i]);
    }

    // ---- Drawing and fill modes

    void hatchedInside()
    {
        Fixture t;
        QCOMPARE(t.run(u"~DSTL 2"_qs), u"~DSTL 2"_qs);
        QCOMPARE(t.page().fillStyle(), 1);  // applied by the next shape only
        t.run(u"~RECT 10,20,60,200,12"_qs);
        QCOMPARE(t.page().fillStyle(), 2);
        // Horizontal hatch lines: inside, whole rows in the fill colour with white rows between.
        int hatched = 0, white = 0;
        // The box covers pixel rows 50 to 230, so rows 60 to 219 keep clear of its edges. Columns
        // 20 and 50 are both inside, and horizontal hatching must give them the same colour in any
        // row.
        for (int y = 60; y < 220; ++y) {
            const qint64 a = t.colourAt(20, y);
            const qint64 b = t.colourAt(50, y);
            QCOMPARE(a, b);
            if (a == qint64(qbColor(12)))
                ++hatched;
            else if (a == qint64(kWhite))
                ++white;
        }
        QVERIFY(hatched > 5);
        QVERIFY(white > hatched);
    }

    // A value that is no fill style is refused: the style in force stays, and shapes and
    // channel segments go on drawing.
    void fillStyleValues_data()
    {
        QTest::addColumn<QString>("arg");
        QTest::addColumn<double>("style");  // -1: refused
        QTest::newRow("solid") << "0" << 0.0;
        QTest::newRow("last hatch") << "7" << 7.0;
        QTest::newRow("rounded down") << "7.4" << 7.4;
        QTest::newRow("half to even") << "2.5" << 2.5;
        QTest::newRow("no number reads as solid") << "x" << 0.0;
        QTest::newRow("beyond the hatches") << "9" << -1.0;
        QTest::newRow("half rounds up to 8") << "7.5" << -1.0;
        QTest::newRow("negative") << "-1" << -1.0;
    }
    void fillStyleValues()
    {
        QFETCH(QString, arg);
        QFETCH(double, style);
        Fixture t;
        // Puts a known style in force first, so that a refused value can be told from one that
        // reset the style to its start.
        t.run(u"~DSTL 3"_qs);
        const QString result = t.run(u"@DSTL "_qs + arg);
        if (style < 0) {
            QCOMPARE(result, QString());
            const QString report = u"DSTL "_qs + arg + u" -- Invalid Fill Style"_qs;
            QCOMPARE(t.logLines(), QStringList{report});
            QCOMPARE(t.status(), u"10:00:00:"_qs + report);
            QCOMPARE(t.d().drawFillStyle, 3.0);
        } else {
            QCOMPARE(result, u"@DSTL "_qs + arg);
            QVERIFY(t.logLines().isEmpty());
            QCOMPARE(t.d().drawFillStyle, style);
        }
        QVERIFY(!t.run(u"~RECT 10,20,30,40,1"_qs).isEmpty());
        // nearbyint rounds halves to even in the default rounding mode, matching what the page
        // receives: 2.5 gives 2. A refused row expects the 3 set at the beginning.
        QCOMPARE(t.page().fillStyle(), int(std::nearbyint(style < 0 ? 3 : style)));
        // A line of channel data after the style change. The second stored entry has to be a
        // "^LINE" segment, which shows that a refused style did not stop the channels from
        // drawing.
        t.feed(u"100,120\r"_qs);
        QCOMPARE(t.data().DatPointer, 2);
        QVERIFY(t.data().ptText.at(1).value().startsWith(u"^LINE "_qs));
    }

    // Modes run from 1 to 16 after rounding, so 6.4 selects 6 while the returned text still says
    // 6.4. The value 1E20 does not fit an int and has to be refused before any conversion.
    void drawModes_data()
    {
        QTest::addColumn<QString>("arg");
        QTest::addColumn<int>("mode");  // -1: refused, the mode stays
        QTest::newRow("xor pen") << "7" << 7;
        QTest::newRow("rounded") << "6.4" << 6;
        QTest::newRow("first") << "1" << 1;
        QTest::newRow("last") << "16" << 16;
        QTest::newRow("beyond") << "17" << -1;
        QTest::newRow("zero") << "0" << -1;
        QTest::newRow("huge") << "1E20" << -1;
    }
    void drawModes()
    {
        QFETCH(QString, arg);
        QFETCH(int, mode);
        Fixture t;
        const QString result = t.run(u"~DMOD "_qs + arg);
        QCOMPARE(result, mode < 0 ? QString() : u"~DMOD "_qs + arg);
        // A refused mode leaves the page at CopyPen, the mode a new fixture starts with.
        QCOMPARE(t.page().drawMode(), mode < 0 ? int(PictureBox::CopyPen) : mode);
    }

    // The draw mode stays on the surface for the shapes that follow: a box drawn twice in xor
    // mode leaves the canvas as it was.
    void xorModeUndoesItself()
    {
        Fixture t;
        t.run(u"~DMOD 7"_qs);
        t.run(u"~FREC 10,20,30,40,4"_qs);
        // Tests for "not white" instead of colour 4, because xor over a white canvas gives the
        // complement of the colour and not the colour itself.
        QVERIFY(t.colourAt(20, 220) != qint64(kWhite));
        t.run(u"~FREC 10,20,30,40,4"_qs);
        QCOMPARE(t.inkedPixels(), 0);
    }

    // ---- The "!" forms

    void instructionForms_data()
    {
        QTest::addColumn<QString>("line");
        for (const char* l : {"!RECT 30,20,40,40,4", "!FREC 30,20,40,40,4", "!CIRC 30,50,5,4", "!FCIR 30,50,5,4",
                              "!DPIE 30,50,5,10,80,4", "!FPIE 30,50,5,10,80,4", "!DARC 30,50,5,10,80,4",
                              "!DPNT 30,50,4", "!TEXT 30,50,1,4,Valve open"})
            QTest::newRow(l) << QString::fromLatin1(l);
    }
    void instructionForms()
    {
        QFETCH(QString, line);
        Fixture t;
        QCOMPARE(t.run(line), u"^"_qs + line.mid(1));
        // The instruction is stored as the first entry with the flag "A", and the pointer then
        // stands at 1, the next free index.
        QCOMPARE(t.data().ptFlag.at(0), u"A"_qs);
        QCOMPARE(t.data().DatPointer, 1);
        QVERIFY(t.logLines().isEmpty());
        QVERIFY(t.inkedPixels() > 0);
    }

    // A mode instruction leaves no ink, so its effect is read from the page: it takes hold during
    // the run, without waiting for a shape as a fill style does.
    void drawModeInstruction()
    {
        Fixture t;
        QCOMPARE(t.run(u"!DMOD 6"_qs), u"^DMOD 6"_qs);
        QCOMPARE(t.page().drawMode(), 6);
        QVERIFY(t.logLines().isEmpty());
    }
};

// Supplies main(). The class with Q_OBJECT is defined in this source file and not in a header, so
// the generated moc code has to be included after it.
QTEST_MAIN(TstShapeKeywords)
#include "tst_shapekeywords.moc"
