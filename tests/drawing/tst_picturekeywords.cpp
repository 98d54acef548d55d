#include "ShapeFixture.h"
#include "app/MainWindow.h"
#include "ObjectFixture.h"

#include <QBuffer>
#include <QDir>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace tw;
using tw::test::ShapeFixture;

namespace {

// Quadrant colours of the test picture (as the picture shows it upright).
constexpr ColorRef kTopLeft = 0x0000FF;      // red
constexpr ColorRef kTopRight = 0x00FF00;     // green
constexpr ColorRef kBottomLeft = 0xFF0000;   // blue
constexpr ColorRef kBottomRight = 0x00FFFF;  // yellow
constexpr ColorRef kFallback = 0xFF00FF;     // magenta: the fall-back picture
constexpr ColorRef kWhite = 0xFFFFFF;

QByteArray encoded(const QImage& img, const char* format)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format, 100);
    return bytes;
}

QImage quadrants()
{
    QImage img(64, 64, QImage::Format_RGB32);
    img.fill(toQColor(kTopLeft));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const ColorRef c = y < 32 ? (x < 32 ? kTopLeft : kTopRight) : (x < 32 ? kBottomLeft : kBottomRight);
            img.setPixel(x, y, toQColor(c).rgb());
        }
    return img;
}

QImage solid(ColorRef c)
{
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(toQColor(c));
    return img;
}

// A bitmap header that claims a picture far beyond any reader's allocation limit.
QByteArray hugeBitmapHeader()
{
    QByteArray b(54, '\0');
    auto put32 = [&b](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 54);
    put32(10, 54);
    put32(14, 40);
    put32(18, 60000);  // width
    put32(22, 60000);  // height
    b[26] = 1;         // planes
    b[28] = 24;        // bits per pixel
    return b;
}

struct Fixture : ShapeFixture {
    Fixture()
    {
        writeProgramFile(u"Media/unknown.jpg"_qs, encoded(solid(kFallback), "JPG"));
        writeProgramFile(u"Media/logo.bmp"_qs, encoded(quadrants(), "BMP"));
        writeProgramFile(u"Media/green.bmp"_qs, encoded(solid(kTopRight), "BMP"));
        check(u"mnuDrawing"_qs);
        check(u"mnuAnalog"_qs, false);
    }
    // Whether page 0's pixel is within a few steps of the colour in each channel (JPEG).
    bool near(int px, int py, ColorRef want)
    {
        const qint64 got = page().pixel(px, py);
        if (got < 0)
            return false;
        for (int shift : {0, 8, 16}) {
            const int a = int((got >> shift) & 0xFF);
            const int b = int((want >> shift) & 0xFF);
            if (std::abs(a - b) > 24)
                return false;
        }
        return true;
    }
    int drawErrors() const { return errorLogLines(u"frmmain.DrawData"_qs); }
    int decodes() { return app().drawing().pictures.decodes(); }
};

}  // namespace

class TstPictureKeywords : public QObject {
    Q_OBJECT
private slots:
    // Corners in the order written decide the orientation: lower-left first is upright.
    void orientation_data()
    {
        QTest::addColumn<QString>("corners");
        QTest::addColumn<ColorRef>("topLeft");
        QTest::addColumn<ColorRef>("bottomRight");
        QTest::newRow("upright") << "0a,0a,100a,100a" << kTopLeft << kBottomRight;
        QTest::newRow("upside down") << "0a,100a,100a,0a" << kBottomLeft << kTopRight;
        QTest::newRow("mirrored") << "100a,0a,0a,100a" << kTopRight << kBottomLeft;
        QTest::newRow("both") << "100a,100a,0a,0a" << kBottomRight << kTopLeft;
    }
    void orientation()
    {
        QFETCH(QString, corners);
        QFETCH(ColorRef, topLeft);
        QFETCH(ColorRef, bottomRight);
        Fixture t;
        const QString result = t.run(u"@IMGP "_qs + corners + u",logo.bmp"_qs);
        QCOMPARE(result.left(6), u"@IMGP "_qs);
        QVERIFY(result.endsWith(u",logo.bmp"_qs));
        // The plot area is the whole page here: time 0..100, values 0..250.
        QVERIFY(t.near(4, 4, topLeft));
        QVERIFY(t.near(395, 245, bottomRight));
        QCOMPARE(t.drawErrors(), 0);
    }

    // The three ways a picture meets the surface: copy, OR, AND (page red, picture green).
    void combine_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<ColorRef>("result");
        QTest::newRow("copy") << "IMGP" << ColorRef(0x00FF00);
        QTest::newRow("or") << "IMGO" << ColorRef(0x00FFFF);
        QTest::newRow("and") << "IMGA" << ColorRef(0x000000);
    }
    void combine()
    {
        QFETCH(QString, keyword);
        QFETCH(ColorRef, result);
        Fixture t;
        t.page().setBackColor(0x0000FF);
        QCOMPARE(t.run(u"~"_qs + keyword + u" 0,0,50,125,green.bmp"_qs), u"~"_qs + keyword + u" 0,0,50,125,green.bmp"_qs);
        QCOMPARE(t.page().pixel(100, 200), qint64(result));
        QCOMPARE(t.page().pixel(300, 50), qint64(0x0000FF));  // outside the box
    }

    // Which file is read and what is painted; every failed load is one error-log line.
    void loads_data()
    {
        QTest::addColumn<QString>("tail");
        QTest::addColumn<int>("errors");
        QTest::addColumn<ColorRef>("painted");
        QTest::newRow("media file") << "green.bmp" << 0 << kTopRight;
        QTest::newRow("any letter case") << "GREEN.BMP" << 0 << kTopRight;
        QTest::newRow("sub-folder of media") << "pics\\a.bmp" << 0 << kBottomLeft;
        QTest::newRow("missing") << "none.jpg" << 1 << kFallback;
        QTest::newRow("blank belongs to the name") << " green.bmp" << 1 << kFallback;
        QTest::newRow("climbing out of the folders") << "..\\..\\outside.bmp" << 1 << kFallback;
        QTest::newRow("a drive path elsewhere") << "C:\\outside.bmp" << 1 << kFallback;
        QTest::newRow("a full path into media") << "<prog>Media/green.bmp" << 0 << kTopRight;
        QTest::newRow("a full path elsewhere") << "<root>/outside.bmp" << 1 << kFallback;
        QTest::newRow("the macro file's folder") << "C:\\macros\\near.bmp" << 0 << kBottomRight;
        QTest::newRow("damaged") << "damaged.jpg" << 1 << kFallback;
        QTest::newRow("not a picture") << "notes.bmp" << 1 << kFallback;
        QTest::newRow("beyond the allocation limit") << "huge.bmp" << 1 << kFallback;
    }
    void loads()
    {
        QFETCH(QString, tail);
        QFETCH(int, errors);
        QFETCH(ColorRef, painted);
        Fixture t;
        tail.replace(u"<prog>"_qs, t.programDir()).replace(u"<root>"_qs, t.root());
        t.writeProgramFile(u"Media/pics/a.bmp"_qs, encoded(solid(kBottomLeft), "BMP"));
        const QByteArray outside = encoded(solid(kTopLeft), "BMP");
        for (const QString& f : {t.root() + u"/outside.bmp"_qs, t.driveRoot() + u"outside.bmp"_qs}) {
            QFile file(f);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(outside);
        }
        QDir().mkpath(t.driveRoot() + u"macros"_qs);
        QFile near(t.driveRoot() + u"macros/near.bmp"_qs);
        QVERIFY(near.open(QIODevice::WriteOnly));
        near.write(encoded(solid(kBottomRight), "BMP"));
        near.close();
        // A macro file run from there puts its folder inside.
        QFile macro(t.driveRoot() + u"macros/run.twm"_qs);
        QVERIFY(macro.open(QIODevice::WriteOnly));
        macro.write("GO:\r\n' nothing to do\r\nENDMAC\r\n");
        macro.close();
        t.queue(u"!MACR C:\\macros\\run.go\r"_qs);
        t.drain();
        t.writeProgramFile(u"Media/damaged.jpg"_qs, encoded(solid(kTopLeft), "JPG").left(200));
        t.writeProgramFile(u"Media/notes.bmp"_qs, "just some text\r\n");
        t.writeProgramFile(u"Media/huge.bmp"_qs, hugeBitmapHeader());

        const QString result = t.run(u"~IMGP 0,0,50,125,"_qs + tail);
        QCOMPARE(result, u"~IMGP 0,0,50,125,"_qs + tail);
        QCOMPARE(t.drawErrors(), errors);
        QVERIFY(t.near(100, 200, painted));
        QCOMPARE(t->drawing().lastPictureName, tail);
    }

    // "IMGP" loads at every call, "IMGO" and "IMGA" only for a new picture text; the cache
    // decodes a file once until it changes.
    void reloads_data()
    {
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<int>("errorsAfterTwo");
        QTest::newRow("IMGP") << "IMGP" << 2;
        QTest::newRow("IMGO") << "IMGO" << 1;
        QTest::newRow("IMGA") << "IMGA" << 1;
    }
    void reloads()
    {
        QFETCH(QString, keyword);
        QFETCH(int, errorsAfterTwo);
        Fixture t;
        const QString line = u"~"_qs + keyword + u" 0,0,10,10,none.jpg"_qs;
        t.run(line);
        t.run(line);
        QCOMPARE(t.drawErrors(), errorsAfterTwo);
    }
    void cache()
    {
        Fixture t;
        t.run(u"~IMGP 0,0,50,125,green.bmp"_qs);
        QCOMPARE(t.decodes(), 2);  // the fall-back and the file
        t.run(u"~IMGP 0,0,50,125,green.bmp"_qs);
        t.run(u"@IMGP 50,0,100,125,green.bmp"_qs);
        QCOMPARE(t.decodes(), 2);
        // A changed file is read again.
        t.writeProgramFile(u"Media/green.bmp"_qs, encoded(quadrants(), "BMP"));
        t.run(u"~IMGP 0,0,100,250,green.bmp"_qs);
        QCOMPARE(t.decodes(), 3);
        QCOMPARE(t.page().pixel(4, 4), qint64(kTopLeft));
        // A failure is never kept: a missing file is looked for again.
        t.run(u"~IMGP 0,0,10,10,late.bmp"_qs);
        t.writeProgramFile(u"Media/late.bmp"_qs, encoded(solid(kBottomLeft), "BMP"));
        t.run(u"~IMGP 0,0,50,125,late.bmp"_qs);
        QCOMPARE(t.page().pixel(100, 200), qint64(kBottomLeft));
        QCOMPARE(t.drawErrors(), 1);
    }

    // A "!" instruction (point flag "A"): clipped to the windows under "Display Analog".
    void fromInstruction_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("analog");
        QTest::addColumn<bool>("drawing");
        QTest::addColumn<ColorRef>("leftOfWindow");  // time 4 s, value 200
        QTest::addColumn<ColorRef>("insideTop");     // time 22 s, value 200
        QTest::addColumn<ColorRef>("insideBottom");  // time 38 s, value 50
        // Time window 20..100: the box 0..40 is squeezed into 20..40, upright either way.
        QTest::newRow("clipped") << "!IMGP 0,0,40,250,logo.bmp" << true << true << kWhite << kTopLeft << kBottomRight;
        QTest::newRow("clipped, never upside down")
            << "!IMGP 0,250,40,0,logo.bmp" << true << false << kWhite << kTopLeft << kBottomRight;
        QTest::newRow("unclipped under Display Drawing")
            << "!IMGP 0,0,40,250,logo.bmp" << false << true << kTopLeft << kTopRight << kBottomRight;
        QTest::newRow("neither") << "!IMGP 0,0,40,250,logo.bmp" << false << false << kWhite << kWhite << kWhite;
        QTest::newRow("wholly right of the window")
            << "!IMGP 101,0,140,250,logo.bmp" << true << true << kWhite << kWhite << kWhite;
        QTest::newRow("a drawing line is no instruction")
            << "^IMGP 0,0,40,250,logo.bmp" << true << true << kTopLeft << kTopRight << kBottomRight;
    }
    void fromInstruction()
    {
        QFETCH(QString, line);
        QFETCH(bool, analog);
        QFETCH(bool, drawing);
        QFETCH(ColorRef, leftOfWindow);
        QFETCH(ColorRef, insideTop);
        QFETCH(ColorRef, insideBottom);
        Fixture t;
        t.plot().scale.TimeMin = 20;
        t.check(u"mnuAnalog"_qs, analog);
        t.check(u"mnuDrawing"_qs, drawing);
        const QString text = line.mid(1);
        QCOMPARE(t.run(line), u"^"_qs + text);
        QCOMPARE(t.page().pixel(16, 50), qint64(leftOfWindow));
        QCOMPARE(t.page().pixel(88, 50), qint64(insideTop));
        QCOMPARE(t.page().pixel(152, 200), qint64(insideBottom));
    }

    // "OBJP" paints what a plot object's picture area shows; the last match counts.
    void objectPicture()
    {
        Fixture t;
                auto first = std::make_unique<PictureBox>();
        auto last = std::make_unique<PictureBox>();
        for (PictureBox* b : {first.get(), last.get()}) {
            b->resize(40, 40);
            b->setBackColor(b == first.get() ? kBottomLeft : kTopRight);
        }
        auto button = std::make_unique<QPushButton>();
        tw::test::addRecord(t.app(), u"Plot1"_qs, u"POBJ:OPLOT"_qs, {}, {}, first.get());
        tw::test::addRecord(t.app(), u"PLOT1"_qs, u"POBJ:OPLOT"_qs, {}, {}, last.get());
        tw::test::addRecord(t.app(), u"Go"_qs, u"POBJ:OBUTTON"_qs, {}, {}, button.get());

        QCOMPARE(t.run(u"~OBJP 0,0,50,125, plot1 "_qs), u"~OBJP 0,0,50,125, plot1 "_qs);
        QCOMPARE(t.page().pixel(100, 200), qint64(kTopRight));
        QCOMPARE(t->drawing().lastPictureName, u" plot1 "_qs);

        // An empty box paints nothing and needs no object.
        QCOMPARE(t.run(u"~OBJP 60,0,60,125,nothing"_qs), u"~OBJP 60,0,60,125,nothing"_qs);
        for (const QString& name : {u"go"_qs, u"nothing"_qs}) {
            const QString args = u"60,0,90,125,"_qs + name;
            QCOMPARE(t.run(u"~OBJP "_qs + args), QString());
            QCOMPARE(t.logLines().last(), u"Error in image instruction--"_qs + args);
        }
        QCOMPARE(t.page().pixel(300, 200), qint64(kWhite));
    }

    // A picture text that "OBJP" or the background left is the last picture for "IMGA".
    void sharedHolder()
    {
        Fixture t;
        t.run(u"~IMGP 0,0,10,10,green.bmp"_qs);
        t.run(u"~OBJP 0,0,0,0,logo.bmp"_qs);
        const int before = t.decodes();
        t.run(u"~IMGA 0,0,100,250,logo.bmp"_qs);  // paints what the holder has: green
        QCOMPARE(t.decodes(), before);
        QCOMPARE(t.page().pixel(4, 4), qint64(kTopRight));
    }
};

class TstBackground : public QObject {
    Q_OBJECT
private slots:
    // A bare name takes the preset box of the gaps and the area mode.
    void presets_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("rightGap");
        QTest::addColumn<bool>("topGap");
        QTest::addColumn<QStringList>("box");
        QTest::newRow("mode 0") << 0 << false << false << QStringList{"-13a", "-14a", "138a", "174a"};
        QTest::newRow("mode 0, right gap") << 0 << true << false << QStringList{"-13a", "-14a", "138a", "174a"};
        QTest::newRow("mode 0, top gap") << 0 << false << true << QStringList{"-12a", "-20a", "137a", "174a"};
        QTest::newRow("mode 0, both") << 0 << true << true << QStringList{"-12a", "-20a", "137a", "174a"};
        QTest::newRow("mode 1") << 1 << false << false << QStringList{"-10a", "-10a", "500a", "500a"};
        QTest::newRow("mode 1, right gap") << 1 << true << false << QStringList{"0a", "0a", "255a", "330a"};
        QTest::newRow("mode 1, top gap") << 1 << false << true << QStringList{"0a", "0a", "254a", "254a"};
        QTest::newRow("mode 1, both") << 1 << true << true << QStringList{"1a", "1a", "254a", "254a"};
    }
    void presets()
    {
        QFETCH(int, mode);
        QFETCH(bool, rightGap);
        QFETCH(bool, topGap);
        QFETCH(QStringList, box);
        Fixture t;
        t.plot().PlotAreaMode = mode;
        t.check(u"mnuRGAP"_qs, rightGap);
        t.check(u"mnuTGAP"_qs, topGap);
        Drawing& d = t.d();
        QCOMPARE(t.run(u"@BIMG   logo.bmp "_qs), u"@BIMG   logo.bmp "_qs);
        QCOMPARE(d.bimgText, u"  logo.bmp "_qs);
        d.DrawBIMG();
        QCOMPARE(d.drawArgValues[1].number(), d.AconvertX(box[0] + u','));
        QCOMPARE(d.drawArgValues[2].number(), d.AconvertY(box[1] + u','));
        QCOMPARE(d.drawArgValues[3].number(), d.AconvertX(box[2] + u','));
        QCOMPARE(d.drawArgValues[4].number(), d.AconvertY(box[3] + u','));
        QCOMPARE(d.lastPictureName, u"logo.bmp"_qs);
        QCOMPARE(t.errorLogLines(u"frmmain.DrawBIMG"_qs), 0);
    }

    // The grid paints the background under the grid; "!BIMG" keeps its text with its blank.
    void paintedByTheGrid()
    {
        Fixture t;
        t.check(u"mnuGrid"_qs, false);
        t.check(u"mnuValues"_qs, false);
        t.feed(u"!BIMG 0a,0a,100a,100a,logo.bmp\r"_qs);
        QCOMPARE(t->drawing().bimgText, u" 0a,0a,100a,100a,logo.bmp"_qs);
        t.plot().Grid();
        PictureBox& page = t.page();
        // Upright in the plot area, whatever scale the grid chose.
        const PlotScale& sc = t.plot().scale;
        const double x1 = page.toPixelX(sc.TimeMin), x2 = page.toPixelX(sc.TimeMax);
        const double yTop = page.toPixelY(t.d().transformY(sc.AnalogMax / t.plot().axis.AnalogMultiplier));
        const double yBottom = page.toPixelY(t.d().transformY(sc.AnalogMin / t.plot().axis.AnalogMultiplier));
        QCOMPARE(page.pixel(int(x1 + 0.1 * (x2 - x1)), int(yTop + 0.1 * (yBottom - yTop))), qint64(kTopLeft));
        QCOMPARE(page.pixel(int(x1 + 0.9 * (x2 - x1)), int(yTop + 0.9 * (yBottom - yTop))), qint64(kBottomRight));
    }

    // The file is read only when its text is new, never while "Display Drawing" is unchecked;
    // a failing load and a failing paint are each one line of the background's own.
    void reads()
    {
        Fixture t;
        Drawing& d = t.d();
        d.bimgText = u"logo.bmp"_qs;
        t.check(u"mnuDrawing"_qs, false);
        d.DrawBIMG();
        QCOMPARE(t.decodes(), 0);
        QVERIFY(d.lastPictureName.isEmpty());

        t.check(u"mnuDrawing"_qs);
        d.DrawBIMG();
        d.DrawBIMG();
        QCOMPARE(t.decodes(), 1);
        // A picture keyword in between takes the holder: the next grid loads again (from the
        // cache).
        t.run(u"~IMGO 0,0,1,1,green.bmp"_qs);
        d.DrawBIMG();
        QCOMPARE(d.lastPictureName, u"logo.bmp"_qs);
        QCOMPARE(t.page().pixel(4, 4), qint64(kTopLeft));

        d.Image1 = QImage();
        d.bimgText = u"0,0,10,10, logo.bmp"_qs;  // the blank belongs to the name
        d.DrawBIMG();
        QCOMPARE(t.errorLogLines(u"frmmain.DrawBIMG"_qs), 2);  // the load, then the paint
        d.DrawBIMG();
        QCOMPARE(t.errorLogLines(u"frmmain.DrawBIMG"_qs), 3);  // not tried again; the paint fails
        QCOMPARE(t.drawErrors(), 0);

        // Emptied: nothing, and the error context is left alone.
        d.bimgText.clear();
        t->state().ErrContext = u"before"_qs;
        d.DrawBIMG();
        QCOMPARE(t->state().ErrContext, u"before"_qs);
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        TstPictureKeywords t;
        status |= QTest::qExec(&t, argc, argv);
    }
    {
        TstBackground t;
        status |= QTest::qExec(&t, argc, argv);
    }
    return status;
}

#include "tst_picturekeywords.moc"
