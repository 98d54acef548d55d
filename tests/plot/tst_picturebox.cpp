#include "plot/PictureBox.h"
#include "Pixels.h"
#include "core/RunError.h"

#include <QSet>
#include <QtTest>
#include <cmath>
#include <numbers>

using namespace tw;

using tw::test::countPixels;

namespace {

// Counts how often the screen copy of the canvas runs.
class CountingBox : public PictureBox {
public:
    int paints = 0;
    QRegion painted;  // every area the screen copy covered

protected:
    void paintEvent(QPaintEvent* e) override
    {
        ++paints;
        painted += e->region();
        PictureBox::paintEvent(e);
    }
};

// Every pixel of the canvas in a rectangle (device units) has colour c.
bool allPixels(const PictureBox& b, const QRect& r, ColorRef c)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (b.pixel(x, y) != qint64(c))
                return false;
    return true;
}

}  // namespace

class TstPictureBox : public QObject {
    Q_OBJECT
private slots:
    void userScaleMapsToPixels()
    {
        PictureBox b;
        b.resize(200, 200);
        b.setScale(-12, -100.0 / 3, 140, 950.0 / 3);
        QVERIFY(std::fabs(b.toPixelY(0) - 21.05) < 0.01);  // the top of a 0..250 plot area
        QVERIFY(std::fabs(b.toPixelY(250) - 178.95) < 0.01);
        QCOMPARE(b.toPixelX(-12), 0.0);
        QVERIFY(std::fabs(b.fromPixelX(b.toPixelX(37.5)) - 37.5) < 1e-9);
        // A flipped scale runs the other way.
        b.setScale(0, 10, 10, -10);
        QCOMPARE(b.toPixelY(10), 0.0);
        QCOMPARE(b.toPixelY(0), 200.0);
        QVERIFY_THROWS_EXCEPTION(RunError, b.setScaleWidth(0));
    }

    void drawModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("expected");  // from background 0x336699 and pen 0x0F0F0F
        const int bg = 0x336699, pen = 0x0F0F0F;
        QTest::newRow("blackness") << 1 << 0x000000;
        QTest::newRow("not merge pen") << 2 << (~(pen | bg) & 0xFFFFFF);
        QTest::newRow("mask not pen") << 3 << (~pen & bg & 0xFFFFFF);
        QTest::newRow("not copy pen") << 4 << (~pen & 0xFFFFFF);
        QTest::newRow("mask pen not") << 5 << (pen & ~bg & 0xFFFFFF);
        QTest::newRow("invert") << 6 << (~bg & 0xFFFFFF);
        QTest::newRow("xor pen") << 7 << (pen ^ bg);
        QTest::newRow("not mask pen") << 8 << (~(pen & bg) & 0xFFFFFF);
        QTest::newRow("mask pen") << 9 << (pen & bg);
        QTest::newRow("not xor pen") << 10 << (~(pen ^ bg) & 0xFFFFFF);
        QTest::newRow("nop") << 11 << bg;
        QTest::newRow("merge not pen") << 12 << ((~pen | bg) & 0xFFFFFF);
        QTest::newRow("copy pen") << 13 << pen;
        QTest::newRow("merge pen not") << 14 << ((pen | ~bg) & 0xFFFFFF);
        QTest::newRow("merge pen") << 15 << (pen | bg);
        QTest::newRow("whiteness") << 16 << 0xFFFFFF;
    }
    void drawModes()
    {
        QFETCH(int, mode);
        QFETCH(int, expected);
        PictureBox b;
        b.resize(20, 20);
        b.setBackColor(0x336699);
        b.setDrawMode(mode);
        b.line(2, 10, 17, 10, 0x0F0F0F);
        QCOMPARE(b.pixel(8, 10), qint64(expected));
        QCOMPARE(b.pixel(8, 11), qint64(0x336699));
        // Filled shapes follow the same operation.
        b.setFillStyle(0);
        b.setFillColor(0x0F0F0F);
        b.box(4, 13, 15, 18, 0x0F0F0F);
        QCOMPARE(b.pixel(9, 15), qint64(expected));
        b.pset(1, 1, 0x0F0F0F);
        QCOMPARE(b.pixel(1, 1), qint64(expected));
    }

    void xorTwiceRestoresTheCanvas_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("width");
        QTest::newRow("xor, width 1") << 7 << 1;
        QTest::newRow("xor, width 4") << 7 << 4;
        QTest::newRow("invert, width 2") << 6 << 2;
        QTest::newRow("not xor, width 1") << 10 << 1;
    }
    void xorTwiceRestoresTheCanvas()
    {
        QFETCH(int, mode);
        QFETCH(int, width);
        PictureBox b;
        b.resize(120, 80);
        b.setScale(0, 100, 100, -100);
        b.setBackColor(0xFFFFFF);
        // Some content under the line, so that restoring is more than clearing.
        b.setDrawWidth(3);
        for (int x = 0; x <= 100; x += 10)
            b.line(x, 0, x, 100, qbColor(2));
        b.setFillStyle(0);
        b.setFillColor(0x00C0FF);
        b.circle(50, 50, 20, 0x800000);
        const QImage before = b.image();

        b.setDrawMode(mode);
        b.setDrawWidth(width);
        b.line(5, 7, 93, 88, 0x4080FF);
        QVERIFY(b.image() != before);
        b.line(5, 7, 93, 88, 0x4080FF);
        QCOMPARE(b.image(), before);
    }

    void boxesAndFillStyles()
    {
        PictureBox b;
        b.resize(40, 40);
        b.setBackColor(0xFFFFFF);
        b.box(5, 5, 20, 20, 0x0000FF);
        QCOMPARE(b.pixel(5, 5), qint64(0x0000FF));    // both corners are part of the outline
        QCOMPARE(b.pixel(20, 20), qint64(0x0000FF));
        QCOMPARE(b.pixel(21, 20), qint64(0xFFFFFF));
        QCOMPARE(b.pixel(12, 12), qint64(0xFFFFFF));  // transparent inside by default
        QCOMPARE(b.currentX(), 20.0);

        b.setFillStyle(0);
        b.setFillColor(0x00FF00);
        b.box(5, 25, 20, 38, 0x0000FF);
        QCOMPARE(b.pixel(12, 30), qint64(0x00FF00));
        QCOMPARE(b.pixel(5, 30), qint64(0x0000FF));

        b.filledBox(25, 5, 35, 15, 0xFF0000);  // whole box in the line colour, fill style aside
        QVERIFY(allPixels(b, QRect(25, 5, 11, 11), 0xFF0000));
        QCOMPARE(b.pixel(36, 10), qint64(0xFFFFFF));

        // A hatch paints some of the inside and leaves the rest.
        b.cls();
        b.setFillStyle(6);
        b.box(2, 2, 37, 37, 0x000000);
        const int hatched = countPixels(b, QRect(4, 4, 32, 32), 0x00FF00);
        QVERIFY(hatched > 20);
        QVERIFY(hatched < 32 * 32 / 2);
    }

    void circlesPiesAndArcs()
    {
        PictureBox b;
        b.resize(100, 100);
        b.setScale(0, 100, 100, -100);  // y upwards
        b.setBackColor(0xFFFFFF);
        b.circle(50, 50, 20, 0xFF0000);
        QCOMPARE(b.pixel(70, 50), qint64(0xFF0000));
        QCOMPARE(b.pixel(50, 30), qint64(0xFF0000));
        QCOMPARE(b.pixel(50, 50), qint64(0xFFFFFF));

        b.cls();
        b.setFillStyle(0);
        b.setFillColor(0x00FF00);
        b.circle(50, 50, 20, 0xFF0000, 0.5);  // aspect below 1: flat ellipse
        QCOMPARE(b.pixel(50, 50), qint64(0x00FF00));
        QCOMPARE(b.pixel(50, 38), qint64(0xFFFFFF));
        QCOMPARE(b.pixel(65, 50), qint64(0x00FF00));

        // A closed wedge from 0 to 90 degrees: the upper right quarter.
        b.cls();
        b.circle(50, 50, 30, 0x000000, -0.01, -std::numbers::pi / 2, 1.0);
        QCOMPARE(b.pixel(60, 40), qint64(0x00FF00));
        QCOMPARE(b.pixel(40, 60), qint64(0xFFFFFF));
        QCOMPARE(b.pixel(40, 40), qint64(0xFFFFFF));

        // An arc is the curve alone, never filled.
        b.cls();
        b.circle(50, 50, 30, 0x000000, 0.01, std::numbers::pi / 2, 1.0);
        QCOMPARE(b.pixel(60, 40), qint64(0xFFFFFF));
        QCOMPARE(b.pixel(50, 20), qint64(0x000000));
        QCOMPARE(b.pixel(20, 50), qint64(0xFFFFFF));
    }

    void pointsAndPixelReads()
    {
        PictureBox b;
        b.resize(30, 30);
        b.setBackColor(0x000000);
        b.pset(3, 3, 0x123456);
        QCOMPARE(b.point(3, 3), qint64(0x123456));
        QCOMPARE(b.point(4, 3), qint64(0));
        b.setDrawWidth(5);
        b.pset(15, 15, 0xFFFFFF);
        QCOMPARE(b.pixel(15, 15), qint64(0xFFFFFF));
        QCOMPARE(b.pixel(17, 15), qint64(0xFFFFFF));
        QCOMPARE(b.pixel(15, 19), qint64(0));
        QCOMPARE(b.point(-1, 5), qint64(-1));
        QCOMPARE(b.point(30, 5), qint64(-1));
    }

    void printMovesTheCurrentPoint()
    {
        PictureBox b;
        b.resize(200, 100);
        b.setScale(-10, 0, 200, 100);
        b.setBackColor(0xFFFFFF);
        b.setFontName(QStringLiteral("arial"));
        b.setFontBold(true);
        b.setFontSize(12);
        b.setForeColor(0x0000FF);
        const double h = b.textHeight(QStringLiteral("Hg"));
        QVERIFY(h > 10 && h < 30);
        QVERIFY(b.textWidth(QStringLiteral("MMMM")) > b.textWidth(QStringLiteral("M")) * 3);
        QCOMPARE(b.textHeight(QStringLiteral("a\rb")), 2 * h);
        b.setCurrentX(20);
        b.setCurrentY(30);
        b.print(QStringLiteral("HELLO"));
        QCOMPARE(b.currentY(), 30 + h);
        QCOMPARE(b.currentX(), -10.0);  // the left edge of the scale
        // The text lies right of and below the print position.
        QVERIFY(countPixels(b, QRect(30, 30, 80, int(h)), 0x0000FF) > 20);
        QCOMPARE(countPixels(b, QRect(0, 0, 200, 29), 0x0000FF), 0);
        QCOMPARE(countPixels(b, QRect(0, 0, 29, 100), 0x0000FF), 0);
        b.print(QStringLiteral("AB"), false);
        QCOMPARE(b.currentX(), -10 + b.textWidth(QStringLiteral("AB")));
    }

    void textHeightCountsLineBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("lines");
        QTest::newRow("none") << u"abc"_qs << 1;
        QTest::newRow("empty") << QString() << 1;
        QTest::newRow("CR LF is one break") << u"a\r\nb"_qs << 2;
        QTest::newRow("LF") << u"a\nb"_qs << 2;
        QTest::newRow("LF CR is two") << u"a\n\rb"_qs << 3;
        QTest::newRow("CR CR") << u"a\r\rb"_qs << 3;
        QTest::newRow("trailing CR LF") << u"a\r\n"_qs << 2;
    }
    void textHeightCountsLineBreaks()
    {
        QFETCH(QString, text);
        QFETCH(int, lines);
        PictureBox b;
        b.resize(200, 100);
        b.setScale(0, 0, 200, 100);
        b.setFontSize(10);
        QCOMPARE(b.textHeight(text), lines * b.textHeight(u"x"_qs));
        // The widest line sets the width.
        if (lines > 1)
            QCOMPARE(b.textWidth(text + u"\rWWWW"_qs), b.textWidth(u"WWWW"_qs));
    }

    // Measures and laid-out texts are kept per font, and the painter's font and colour follow
    // the box's: each text printed after others in other fonts and colours looks as in a new box.
    void textAfterOtherFontsLooksAsInANewBox()
    {
        struct Style {
            double size;
            bool bold;
            ColorRef colour;
        };
        const Style styles[] = {{12, true, 0x0000FF}, {7, false, 0x00FF00}, {14, false, 0x00FF00},
                                {12, true, 0x0000FF}, {9.5, true, 0x0000FF}, {12, true, 0xFF0000}};
        auto use = [](PictureBox& b, const Style& st) {
            b.setFontName(u"arial"_qs);
            b.setFontBold(st.bold);
            b.setFontSize(st.size);
            b.setForeColor(st.colour);
        };
        auto prepare = [](PictureBox& b) {
            b.resize(200, 180);
            b.setScale(0, 0, 200, 180);
            b.setBackColor(0xFFFFFF);
        };
        PictureBox used;
        prepare(used);
        use(used, styles[0]);
        const double firstWidth = used.textWidth(u"Label 1"_qs);
        const int n = int(std::size(styles));
        for (int k = 0; k < n; ++k) {
            use(used, styles[k]);
            if (styles[k].size == 12)
                QCOMPARE(used.textWidth(u"Label 1"_qs), firstWidth);
            used.setCurrentX(5);
            used.setCurrentY(30 * k + 2);
            used.print(u"Label 1"_qs);
            if (k == 3)
                used.line(0, 30 * k + 1, 4, 30 * k + 1, 0x808080);  // a shape pen between texts
        }
        // Read only now: reading the canvas ends its painter.
        for (int k = 0; k < n; ++k) {
            PictureBox fresh;
            prepare(fresh);
            use(fresh, styles[k]);
            fresh.setCurrentX(5);
            fresh.setCurrentY(30 * k + 2);
            fresh.print(u"Label 1"_qs);
            const QRect row(5, 30 * k + 2, 195, 28);
            QVERIFY2(used.image().copy(row) == fresh.image().copy(row), qPrintable(QString::number(k)));
            QVERIFY(countPixels(fresh, row, 0xFFFFFF) < row.width() * row.height());  // drawn
        }
    }

    void picturesStretchMirrorAndCombine()
    {
        QImage pic(2, 1, QImage::Format_RGB32);
        pic.setPixel(0, 0, qRgb(255, 0, 0));  // red left
        pic.setPixel(1, 0, qRgb(0, 0, 255));  // blue right
        PictureBox b;
        b.resize(40, 20);
        b.setBackColor(0x00FF00);  // green
        b.paintPicture(pic, 0, 0, 20, 10);
        QCOMPARE(b.pixel(2, 5), qint64(0x0000FF));
        QCOMPARE(b.pixel(17, 5), qint64(0xFF0000));
        QCOMPARE(b.pixel(25, 5), qint64(0x00FF00));
        // Negative width: mirrored into x+w..x.
        b.paintPicture(pic, 40, 10, -20, 10);
        QCOMPARE(b.pixel(22, 15), qint64(0xFF0000));
        QCOMPARE(b.pixel(37, 15), qint64(0x0000FF));
        // OR with the surface: red | green.
        b.cls();
        b.paintPicture(pic, 0, 0, 20, 10, PictureBox::SrcPaint);
        QCOMPARE(b.pixel(2, 5), qint64(0x00FFFF));
        b.paintPicture(pic, 0, 0, 20, 10, PictureBox::SrcAnd);
        QCOMPARE(b.pixel(2, 5), qint64(0x0000FF));
        // Nothing for a zero size; an empty picture or an unknown operation fails.
        const QImage before = b.image();
        b.paintPicture(pic, 0, 0, 0, 10);
        QCOMPARE(b.image(), before);
        QVERIFY_THROWS_EXCEPTION(RunError, b.paintPicture(QImage(), 0, 0, 5, 5));
        QVERIFY_THROWS_EXCEPTION(RunError, b.paintPicture(pic, 0, 0, 5, 5, 0x123));
    }

    void clearingAndBackgroundPicture()
    {
        PictureBox b;
        b.resize(20, 20);
        b.setBackColor(0xFFFFFF);
        b.line(0, 0, 19, 19, 0);
        b.setCurrentX(5);
        b.setBackColor(0x00FFFF);  // erases the drawing
        QVERIFY(allPixels(b, QRect(0, 0, 20, 20), 0x00FFFF));

        QImage pic(4, 4, QImage::Format_RGB32);
        pic.fill(qRgb(0, 0, 255));
        b.setPicture(pic);
        b.line(0, 10, 19, 10, 0);
        b.cls();
        QVERIFY(allPixels(b, QRect(0, 0, 4, 4), 0xFF0000));  // the picture survives a clear
        QCOMPARE(b.pixel(10, 10), qint64(0x00FFFF));
        QCOMPARE(b.currentX(), 0.0);
        b.setPicture(QImage());
        QCOMPARE(b.pixel(1, 1), qint64(0x00FFFF));
    }

    void invalidPropertiesFail()
    {
        PictureBox b;
        QVERIFY_THROWS_EXCEPTION(RunError, b.setFillStyle(8));
        QVERIFY_THROWS_EXCEPTION(RunError, b.setFillStyle(-1));
        QVERIFY_THROWS_EXCEPTION(RunError, b.setDrawMode(0));
        QVERIFY_THROWS_EXCEPTION(RunError, b.setDrawMode(17));
        QVERIFY_THROWS_EXCEPTION(RunError, b.setDrawWidth(0));
        QVERIFY_THROWS_EXCEPTION(RunError, b.setFontSize(0));
        QVERIFY_THROWS_EXCEPTION(RunError, b.setFontSize(5000));
        QCOMPARE(b.fillStyle(), 1);
        QCOMPARE(b.drawMode(), 13);
        QCOMPARE(b.drawWidth(), 1);
    }

    void resizeKeepsTheDrawing()
    {
        PictureBox b;
        b.resize(20, 20);
        b.setBackColor(0xFFFFFF);
        b.filledBox(2, 2, 5, 5, 0xFF);
        b.resize(40, 30);
        QCOMPARE(b.image().size(), QSize(40, 30));
        QCOMPARE(b.pixel(3, 3), qint64(0xFF));
        QCOMPARE(b.pixel(35, 25), qint64(0xFFFFFF));
    }

    // A canvas resized goes on in the memory it has where it can, its rows moved in place: what
    // was drawn stays at the top left, pixel for pixel, and all that is new shows the background,
    // through any run of sizes. An image handed out before (a snapshot's, a print's) keeps what
    // it held: the canvas then takes memory of its own.
    void resizedCanvasKeepsItsPixels_data()
    {
        QTest::addColumn<QList<QSize>>("sizes");  // after the first, where the drawing is made
        QTest::addColumn<int>("handedOut");       // the image is taken before this size (-1: never)
        const QSize first(120, 80);
        QTest::newRow("narrower") << QList<QSize>{first, {50, 80}} << -1;
        QTest::newRow("narrower and shorter") << QList<QSize>{first, {50, 30}} << -1;
        QTest::newRow("wider again, within its memory") << QList<QSize>{first, {40, 80}, {100, 80}} << -1;
        QTest::newRow("taller again, within its memory") << QList<QSize>{first, {120, 30}, {120, 70}} << -1;
        QTest::newRow("wider and taller again") << QList<QSize>{first, {60, 40}, {110, 75}} << -1;
        QTest::newRow("narrower, an image handed out") << QList<QSize>{first, {50, 80}} << 1;
        QTest::newRow("larger again, an image handed out") << QList<QSize>{first, {60, 40}, {110, 75}} << 2;
    }
    void resizedCanvasKeepsItsPixels()
    {
        QFETCH(QList<QSize>, sizes);
        QFETCH(int, handedOut);
        const ColorRef white = 0xFFFFFF;
        PictureBox b;
        b.resize(sizes.first());
        b.setBackColor(white);
        // Cells of 3 by 2 pixels, each of its own colour, none the background.
        const QSize first = sizes.first();
        for (int y = 0; y < first.height(); y += 2)
            for (int x = 0; x < first.width(); x += 3)
                b.filledBox(x, y, x + 2, y + 1, ColorRef((x * 2 + 1) | (y * 3 + 1) << 8 | 0x40 << 16));
        QList<qint64> drawn;
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x)
                drawn << b.pixel(x, y);
        QVERIFY(!drawn.contains(qint64(white)) && QSet<qint64>(drawn.begin(), drawn.end()).size() > 1000);
        QSize kept = first;  // the part of the drawing every size so far has held
        QImage held;
        QImage heldCopy;
        for (qsizetype i = 1; i < sizes.size(); ++i) {
            if (i == handedOut) {
                held = b.image();
                heldCopy = held.copy();
            }
            b.resize(sizes[i]);
            kept = kept.boundedTo(sizes[i]);
            QCOMPARE(b.image().size(), sizes[i]);
            int wrong = 0;
            QPoint firstWrong;
            for (int y = 0; y < sizes[i].height(); ++y)
                for (int x = 0; x < sizes[i].width(); ++x) {
                    const bool inKept = x < kept.width() && y < kept.height();
                    if (b.pixel(x, y) != (inKept ? drawn[y * first.width() + x] : qint64(white)) && wrong++ == 0)
                        firstWrong = QPoint(x, y);
                }
            QVERIFY2(wrong == 0, qPrintable(QStringLiteral("size %1: %2 pixels wrong, the first at %3,%4")
                                                .arg(i).arg(wrong).arg(firstWrong.x()).arg(firstWrong.y())));
        }
        if (handedOut >= 0)
            QVERIFY(held == heldCopy);
    }

    // Segments in one colour share their pen: whatever other painting comes between two of
    // them, the second is drawn with its own colour, width and mode and without a fill.
    void shapePenAfterOtherPainting_data()
    {
        QTest::addColumn<QString>("between");
        for (const char* s : {"nothing", "filled box", "solid box", "wide point", "text", "clear", "canvas read",
                              "resize", "filled circle", "picture", "xor line", "wider line"})
            QTest::newRow(s) << QString::fromLatin1(s);
    }
    void shapePenAfterOtherPainting()
    {
        QFETCH(QString, between);
        PictureBox b;
        b.resize(60, 60);
        b.setBackColor(0xFFFFFF);
        const ColorRef red = 0x0000FF;
        b.line(5, 5, 55, 5, red);
        b.setFillColor(0x00FF00);
        b.setForeColor(0xFF0000);
        if (between == u"filled box"_qs) {
            b.filledBox(40, 40, 50, 50, 0x00FF00);
        } else if (between == u"solid box"_qs) {
            b.setFillStyle(0);
            b.box(40, 40, 50, 50, 0xFF0000);
            b.setFillStyle(1);
        } else if (between == u"wide point"_qs) {
            b.setDrawWidth(5);
            b.pset(45, 45, 0x00FF00);
            b.setDrawWidth(1);
        } else if (between == u"text"_qs) {
            b.setCurrentX(30);
            b.setCurrentY(40);
            b.print(u"W"_qs);
        } else if (between == u"clear"_qs) {
            b.cls();
        } else if (between == u"canvas read"_qs) {
            QVERIFY(!b.image().isNull());
        } else if (between == u"resize"_qs) {
            b.resize(61, 60);
            QCOMPARE(b.pixel(30, 5), qint64(red));
        } else if (between == u"filled circle"_qs) {
            b.setFillStyle(0);
            b.circle(45, 45, 5, 0xFF0000);
            b.setFillStyle(1);
        } else if (between == u"picture"_qs) {
            QImage pic(4, 4, QImage::Format_RGB32);
            pic.fill(Qt::blue);
            b.paintPicture(pic, 45, 45, 4, 4, PictureBox::SrcInvert);
        } else if (between == u"xor line"_qs) {
            b.setDrawMode(PictureBox::XorPen);
            b.line(5, 30, 55, 30, red);
            b.setDrawMode(PictureBox::CopyPen);
        } else if (between == u"wider line"_qs) {
            b.setDrawWidth(4);
            b.line(5, 30, 55, 30, red);
            b.setDrawWidth(1);
        }
        // The second segment: the same colour, width 1, copied over a blue background strip.
        b.setFillStyle(1);
        b.filledBox(0, 18, 60, 23, 0xFF0000);
        b.line(5, 20, 55, 20, red);
        QVERIFY(allPixels(b, QRect(5, 20, 50, 1), red));
        QVERIFY(allPixels(b, QRect(5, 19, 50, 1), 0xFF0000));  // one pixel wide: no wider pen
        QVERIFY(allPixels(b, QRect(5, 21, 50, 1), 0xFF0000));
        // A copy pen over the background, not a raster operation of the mode before.
        b.line(5, 10, 55, 10, red);
        QVERIFY(allPixels(b, QRect(5, 10, 50, 1), red));
        // A box outline after it leaves its inside as it was (no brush left over).
        b.box(10, 12, 20, 16, red);
        QCOMPARE(b.pixel(15, 14), qint64(0xFFFFFF));
    }

    // A level or upright segment of the thin pens paints the pixels the painter's own line of
    // that pen paints, up to the canvas's edges, in the plain and in a raster draw mode; a
    // canvas read before it keeps what it read.
    void levelAndUprightSegments_data()
    {
        QTest::addColumn<QLine>("segment");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("mode");
        const int copy = PictureBox::CopyPen;
        QTest::newRow("upright, width 2") << QLine(30, 10, 30, 50) << 2 << copy;
        QTest::newRow("upright, upwards, width 1") << QLine(12, 40, 12, 3) << 1 << copy;
        QTest::newRow("level, width 2") << QLine(50, 20, 5, 20) << 2 << copy;
        QTest::newRow("one point, width 2") << QLine(40, 40, 40, 40) << 2 << copy;
        QTest::newRow("at the top left corner") << QLine(0, 0, 0, 30) << 2 << copy;
        QTest::newRow("past the bottom right corner") << QLine(59, 30, 59, 90) << 2 << copy;
        QTest::newRow("wholly off the canvas") << QLine(-20, 5, -20, 40) << 2 << copy;
        QTest::newRow("xor, width 2") << QLine(25, 5, 25, 45) << 2 << int(PictureBox::XorPen);
    }
    void levelAndUprightSegments()
    {
        QFETCH(QLine, segment);
        QFETCH(int, width);
        QFETCH(int, mode);
        PictureBox b;
        b.resize(60, 60);
        b.setBackColor(0xFFFFFF);
        const ColorRef green = 0x00C000;
        b.line(5, 52, 55, 52, 0x0000FF);  // a segment first, so the second one finds the pen in use
        QImage expected = b.image();
        const QImage before = expected.copy();
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing, false);
            if (mode == PictureBox::XorPen)
                p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
            QPen pen(toQColor(green));
            pen.setWidth(width);
            pen.setCapStyle(Qt::SquareCap);
            pen.setCosmetic(width == 1);
            p.setPen(pen);
            p.drawLine(segment);
        }
        const QImage read = b.image();
        b.setDrawWidth(width);
        b.setDrawMode(mode);
        b.line(segment.x1(), segment.y1(), segment.x2(), segment.y2(), green);
        QCOMPARE(b.image(), expected);
        QCOMPARE(read, before);
    }

    // The screen copy of a segment covers every pixel it painted: the area asked for holds the
    // pen's reach on every side.
    void segmentRepaintCoversItsPixels_data()
    {
        QTest::addColumn<QLine>("segment");
        QTest::addColumn<int>("width");
        QTest::newRow("short, wide") << QLine(50, 40, 51, 41) << 7;
        QTest::newRow("falling, width 2") << QLine(60, 50, 20, 10) << 2;
        QTest::newRow("vertical, width 5") << QLine(30, 70, 30, 10) << 5;
        QTest::newRow("at the right edge, width 4") << QLine(95, 5, 99, 75) << 4;
        QTest::newRow("width 1") << QLine(10, 60, 80, 55) << 1;
    }
    void segmentRepaintCoversItsPixels()
    {
        QFETCH(QLine, segment);
        QFETCH(int, width);
        CountingBox b;
        b.resize(100, 80);
        b.setBackColor(0xFFFFFF);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        // The first screen copy covers the whole widget: wait for it before counting.
        QTRY_VERIFY(b.paints >= 1);
        QCoreApplication::processEvents();
        b.paints = 0;
        b.painted = QRegion();
        b.setDrawWidth(width);
        b.line(segment.x1(), segment.y1(), segment.x2(), segment.y2(), 0x0000FF);
        QTRY_VERIFY(b.paints >= 1);
        QVERIFY(b.painted != QRegion(b.rect()));
        const QImage img = b.image();
        int inked = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                    ++inked;
                    QVERIFY2(b.painted.contains(QPoint(x, y)), qPrintable(u"%1,%2"_qs.arg(x).arg(y)));
                }
        QVERIFY(inked > 0);
    }

    void repaintsAreCoalesced()
    {
        CountingBox b;
        b.resize(300, 200);
        b.show();
        QVERIFY(QTest::qWaitForWindowExposed(&b));
        QCoreApplication::processEvents();
        b.paints = 0;
        for (int i = 0; i < 2000; ++i)
            b.line(i % 300, 0, (i * 7) % 300, 199, ColorRef(i * 2654435761u));
        QCOMPARE(b.paints, 0);  // no primitive repaints the screen itself
        QTRY_VERIFY(b.paints >= 1);
        QCoreApplication::processEvents();
        QVERIFY(b.paints <= 2);
        // The screen copy is the canvas.
        QImage shown(b.size(), QImage::Format_RGB32);
        b.render(&shown);
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB32), b.image());
    }
};

QTEST_MAIN(TstPictureBox)
#include "tst_picturebox.moc"
