// Images ("oImage") and image buttons ("oImgBut"): creation from "!POBJ" lines, the pictures they
// show (read from the widget's pixels), SET, the positions of drags and releases, the flip of an
// image button and the failures that are only logged.

#include "ObjectFixture.h"
#include "app/MainWindow.h"
#include "app/ObjectHostImpl.h"
#include "drawing/Drawing.h"
#include "objects/ImageWidget.h"
#include "plot/PictureBox.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QtTest>

using namespace tw;
using namespace tw::test;

namespace {

const QColor kRed(255, 0, 0), kGreen(0, 255, 0), kBlue(0, 0, 255), kYellow(255, 255, 0);
const QColor kMagenta(255, 0, 255);  // the fall-back picture
const QColor kOff(0, 0, 128), kOn(0, 160, 0);

QByteArray encoded(const QImage& img, const char* format)
{
    QByteArray bytes;
    QBuffer buf(&bytes);
    buf.open(QIODevice::WriteOnly);
    img.save(&buf, format, 100);
    return bytes;
}

// 64 x 64: red top left, green top right, blue bottom left, yellow bottom right.
QImage quadrants()
{
    QImage img(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            img.setPixelColor(x, y, y < 32 ? (x < 32 ? kRed : kGreen) : (x < 32 ? kBlue : kYellow));
    return img;
}

QImage solid(const QColor& c, int w = 20, int h = 20)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// A program with the media folder's pictures: "map.gif" (the quadrants, stored as PNG: the
// content decides the format), "off.gif", "on.gif" and the fall-back "unknown.jpg".
struct Fixture : ObjectFixture {
    explicit Fixture(bool fallback = true)
    {
        writeProgramFile(u"Media/map.gif"_qs, encoded(quadrants(), "PNG"));
        writeProgramFile(u"Media/off.gif"_qs, encoded(solid(kOff), "PNG"));
        writeProgramFile(u"Media/on.gif"_qs, encoded(solid(kOn), "PNG"));
        if (fallback)
            writeProgramFile(u"Media/unknown.jpg"_qs, encoded(solid(kMagenta), "PNG"));
    }
    QLabel* image(int i) { return qobject_cast<QLabel*>(table().record(i).widget()); }
    PlotObjRec& rec(int i) { return table().record(i); }
    QImage pixels(int i) { return image(i)->grab().toImage(); }
    // The picture the widget holds, null for none.
    QImage picture(int i)
    {
        const QPixmap p = image(i)->pixmap();
        return p.isNull() ? QImage() : p.toImage().convertToFormat(QImage::Format_RGB32);
    }
    QString media(const QString& name) { return app().drawing().mediaFile(name); }
    int decodes() { return app().drawing().pictures.decodes(); }
};

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 && std::abs(a.blue() - b.blue()) < 24;
}

QImage placeholder() { return ImageWidget::placeholder().convertToFormat(QImage::Format_RGB32); }

}  // namespace

class TestImages : public QObject {
    Q_OBJECT
private slots:
    void imageCreation()
    {
        Fixture t;
        QVERIFY(t.sizeArea());
        t.line(u"!POBJ oImage.map=0,100,50,100,map.gif"_qs);
        QCOMPARE(t.table().ObjCount, 1);
        PlotObjRec& r = t.rec(1);
        QCOMPARE(r.kind, u"POBJ:OIMAGE"_qs);
        QCOMPARE(QRectF(r.leftPct, r.topPct, r.widthPct, r.heightPct), QRectF(0, 0, 50, 100));
        QCOMPARE(r.value, QVariant(u"0"_qs));
        QCOMPARE(r.imageFile, u"map.gif"_qs);
        QCOMPARE(r.picturePath, QString());
        QCOMPARE(r.control->border(), 1);
        QCOMPARE(t.table().ObjCurrent, -4);  // the editor's rebuild after a creation stands on "oTimers"
        QLabel* w = t.image(1);
        QVERIFY(!w->isHidden());
        QCOMPARE(w->objectName(), u"ImgObj1"_qs);
        QCOMPARE(w->geometry(), QRect(0, 0, 400, 600));
        // Stretched over the left half of the area, inside a thin border.
        const QImage px = t.pixels(1);
        QVERIFY(near(px.pixelColor(100, 150), kRed));
        QVERIFY(near(px.pixelColor(300, 150), kGreen));
        QVERIFY(near(px.pixelColor(100, 450), kBlue));
        QVERIFY(near(px.pixelColor(300, 450), kYellow));
        QVERIFY(!near(px.pixelColor(0, 0), kRed));
        QCOMPARE(t.errorLogLines(u"frmmain.PlotObj  "_qs), 0);
    }

    void defaultsAndValue_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QRectF>("place");
        QTest::addColumn<QString>("value");
        QTest::newRow("default size") << "10,50" << QRectF(10, 50, 10, 15) << "0";
        QTest::newRow("blank sizes are empty") << "10,50,  ,  " << QRectF(10, 50, 10, 15) << "0";
        QTest::newRow("value kept as text") << "10,50,20,30,,,, on " << QRectF(10, 50, 20, 30) << " on ";
    }
    void defaultsAndValue()
    {
        QFETCH(QString, fields);
        QFETCH(QRectF, place);
        QFETCH(QString, value);
        for (const QString& kind : {u"oImage"_qs, u"OIMGBUT"_qs}) {
            Fixture t;
            t.line(u"!POBJ "_qs + kind + u".p="_qs + fields);
            QCOMPARE(t.table().ObjCount, 1);
            const PlotObjRec& r = t.rec(1);
            QCOMPARE(QRectF(r.leftPct, r.topPct, r.widthPct, r.heightPct), place);
            QCOMPARE(r.value, QVariant(value));
            // No picture given: the placeholder.
            QCOMPARE(t.picture(1), placeholder());
            QCOMPARE(t.errorLogLines(u"frmmain.PlotObj  "_qs), 0);
        }
    }

    void border_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("border");
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("blank and 0") << " 0" << 0;
        QTest::newRow("a word") << "off" << 0;
        QTest::newRow("0.0") << "0.0" << 0;
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("2") << "2" << 1;
        QTest::newRow("empty") << "" << 1;
    }
    void border()
    {
        QFETCH(QString, field);
        QFETCH(int, border);
        for (const QString& kind : {u"oImage"_qs, u"oImgBut"_qs}) {
            Fixture t;
            QVERIFY(t.sizeArea());
            t.line(u"!POBJ "_qs + kind + u".p=0,100,10,10,off.gif,"_qs + field + u",on.gif"_qs);
            QCOMPARE(t.rec(1).control->border(), border);
            // The corner shows the picture only without a border.
            QCOMPARE(near(t.pixels(1).pixelColor(0, 0), kOff), border == 0);
            QVERIFY(near(t.pixels(1).pixelColor(40, 30), kOff));
        }
    }

    void creationFailuresAreLogged_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::newRow("missing file") << "none.gif";
        QTest::newRow("full name outside the program") << "C:\\pics\\a.bmp";
        QTest::newRow("up out of the media folder") << "..\\..\\outside.bmp";
        QTest::newRow("not a picture") << "notes.gif";
        QTest::newRow("damaged") << "damaged.jpg";
        QTest::newRow("blanks") << "   ";
    }
    void creationFailuresAreLogged()
    {
        QFETCH(QString, picture);
        Fixture t;
        QDir().mkpath(t.driveRoot() + u"pics"_qs);
        QFile real(t.driveRoot() + u"pics/a.bmp"_qs);
        QVERIFY(real.open(QIODevice::WriteOnly));
        real.write(encoded(solid(kRed), "BMP"));
        real.close();
        QFile outside(t.root() + u"/outside.bmp"_qs);
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.write(encoded(solid(kRed), "BMP"));
        outside.close();
        t.writeProgramFile(u"Media/notes.gif"_qs, "just some text\r\n");
        t.writeProgramFile(u"Media/damaged.jpg"_qs, encoded(solid(kRed), "JPG").left(100));
        const int logBefore = t.logLines().size();
        t.line(u"!POBJ oImage.pic=10,50,,,"_qs + picture + u",0"_qs);
        QCOMPARE(t.table().ObjCount, 1);
        const PlotObjRec& r = t.rec(1);
        QCOMPARE(r.kind, u"POBJ:OIMAGE"_qs);
        QCOMPARE(r.imageFile, picture);
        QCOMPARE(r.value, QVariant(u"0"_qs));
        // The steps after the failed load still ran.
        QCOMPARE(r.control->border(), 0);
        QCOMPARE(t.picture(1), placeholder());
        QCOMPARE(t.errorLogLines(u"frmmain.PlotObj  "_qs), 1);
        QCOMPARE(t.logLines().size(), logBefore);
        QVERIFY(!t.status().contains(u"Object Error"_qs));
        // The program goes on.
        t.line(u"!POBJ oImage.next=10,50,,,map.gif"_qs);
        QCOMPARE(t.table().ObjCount, 2);
        QCOMPARE(t.picture(2), quadrants());
    }

    void failureBeforeTheCountLeavesNothing()
    {
        for (const QString& kind : {u"oImage"_qs, u"oImgBut"_qs}) {
            Fixture t;
            const QString line = kind + u".p=10,50,x,,map.gif"_qs;
            t.line(u"!POBJ "_qs + line);
            QVERIFY2(t.status().contains(u"Object Error"_qs) && t.status().endsWith(line), qPrintable(t.status()));
            QCOMPARE(t.table().ObjCount, 0);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCOMPARE(t->objectHost().PicBack()->findChildren<QLabel*>().size(), 0);
            QCOMPARE(t.errorLogLines(u"frmmain.PlotObj  "_qs), 0);
        }
    }

    void naturalSize()
    {
        Fixture t;
        QVERIFY(t.sizeArea(true));
        t.line(u"!POBJ oImage.$map=0,100,50,100,map.gif"_qs);
        t.line(u"!POBJ oImage.$bare=60,100,30,30,map.gif,0"_qs);
        t.line(u"!POBJ oImage.$none=60,50,30,30"_qs);
        QLabel* w = t.image(1);
        QCOMPARE(w->size(), QSize(66, 66));
        QCOMPARE(t.image(2)->size(), QSize(64, 64));
        QCOMPARE(t.image(3)->size(), QSize(34, 34));
        QImage px = t.pixels(1);
        QVERIFY(near(px.pixelColor(5, 5), kRed));
        QVERIFY(near(px.pixelColor(60, 60), kYellow));
        // Layout passes size every object from its place: these keep their pictures' sizes.
        for (int pass = 0; pass < 2; ++pass) {
            t->mainWindow().resize(700 + 200 * pass, 600);
            t->mainWindow().formResize();
            QCoreApplication::processEvents();
            QCOMPARE(w->size(), QSize(66, 66));
            QCOMPARE(t.image(2)->size(), QSize(64, 64));
            QVERIFY(near(t.pixels(2).pixelColor(63, 0), kGreen));
        }
        // A MOVE gives it a new place and still the picture's size.
        t.line(u"!POBJ $map.MOVE=10,90,40,40"_qs);
        QCOMPARE(w->size(), QSize(66, 66));
        // An image without "$" stretches after the pass too.
        t.line(u"!POBJ oImage.map=0,100,50,50,map.gif"_qs);
        t->mainWindow().formResize();
        QCOMPARE(t.image(4)->size(), t->objectHost().PicBack()->size() / 2);
    }

    void imageButtonNaturalSizeFromTheLayout()
    {
        Fixture t;
        QVERIFY(t.sizeArea(true));
        t.line(u"!POBJ oImgBut.$pump=10,90,30,30,off.gif,0,on.gif"_qs);
        // Created stretched over its place; the layout pass then shows it at the picture's size.
        QCOMPARE(t.image(1)->size(), QSize(240, 180));
        t->mainWindow().formResize();
        QTRY_COMPARE(t.image(1)->size(), QSize(20, 20));
        t->mainWindow().formResize();
        QCoreApplication::processEvents();
        QCOMPARE(t.image(1)->size(), QSize(20, 20));
        QVERIFY(near(t.pixels(1).pixelColor(19, 19), kOff));
    }

    void imageSet()
    {
        Fixture t;
        t.line(u"!POBJ oImage.map=0,100,50,100"_qs);
        const int before = t.decodes();
        const PlotObjRec& r = t.rec(1);
        t.line(u"!POBJ map= map.gif "_qs);
        QCOMPARE(r.imageFile, u"map.gif"_qs);
        QCOMPARE(r.picturePath, t.media(u"map.gif"_qs));
        QCOMPARE(t.picture(1), quadrants());
        t.line(u"!POBJ map=map.gif"_qs);
        QCOMPARE(t.decodes(), before + 1);
        // Flipping between two files decodes each once.
        for (int i = 0; i < 6; ++i)
            t.line(i % 2 ? u"!POBJ map=map.gif"_qs : u"!POBJ map=off.gif"_qs);
        QCOMPARE(t.decodes(), before + 2);
        QCOMPARE(t.picture(1), quadrants());

        // A failed load: the report, the new name kept, the picture and its path as they were.
        t.line(u"!POBJ map=none.gif"_qs);
        QVERIFY2(t.status().contains(u"Object Error:"_qs) && t.status().endsWith(u"map=none.gif"_qs),
                 qPrintable(t.status()));
        QCOMPARE(r.imageFile, u"none.gif"_qs);
        QCOMPARE(r.picturePath, t.media(u"map.gif"_qs));
        QCOMPARE(t.picture(1), quadrants());
        // Once the file is there the same name loads.
        t.writeProgramFile(u"Media/none.gif"_qs, encoded(solid(kBlue), "PNG"));
        t.line(u"!POBJ map=none.gif"_qs);
        QCOMPARE(r.picturePath, t.media(u"none.gif"_qs));
        QCOMPARE(t.picture(1), solid(kBlue));
        // No name at all loads the media folder itself: a failure.
        t->mainWindow().setStatusText(QString());
        t.line(u"!POBJ map="_qs);
        QVERIFY(t.status().contains(u"Object Error:"_qs));
        QCOMPARE(t.picture(1), solid(kBlue));
        // A full path of this system names its own file.
        t.line(u"!POBJ map="_qs + t.programDir() + u"Media/map.gif"_qs);
        QCOMPARE(r.picturePath, t.programDir() + u"Media/map.gif"_qs);
        QCOMPARE(t.picture(1), quadrants());
    }

    void setInTheLoggingModeTriesAgainLater()
    {
        Fixture t;
        t.line(u"!POBJ oImgBut.p1=0,50,,,off.gif,,on.gif"_qs);
        t.line(u"!POBJ oImage.p2=20,50"_qs);
        // The button's SET turns the instruction to logging: the image's failure is only logged.
        t.line(u"!POBJ p*=none.gif"_qs);
        QVERIFY(!t.status().contains(u"Object Error"_qs));
        QCOMPARE(t.errorLogLines(u"frmmain.PlotObj  "_qs), 1);
        QCOMPARE(t.rec(2).imageFile, u"none.gif"_qs);
        QCOMPARE(t.rec(2).picturePath, QString());
        QCOMPARE(t.picture(2), placeholder());
        t.writeProgramFile(u"Media/none.gif"_qs, encoded(solid(kBlue), "PNG"));
        t.line(u"!POBJ p2=none.gif"_qs);
        QCOMPARE(t.picture(2), solid(kBlue));
    }

    void imagePositions_data()
    {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QList<float>>("positions");
        QTest::newRow("centre") << QPoint(200, 300) << QList<float>{25, 50, 50, 50};
        QTest::newRow("top left") << QPoint(1, 1) << QList<float>{0, 100, 0, 100};
        QTest::newRow("halves away from zero") << QPoint(100, 450) << QList<float>{13, 25, 25, 25};
        QTest::newRow("near the bottom right") << QPoint(396, 594) << QList<float>{50, 1, 99, 1};
    }
    void imagePositions()
    {
        QFETCH(QPoint, at);
        QFETCH(QList<float>, positions);
        Fixture t;
        QVERIFY(t.sizeArea(true));
        t.line(u"!POBJ oImage.map=0,100,50,100,map.gif"_qs);
        t.line(u"!POBJ oImage.other=60,100,10,10"_qs);
        PlotObjRec& r = t.rec(1);
        r.code = u"!A(ER)(ME)(me)(er)"_qs;
        t.table().ObjCurName = u"Before"_qs;
        t->rawdatain().setText(QString());
        QTest::mouseClick(t.image(1), Qt::LeftButton, Qt::ControlModifier, at);
        QCOMPARE((QList<float>{r.num1, r.num2, r.num3, r.num4}), positions);
        QCOMPARE(t.buffer(), u"!A\rmap(me)(er)\r\n"_qs);
        QCOMPARE(t.table().ObjCurName.toString(), u"map"_qs);
        // The other image keeps what it held.
        QCOMPARE(t.rec(2).num1, 0.f);
    }

    void imageDrag()
    {
        Fixture t;
        QVERIFY(t.sizeArea(true));
        t.line(u"!POBJ oImage.map=0,100,50,100,map.gif"_qs);
        PlotObjRec& r = t.rec(1);
        QLabel* w = t.image(1);
        MouseCount behind(t->objectHost().PicBack());
        t->rawdatain().setText(QString());
        // A move with no button records nothing.
        QTest::mouseMove(w, QPoint(100, 100));
        QCOMPARE(r.num1, 0.f);
        QTest::mousePress(w, Qt::LeftButton, {}, QPoint(200, 300));
        QTest::mouseMove(w, QPoint(300, 150));
        QCOMPARE((QList<float>{r.num1, r.num2, r.num3, r.num4}), (QList<float>{38, 75, 75, 75}));
        // Past the right and below the bottom edge: kept within the image while moving.
        QTest::mouseMove(w, QPoint(500, 660));
        QCOMPARE((QList<float>{r.num1, r.num2, r.num3, r.num4}), (QList<float>{63, -10, 100, 0}));
        QCOMPARE(t.buffer(), QString());
        QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(500, 660));
        QCOMPARE((QList<float>{r.num1, r.num2, r.num3, r.num4}), (QList<float>{63, -10, 125, -10}));
        QCOMPARE(t.buffer(), u"\r\n"_qs);
        QCOMPARE(behind.count, 0);
    }

    void imageOtherButtons()
    {
        Fixture t;
        QVERIFY(t.sizeArea(true));
        t.line(u"!POBJ oImage.map=0,100,50,100,map.gif"_qs);
        t.line(u"!POBJ oImage.other=60,100,10,10"_qs);
        t.rec(1).code = u"!A"_qs;
        int loads = 0;
        t->mainObjectHost().editor.Load_object = [&](int&) { ++loads; };
        t->rawdatain().setText(QString());
        const struct {
            Qt::MouseButton button;
            Qt::KeyboardModifiers keys;
            int current;
        } cases[] = {
            {Qt::RightButton, {}, 2},
            {Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, 2},
            {Qt::MiddleButton, Qt::ShiftModifier, 2},
            {Qt::RightButton, Qt::ShiftModifier, 1},
        };
        for (const auto& c : cases) {
            t.table().ObjCurrent = 2;
            QTest::mouseClick(t.image(1), c.button, c.keys, QPoint(200, 300));
            QCOMPARE(t.table().ObjCurrent, c.current);
        }
        QCOMPARE(loads, 1);
        QCOMPARE(t.rec(1).num1, 0.f);
        QCOMPARE(t.buffer(), QString());
    }

    void unlockedImagesOnlyDrag()
    {
        Fixture t;
        QVERIFY(t.sizeArea(true));
        t.line(u"!POBJ oImage.map=0,100,50,100,map.gif"_qs);
        t.line(u"!POBJ oImgBut.pump=60,90,10,10,off.gif,0,on.gif"_qs);
        t.rec(1).code = u"!A"_qs;
        t.line(u"!POBJ UNLOCK"_qs);
        t->rawdatain().setText(QString());
        for (int i : {1, 2})
            QTest::mouseClick(t.image(i), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(t.rec(1).num1, 0.f);
        QCOMPARE(t.rec(2).value, QVariant(u"0"_qs));
        QVERIFY(near(t.pixels(2).pixelColor(10, 10), kOff));
        QCOMPARE(t.buffer(), QString());
    }

    void imageButtonCreation_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shows");  // "off", "on", "placeholder"
        QTest::addColumn<int>("logged");
        QTest::newRow("state 0") << "off.gif,0,on.gif" << "0" << "off" << 0;
        QTest::newRow("state 1") << "off.gif,0,on.gif,1" << "1" << "on" << 0;
        QTest::newRow("1 after a blank") << "off.gif,0,on.gif, 1" << " 1" << "on" << 0;
        QTest::newRow("2 is state 0") << "off.gif,0,on.gif,2" << "2" << "off" << 0;
        QTest::newRow("a word is state 0") << "off.gif,0,on.gif,on" << "on" << "off" << 0;
        QTest::newRow("no first picture") << ",0,on.gif,1" << "1" << "placeholder" << 0;
        QTest::newRow("state 1 without its picture") << "off.gif,0,,1" << "1" << "placeholder" << 1;
        QTest::newRow("missing picture") << "gone.gif,0,on.gif" << "0" << "placeholder" << 1;
    }
    void imageButtonCreation()
    {
        QFETCH(QString, fields);
        QFETCH(QString, value);
        QFETCH(QString, shows);
        QFETCH(int, logged);
        Fixture t;
        QVERIFY(t.sizeArea());
        t.line(u"!POBJ oImgBut.pump=10,90,8,12,"_qs + fields);
        QCOMPARE(t.table().ObjCount, 1);
        const PlotObjRec& r = t.rec(1);
        QCOMPARE(r.kind, u"POBJ:OIMGBUT"_qs);
        QCOMPARE(t.image(1)->objectName(), u"ImgButObj1"_qs);
        QCOMPARE(r.value, QVariant(value));
        QCOMPARE(r.control->border(), 0);
        QCOMPARE(r.picturePath, QString());
        QCOMPARE(t.errorLogLines(u"frmmain.PlotObj  "_qs), logged);
        const QImage expected = shows == u"off"_qs ? solid(kOff) : shows == u"on"_qs ? solid(kOn) : placeholder();
        QCOMPARE(t.picture(1), expected);
        // Stretched over its place.
        QCOMPARE(t.image(1)->size(), QSize(64, 72));
        const QImage stretched = expected.scaled(64, 72, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QCOMPARE(t.pixels(1).convertToFormat(QImage::Format_RGB32), stretched);
    }

    void imageButtonReleases()
    {
        Fixture t;
        QVERIFY(t.sizeArea(true));
        t.line(u"!POBJ oImgBut.pump=10,90,8,12,off.gif,0,on.gif"_qs);
        PlotObjRec& r = t.rec(1);
        r.code = u"!P(ER)(ME)(me)"_qs;
        QLabel* w = t.image(1);
        t.table().ObjCurName = u"Before"_qs;
        const struct {
            QColor shows;
            int value;
        } steps[] = {{kOn, 1}, {kOff, 0}, {kOn, 1}};
        for (const auto& s : steps) {
            t->rawdatain().setText(QString());
            QTest::mouseClick(w, Qt::LeftButton, Qt::AltModifier, QPoint(32, 36));
            QVERIFY(near(t.pixels(1).pixelColor(32, 36), s.shows));
            QCOMPARE(r.value, QVariant(s.value));
            QCOMPARE(t.buffer(), u"!P\rpump(me)\r\n"_qs);
            QCOMPARE(t.table().ObjCurName.toString(), u"Before"_qs);
            // The position of the release over the button (not kept within 0 to 100).
            QCOMPARE((QList<float>{r.num1, r.num2, r.num3, r.num4}), (QList<float>{14, 84, 50, 50}));
        }
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(80, 0));
        QCOMPARE((QList<float>{r.num1, r.num2, r.num3, r.num4}), (QList<float>{20, 90, 125, 100}));
        QCOMPARE(r.picturePath, QString());
        QCOMPARE(t.errorLogLines(u"frmmain.imgbutobj_mouseup"_qs), 0);

        // A press alone, and the right button, do nothing; Shift with the right opens the editor.
        t->rawdatain().setText(QString());
        const QVariant value = r.value;
        t.line(u"!POBJ oImage.other=60,100,10,10"_qs);
        const int current = t.table().ObjCurrent;
        QTest::mousePress(w, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(r.value, value);
        QTest::mouseRelease(w, Qt::RightButton, {}, QPoint(5, 5));
        QTest::mouseClick(w, Qt::RightButton, {}, QPoint(5, 5));
        QCOMPARE(t.table().ObjCurrent, current);
        QTest::mouseClick(w, Qt::RightButton, Qt::ShiftModifier, QPoint(5, 5));
        QCOMPARE(t.table().ObjCurrent, 1);
        QCOMPARE(r.value, value);
        QCOMPARE(t.buffer(), QString());
    }

    void imageButtonReleaseFailures_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<bool>("fallback");
        QTest::addColumn<QString>("shows");  // "fallback", "none", "before"
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("logged");
        QTest::newRow("missing picture: the fall-back") << "off.gif,0,gone.gif" << true << "fallback" << 1 << 1;
        QTest::newRow("no fall-back either: as before") << "off.gif,0,gone.gif" << false << "before" << 1 << 2;
        QTest::newRow("empty name: no picture") << ",0,on.gif,1" << true << "none" << 0 << 1;
        QTest::newRow("a word reads 0: state 1") << "off.gif,0,on.gif,abc" << true << "on" << 1 << 0;
    }
    void imageButtonReleaseFailures()
    {
        QFETCH(QString, fields);
        QFETCH(bool, fallback);
        QFETCH(QString, shows);
        QFETCH(int, value);
        QFETCH(int, logged);
        Fixture t(fallback);
        QVERIFY(t.sizeArea(true));
        t.line(u"!POBJ oImgBut.pump=10,90,8,12,"_qs + fields);
        PlotObjRec& r = t.rec(1);
        r.code = u"!P"_qs;
        const QImage before = t.picture(1);
        t->rawdatain().setText(QString());
        QTest::mouseClick(t.image(1), Qt::LeftButton, {}, QPoint(32, 36));
        QCOMPARE(r.value, QVariant(value));
        QCOMPARE(t.errorLogLines(u"frmmain.imgbutobj_mouseup"_qs), logged);
        QCOMPARE(t.buffer(), u"!P\r\n"_qs);
        QCOMPARE(r.num3, 50.f);
        if (shows == u"fallback"_qs)
            QCOMPARE(t.picture(1), solid(kMagenta));
        else if (shows == u"none"_qs)
            QVERIFY(t.picture(1).isNull());
        else if (shows == u"on"_qs)
            QCOMPARE(t.picture(1), solid(kOn));
        else
            QCOMPARE(t.picture(1), before);
    }

    void imageButtonSet_data()
    {
        QTest::addColumn<QString>("values");
        QTest::addColumn<int>("value");
        QTest::newRow("1") << "1" << 1;
        QTest::newRow("1 after blanks") << "  1" << 1;
        QTest::newRow("0") << "0" << 0;
        QTest::newRow("2") << "2" << 0;
        QTest::newRow("a word") << "on" << 0;
    }
    void imageButtonSet()
    {
        QFETCH(QString, values);
        QFETCH(int, value);
        Fixture t;
        t.line(u"!POBJ oImgBut.pump=10,90,8,12,,0,on.gif"_qs);
        t.rec(1).code = u"!P"_qs;
        t.writeProgramFile(u"Media/first.gif"_qs, encoded(solid(kOff), "PNG"));
        t.rec(1).imageFile = u"first.gif"_qs;
        t->rawdatain().setText(QString());
        t.line(u"!POBJ pump="_qs + values);
        const PlotObjRec& r = t.rec(1);
        QCOMPARE(r.value, QVariant(value));
        QCOMPARE(t.picture(1), value ? solid(kOn) : solid(kOff));
        QCOMPARE(r.picturePath, t.media(value ? u"on.gif"_qs : u"first.gif"_qs));
        QCOMPARE(t.buffer(), QString());
        QCOMPARE(t.errorLogLines(u"frmmain.PlotObj  "_qs), 0);
    }

    void imageButtonSetFailuresAreLogged()
    {
        Fixture t;
        t.line(u"!POBJ oImgBut.b1=10,90,8,12,off.gif,0,gone.gif"_qs);
        t.line(u"!POBJ oImgBut.b2=30,90,8,12,off.gif,0"_qs);
        // Both are set; each missing picture is only logged; the path is kept all the same.
        t.line(u"!POBJ b*=1"_qs);
        QVERIFY(!t.status().contains(u"Object Error"_qs));
        QCOMPARE(t.errorLogLines(u"frmmain.PlotObj  "_qs), 2);
        QCOMPARE(t.rec(1).value, QVariant(1));
        QCOMPARE(t.rec(2).value, QVariant(1));
        QCOMPARE(t.picture(1), solid(kOff));
        QCOMPARE(t.rec(1).picturePath, t.media(u"gone.gif"_qs));
        t.line(u"!POBJ b1=0"_qs);
        QCOMPARE(t.rec(1).value, QVariant(0));
        QCOMPARE(t.errorLogLines(u"frmmain.PlotObj  "_qs), 2);
    }

    void clearEmptiesThePicture()
    {
        Fixture t;
        t.line(u"!POBJ oImage.map=0,100,50,100"_qs);
        t.line(u"!POBJ map=map.gif"_qs);
        QVERIFY(!t.picture(1).isNull());
        t.line(u"!POBJ map.CLEAR"_qs);
        QVERIFY(t.picture(1).isNull());
        QVERIFY(t.rec(1).picturePath.isEmpty());
        // The name goes with the picture: the same name brings it back.
        t.line(u"!POBJ map=map.gif"_qs);
        QVERIFY(!t.picture(1).isNull());
    }
};

QTEST_MAIN(TestImages)
#include "tst_images.moc"
