// Meter and gauge objects: creation and SET through real "!POBJ" lines, read back from the
// record and from the canvas's pixels (needle, alarm sectors, level marker, alarm marks), the
// alarm code in front of the receive buffer, the failures, and the redraws of MOVE, the layout
// and the main window's public calls.

#include "ObjectFixture.h"
#include "Pixels.h"
#include "app/MainWindow.h"
#include "core/RunError.h"
#include "macro/Expansion.h"
#include "objects/Dials.h"

#include <QApplication>
#include <QMouseEvent>
#include <QtTest>
#include <cmath>
#include <numbers>

using namespace tw;
using namespace tw::test;

namespace {

constexpr ColorRef kRed = 0x0000FF;
constexpr ColorRef kWhite = 0xFFFFFF;
constexpr ColorRef kBlack = 0;

// A program whose object area is 800 x 600 pixels on a scale of 100, with the aspect reference
// at 600 x 400, so a meter's dial is a circle: A = 400 / 600 x 1.5 = 1.
struct Dials : ObjectFixture {
    Dials()
    {
        app().mainWindow().resize(800, 600);
        sizeArea();
        app().objectHost().picAsp()->resize(600, 400);
    }
    int indexOf(const QString& name)
    {
        for (int i = 1; i <= table().ObjCount; ++i)
            if (table().record(i).name == name)
                return i;
        return 0;
    }
    PlotObjRec& rec(const QString& name) { return table().record(indexOf(name)); }
    PictureBox& pic(const QString& name) { return *rec(name).control->canvas(); }
    // Runs an object instruction without running what it queues.
    void run(const QString& data) { objects().PlotObj(data); }
    void clearBuffer() { app().rawdatain().setText(QString()); }
};

// The canvas colour at `deg` degrees and `radius` y units from a meter's pivot (50, 72), on a
// dial drawn with aspect 1.
qint64 dialPixel(const PictureBox& p, double deg, double radius)
{
    const double a = deg * std::numbers::pi / 180;
    const double r = radius * p.height() / 100.0;
    const double x = 0.5 * p.width() + r * std::cos(a);
    const double y = 0.72 * p.height() - r * std::sin(a);
    return p.pixel(int(std::floor(x)), int(std::floor(y)));
}

// The dome's blue: no red in it and not black.
bool isDome(qint64 c) { return c > 0 && (c & 0xFF) == 0 && ((c >> 16) & 0xFF) > 0; }

// The rows of a gauge's canvas whose pixel in the marker's column (x 72) is white.
QList<int> whiteRows(const PictureBox& p)
{
    QList<int> rows;
    const int x = int(0.72 * p.width());
    for (int y = 0; y < p.height(); ++y)
        if (p.pixel(x, y) == qint64(kWhite))
            rows << y;
    return rows;
}

}  // namespace

class TestMeters : public QObject {
    Q_OBJECT
private slots:
    void meterCreation()
    {
        Dials t;
        t.line(u"!POBJ oMeter.M1=10,90"_qs);
        QCOMPARE(t.table().ObjCount, 1);
        const PlotObjRec& r = t.rec(u"M1"_qs);
        QCOMPARE(r.kind, u"POBJ:OMETER"_qs);
        QCOMPARE(QRectF(r.leftPct, r.topPct, r.widthPct, r.heightPct), QRectF(10, 10, 20, 20));
        QCOMPARE(r.num1, 0.0f);
        QCOMPARE(r.num2, 100.0f);
        QCOMPARE(r.num4, 0.0f);
        QCOMPARE(r.num3, 100.0f);
        QCOMPARE(r.value, QVariant(u"0"_qs));
        QCOMPARE(t.table().ObjCurrent, -4);  // the editor's rebuild after a creation stands on "oTimers"
        QVERIFY2(!t.status().contains(u"Error"_qs), qPrintable(t.status()));
        PictureBox& p = t.pic(u"M1"_qs);
        QCOMPARE(p.size(), QSize(160, 120));
        // The needle lies along the left half of the pivot's row; no sector anywhere.
        QCOMPARE(dialPixel(p, 181, 25), qint64(kBlack));
        QVERIFY(isDome(dialPixel(p, 170, 25)));
        QCOMPARE(countPixels(p, QRect(0, 0, 160, 120), kRed), 0);
    }

    void needle_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("scale");
        QTest::addColumn<int>("start");  // the wedge's start in whole degrees
        QTest::newRow("75 on 0..100") << "75" << "0,100" << 43;
        QTest::newRow("50 on 0..100") << "50" << "0,100" << 90;
        QTest::newRow("25 on 0..100") << "25" << "0,100" << 135;
        QTest::newRow("above the scale") << "150" << "0,100" << 1;
        QTest::newRow("below the scale") << "-20" << "0,100" << 180;
        QTest::newRow("scale 50..150") << "100" << "50,150" << 90;
        QTest::newRow("reversed scale") << "75" << "100,0" << 135;
        QTest::newRow("a fraction") << "12.5V" << "0,50" << 135;
    }
    void needle()
    {
        QFETCH(QString, value);
        QFETCH(QString, scale);
        QFETCH(int, start);
        Dials t;
        t.line(u"!POBJ oMeter.M1=0,100,50,50,"_qs + scale);
        t.line(u"!POBJ M1.Set="_qs + value);
        PictureBox& p = t.pic(u"M1"_qs);
        for (double radius : {15.0, 25.0, 30.0})
            QVERIFY2(dialPixel(p, start + 1, radius) == qint64(kBlack), qPrintable(QString::number(radius)));
        QVERIFY(isDome(dialPixel(p, start - 6, 25)) || start - 6 < 0);
        if (start + 8 <= 180)
            QVERIFY(isDome(dialPixel(p, start + 8, 25)));
        QVERIFY2(!t.status().contains(u"Error"_qs), qPrintable(t.status()));
    }

    void sectors_data()
    {
        QTest::addColumn<QString>("limits");  // alarm min, alarm max
        QTest::addColumn<QList<int>>("red");  // angles inside a sector
        QTest::addColumn<QList<int>>("dome"); // angles outside
        QTest::newRow("upper at 80") << ",80" << QList<int>{3, 17, 32} << QList<int>{38, 90, 150};
        QTest::newRow("lower at 20") << "20," << QList<int>{146, 160, 178} << QList<int>{30, 90, 140};
        QTest::newRow("both") << "20,80" << QList<int>{17, 160} << QList<int>{90};
        QTest::newRow("at the scale's ends") << "0,100" << QList<int>{} << QList<int>{10, 90, 170};
    }
    void sectors()
    {
        QFETCH(QString, limits);
        QFETCH(QList<int>, red);
        QFETCH(QList<int>, dome);
        Dials t;
        t.line(u"!POBJ oMeter.M1=0,100,50,50,0,100,"_qs + limits);
        t.line(u"!POBJ M1.Set=50"_qs);
        PictureBox& p = t.pic(u"M1"_qs);
        for (int deg : red) {
            QCOMPARE(dialPixel(p, deg, 10), qint64(kRed));
            // The sector's radius is 15: beyond it the dome shows.
            QVERIFY(isDome(dialPixel(p, deg, 19)));
        }
        for (int deg : dome)
            QVERIFY2(isDome(dialPixel(p, deg, 10)), qPrintable(QString::number(deg)));
    }

    void alarmCode()
    {
        Dials t;
        t.line(u"!POBJ oMeter.M1=10,90,20,20,0,100,,80"_qs);
        t.line(u"!POBJ M1.C=!A(ER)!B (ME)"_qs);
        t.clearBuffer();
        t.run(u"M1=85"_qs);
        const QString once = u"!A\r!B M1\r\n"_qs;
        QCOMPARE(t.buffer(), once);
        // Every redraw beyond the limit queues it again.
        t.run(u"M1.M=5,90,30,30"_qs);
        QCOMPARE(t.buffer(), once + once);
        t.app().objectHost().formResize();
        QCOMPARE(t.buffer(), once + once + once);
        // Inside the limits nothing is queued; at the upper limit neither.
        t.clearBuffer();
        t.run(u"M1=80"_qs);
        t.run(u"M1=-5"_qs);
        QCOMPARE(t.buffer(), QString());
    }

    void alarmTests_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("limits");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("queued");
        QTest::newRow("meter above alarm max") << "oMeter" << ",80" << "81" << 1;
        QTest::newRow("meter below alarm min") << "oMeter" << "20," << "10" << 1;
        QTest::newRow("meter below the scale, alarm min at the scale's min") << "oMeter" << "0,80" << "-5" << 0;
        QTest::newRow("meter above the scale, alarm max at the max") << "oMeter" << "20,100" << "500" << 0;
        QTest::newRow("meter text value read as its leading number") << "oMeter" << ",80" << "90abc" << 1;
        QTest::newRow("gauge below the scale, alarm min at the scale's min") << "oGauge" << "0,80" << "-5" << 1;
        QTest::newRow("gauge both sides beyond: once") << "oGauge" << "20,80" << "90" << 1;
        QTest::newRow("gauge limits at the ends") << "oGauge" << "0,100" << "150" << 0;
        QTest::newRow("gauge inside") << "oGauge" << "20,80" << "50" << 0;
    }
    void alarmTests()
    {
        QFETCH(QString, kind);
        QFETCH(QString, limits);
        QFETCH(QString, value);
        QFETCH(int, queued);
        Dials t;
        t.line(u"!POBJ "_qs + kind + u".D=10,90,20,30,0,100,"_qs + limits);
        t.line(u"!POBJ D.C=!X"_qs);
        t.clearBuffer();
        t.run(u"D.Set="_qs + value);
        QCOMPARE(t.buffer(), u"!X\r\n"_qs.repeated(queued));
    }

    void emptyCodeQueuesAnEmptyLine()
    {
        Dials t;
        t.line(u"!POBJ oGauge.G=10,90,8,30,0,100,0,80"_qs);
        t.clearBuffer();
        t.run(u"G=90"_qs);
        QCOMPARE(t.buffer(), u"\r\n"_qs);
    }

    void setFields_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QList<float>>("limits");  // num1 .. num4
        QTest::addColumn<bool>("fails");
        const QList<float> start{0, 100, 100, 0};
        QTest::newRow("value with a unit") << "M1.Set=12.50V" << QVariant(u"12.5"_qs) << start << false;
        QTest::newRow("no number") << "M1.Set=abc" << QVariant(u"0"_qs) << start << false;
        QTest::newRow("value with a blank inside") << "M1=1 5" << QVariant(u"15"_qs) << start << false;
        QTest::newRow("scale min only") << "M1.Set=,5" << QVariant(u"0"_qs) << QList<float>{5, 100, 100, 0} << false;
        QTest::newRow("all five") << "M1.Set=7,1,9,2,8" << QVariant(u"7"_qs) << QList<float>{1, 9, 8, 2} << false;
        QTest::newRow("fractions kept") << "M1.Set=,0.5,99.5" << QVariant(u"0"_qs) << QList<float>{0.5f, 99.5f, 100, 0} << false;
        QTest::newRow("scale min no number") << "M1.Set=,x" << QVariant(u"0"_qs) << start << true;
        QTest::newRow("failure after the value") << "M1.Set=30,,,x" << QVariant(u"30"_qs) << start << true;
        QTest::newRow("too big for single") << "M1.Set=,,1e39" << QVariant(u"0"_qs) << start << true;
    }
    void setFields()
    {
        QFETCH(QString, line);
        QFETCH(QVariant, value);
        QFETCH(QList<float>, limits);
        QFETCH(bool, fails);
        Dials t;
        t.line(u"!POBJ oMeter.M1=10,90"_qs);
        t.line(u"!POBJ "_qs + line);
        const PlotObjRec& r = t.rec(u"M1"_qs);
        QCOMPARE(r.value, value);
        QCOMPARE((QList<float>{r.num1, r.num2, r.num3, r.num4}), limits);
        QCOMPARE(t.status().endsWith(u"Object Error:  "_qs + line), fails);
    }

    // A value with a blank inside is its number, also where a line reads it back.
    void valueWithABlankInside()
    {
        Dials t;
        t.line(u"!POBJ oMeter.M1=10,90"_qs);
        t.line(u"!POBJ M1=1 5"_qs);
        QCOMPARE(replacedata(t.app(), u"m=[M1]"_qs, 0), u"m=15"_qs);
    }

    void creationFailures_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("entered");
        // Scale min = max: the redraw fails after the face, the object stays, not current.
        QTest::newRow("meter, empty scale") << "oMeter.M2=10,90,20,20,5,5" << true;
        QTest::newRow("gauge, empty scale") << "oGauge.M2=10,90,8,30,5,5" << true;
        // A field that is no number ends the creation before anything is entered.
        QTest::newRow("meter, alarm min no number") << "oMeter.M2=10,90,20,20,0,100,x" << false;
        QTest::newRow("gauge, scale max no number") << "oGauge.M2=10,90,8,30,0,1x" << false;
    }
    void creationFailures()
    {
        QFETCH(QString, line);
        QFETCH(bool, entered);
        Dials t;
        t.line(u"!POBJ oButton.B=1,1"_qs);
        t.table().ObjCurrent = 1;
        t.line(u"!POBJ "_qs + line);
        QVERIFY2(t.status().endsWith(u"Object Error:  "_qs + line), qPrintable(t.status()));
        QCOMPARE(t.table().ObjCount, entered ? 2 : 1);
        QCOMPARE(t.table().ObjCurrent, 1);  // a failed creation leaves the current object as it was
        if (entered)
            QCOMPARE(t.table().record(2).name, u"M2"_qs);
    }

    void meterWithEmptyScaleShowsOnlyItsFace()
    {
        Dials t;
        t.line(u"!POBJ oMeter.M2=0,100,50,50,5,5"_qs);
        PictureBox& p = t.pic(u"M2"_qs);
        QVERIFY(isDome(dialPixel(p, 181, 25)));
        QVERIFY(isDome(dialPixel(p, 90, 25)));
        QCOMPARE(countPixels(p, QRect(0, 0, p.width(), p.height()), kBlack), 0);
    }

    void meterValueTextNoNumber()
    {
        // The alarm test reads it as 0 and queues; the needle arithmetic then fails.
        Dials t;
        t.line(u"!POBJ oMeter.M1=0,100,50,50,0,100,20"_qs);
        t.line(u"!POBJ M1.C=!Y"_qs);
        t.clearBuffer();
        t.rec(u"M1"_qs).value = u"volts"_qs;
        t.table().ObjCurrent = 1;
        QVERIFY_THROWS_EXCEPTION(RunError, Vlm_Meter_update(t.objects()));
        QCOMPARE(t.buffer(), u"!Y\r\n"_qs);
        PictureBox& p = t.pic(u"M1"_qs);
        QCOMPARE(dialPixel(p, 160, 10), qint64(kRed));  // the sector was drawn
        QVERIFY(isDome(dialPixel(p, 181, 25)));           // no needle
    }

    void gaugeMarker_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<double>("y");
        QTest::newRow("new gauge") << "" << 90.0;
        QTest::newRow("25") << "25" << 70.0;
        QTest::newRow("50") << "50" << 50.0;
        QTest::newRow("above the scale") << "150" << 10.0;
        QTest::newRow("below the scale") << "-20" << 90.0;
    }
    void gaugeMarker()
    {
        QFETCH(QString, value);
        QFETCH(double, y);
        Dials t;
        t.line(u"!POBJ oGauge.G1=50,90,20,50"_qs);
        if (!value.isEmpty())
            t.line(u"!POBJ G1.Set="_qs + value);
        PictureBox& p = t.pic(u"G1"_qs);
        QCOMPARE(p.size(), QSize(160, 300));
        const QList<int> rows = whiteRows(p);
        // A line 4 pixels wide centred on the level.
        QVERIFY2(rows.size() >= 3 && rows.size() <= 5, qPrintable(QString::number(rows.size())));
        const double centre = (rows.first() + rows.last()) / 2.0;
        QVERIFY2(std::abs(centre - y * 3) <= 1.5, qPrintable(QString::number(centre)));
    }

    void gaugeDefaults()
    {
        Dials t;
        t.line(u"!POBJ oGauge.G1=50,90"_qs);
        const PlotObjRec& r = t.rec(u"G1"_qs);
        QCOMPARE(r.kind, u"POBJ:OGAUGE"_qs);
        QCOMPARE(QRectF(r.leftPct, r.topPct, r.widthPct, r.heightPct), QRectF(50, 10, 8, 30));
        QCOMPARE(r.value, QVariant(u"0"_qs));
        PictureBox& p = t.pic(u"G1"_qs);
        // Eleven black ticks in the tick column, no alarm mark.
        int ticks = 0;
        const int x = int(0.7 * p.width());
        for (int y = 0; y < p.height(); ++y)
            ticks += p.pixel(x, y) == qint64(kBlack) && p.pixel(x, y - 1) != qint64(kBlack);
        QCOMPARE(ticks, 10);  // the bottom tick is under the marker
        QCOMPARE(countPixels(p, QRect(0, 0, p.width(), p.height()), 12), 0);
    }

    void gaugeAlarmMarks_data()
    {
        QTest::addColumn<QString>("limits");
        QTest::addColumn<double>("from");  // the mark's ends, in y units
        QTest::addColumn<double>("to");
        QTest::newRow("alarm max 80") << "0,80" << 10.0 << 26.0;
        QTest::newRow("alarm min 25") << "25,100" << 70.0 << 90.0;
        QTest::newRow("none") << "0,100" << 0.0 << 0.0;
    }
    void gaugeAlarmMarks()
    {
        QFETCH(QString, limits);
        QFETCH(double, from);
        QFETCH(double, to);
        Dials t;
        t.line(u"!POBJ oGauge.G1=50,90,20,50,0,100,"_qs + limits);
        t.line(u"!POBJ G1.Set=50"_qs);  // the marker clear of the marks
        PictureBox& p = t.pic(u"G1"_qs);
        // The mark: a one-pixel line at x 60 in the near-black colour number 12.
        QList<int> rows;
        for (int y = 0; y < p.height(); ++y)
            if (countPixels(p, QRect(int(0.6 * p.width()) - 1, y, 3, 1), 12) > 0)
                rows << y;
        if (from == to) {
            QVERIFY(rows.isEmpty());
            return;
        }
        QVERIFY(!rows.isEmpty());
        QVERIFY2(std::abs(rows.first() - from * 3) <= 1.5 && std::abs(rows.last() - to * 3) <= 1.5,
                 qPrintable(u"%1..%2"_qs.arg(rows.first()).arg(rows.last())));
    }

    void gaugeWithEmptyScale()
    {
        Dials t;
        t.line(u"!POBJ oGauge.G2=50,90,20,50,5,5"_qs);
        QVERIFY(t.status().endsWith(u"Object Error:  oGauge.G2=50,90,20,50,5,5"_qs));
        PictureBox& p = t.pic(u"G2"_qs);
        QVERIFY(whiteRows(p).isEmpty());
        // The ticks and the labels are there.
        QVERIFY(countPixels(p, QRect(int(0.6 * p.width()), 0, int(0.2 * p.width()), p.height()), kBlack) > 100);
    }

    void labelFonts()
    {
        Dials t;
        QCOMPARE(t.app().mainWindow().widthTwips(), 12000.0);
        t.line(u"!POBJ oMeter.M1=10,90,20,20"_qs);
        t.line(u"!POBJ oGauge.G1=10,90,8,30"_qs);
        QCOMPARE(t.pic(u"M1"_qs).fontSize(), 9.6);
        QCOMPARE(t.pic(u"M1"_qs).fontName(), u"arial"_qs);
        QCOMPARE(t.pic(u"G1"_qs).fontSize(), 8.96);
        // Bold and italic stay as FONT left them; name and size last until the next redraw.
        t.line(u"!POBJ M1.F=Courier New,20,1,1"_qs);
        t.line(u"!POBJ M1.Set=3"_qs);
        PictureBox& p = t.pic(u"M1"_qs);
        QCOMPARE(p.fontName(), u"arial"_qs);
        QCOMPARE(p.fontSize(), 9.6);
        QVERIFY(p.fontBold() && p.fontItalic());
    }

    void publicRedraws()
    {
        Dials t;
        t.line(u"!POBJ oMeter.M1=0,100,50,50"_qs);
        t.line(u"!POBJ oGauge.G1=50,90,20,50"_qs);
        // No kind test: the gauge's record drawn as a meter.
        t.rec(u"G1"_qs).value = 50.0;  // the editor stores a number
        t.table().ObjCurrent = 2;
        Vlm_Meter_update(t.objects());
        QCOMPARE(dialPixel(t.pic(u"G1"_qs), 91, 25), qint64(kBlack));
        t.rec(u"M1"_qs).value = 25.0;
        t.table().ObjCurrent = 1;
        Vlm_Gauge_update(t.objects());
        QCOMPARE(whiteRows(t.pic(u"M1"_qs)).isEmpty(), false);
        for (int index : {-4, -1, 513}) {
            t.table().ObjCurrent = index;
            QVERIFY_THROWS_EXCEPTION(RunError, Vlm_Meter_update(t.objects()));
            QVERIFY_THROWS_EXCEPTION(RunError, Vlm_Gauge_update(t.objects()));
        }
        try {
            t.table().ObjCurrent = 600;
            Vlm_Gauge_update(t.objects());
        } catch (const RunError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), u"Subscript out of range"_qs);
        }
        // A record without a picture fails, it does not crash.
        t.table().ObjCurrent = 0;
        QVERIFY_THROWS_EXCEPTION(RunError, Vlm_Meter_update(t.objects()));
        QVERIFY_THROWS_EXCEPTION(RunError, Vlm_Gauge_update(t.objects()));
    }

    void releaseIsTheEditGestureOnly()
    {
        Dials t;
        t.line(u"!POBJ oMeter.M1=0,100,20,20"_qs);
        t.line(u"!POBJ oGauge.G1=50,90"_qs);
        t.line(u"!POBJ M1.C=!Z"_qs);
        t.line(u"!POBJ G1.C=!Z"_qs);
        t.clearBuffer();
        const auto release = [&](const QString& name, Qt::MouseButton button, Qt::KeyboardModifiers keys) {
            QWidget* w = t.rec(name).widget();
            QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), button, button, keys);
            QApplication::sendEvent(w, &press);
            QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), button, Qt::NoButton, keys);
            QApplication::sendEvent(w, &up);
        };
        t.table().ObjCurrent = 2;
        release(u"M1"_qs, Qt::LeftButton, Qt::NoModifier);
        release(u"M1"_qs, Qt::RightButton, Qt::NoModifier);
        QCOMPARE(t.table().ObjCurrent, 2);
        release(u"M1"_qs, Qt::RightButton, Qt::ShiftModifier);
        QCOMPARE(t.table().ObjCurrent, 1);
        release(u"G1"_qs, Qt::RightButton, Qt::ShiftModifier);
        QCOMPARE(t.table().ObjCurrent, 2);
        // A dial has no action: nothing is queued, the value stays.
        QCOMPARE(t.buffer(), QString());
        QCOMPARE(t.rec(u"M1"_qs).value, QVariant(u"0"_qs));
    }

    void faceKeptAtTheCanvasSize()
    {
        // A redraw after a resize shows the face at the new size: the pivot's dome around it.
        Dials t;
        t.line(u"!POBJ oMeter.M1=0,100,50,50"_qs);
        t.line(u"!POBJ M1.M=0,100,25,25"_qs);
        PictureBox& p = t.pic(u"M1"_qs);
        QCOMPARE(p.size(), QSize(200, 150));
        QVERIFY(isDome(dialPixel(p, 90, 25)));
        QCOMPARE(dialPixel(p, 181, 25), qint64(kBlack));
    }
};

QTEST_MAIN(TestMeters)
#include "tst_meters.moc"
