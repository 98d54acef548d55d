// The mouse on an object plot, by real mouse events on its picture: the zoom dragged with Shift
// (limits into the record, the grid queued, the cross pointer), the cursor read-outs in the
// object's limits, the click point, the click code and the edit gesture.

#include "ObjectFixture.h"
#include "core/ProgramState.h"
#include "core/Shell.h"
#include "drawing/Drawing.h"
#include "plot/Plot.h"
#include "ui/LogWindow.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QtTest>

using namespace tw;
using namespace tw::test;

namespace {

constexpr float kAuto = -123456.0f;

struct Fixture : ObjectFixture {
    bool shown = false;
    Fixture()
    {
        shown = sizeArea(true);
        check(u"mnuErrT"_qs);
    }
    PlotObjRec& rec(int i) { return table().record(i); }
    // Object plot `i`'s picture, scaled one unit a pixel from the top left, so that a pixel
    // position is the position the handlers get.
    PictureBox& pic(int i)
    {
        PictureBox& p = *rec(i).control->canvas();
        p.setScale(0, 0, p.width(), p.height());
        return p;
    }
    void clearBuffer() { app().rawdatain().clear(); }
    QString panel(int n) { return app().shell().statusPanelText(n); }
};

void send(QWidget& w, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, Qt::KeyboardModifiers mods,
          QPoint at)
{
    QMouseEvent e(type, QPointF(at), w.mapToGlobal(QPointF(at)), button, held, mods);
    QApplication::sendEvent(&w, &e);
}
void press(QWidget& w, Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint at)
{
    send(w, QEvent::MouseButtonPress, b, b, m, at);
}
void release(QWidget& w, Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint at)
{
    send(w, QEvent::MouseButtonRelease, b, Qt::NoButton, m, at);
}
void move(QWidget& w, Qt::MouseButtons held, QPoint at) { send(w, QEvent::MouseMove, Qt::NoButton, held, {}, at); }

bool crossPointer()
{
    const QCursor* c = QGuiApplication::overrideCursor();
    return c && c->shape() == Qt::CrossCursor;
}

}  // namespace

class TestPlotMouse : public QObject {
    Q_OBJECT
private slots:
    void shiftDragZooms_data()
    {
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::addColumn<Qt::KeyboardModifiers>("releaseMods");
        QTest::addColumn<bool>("zooms");
        const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
        QTest::newRow("down and right") << QPoint(10, 40) << QPoint(30, 20) << shift << true;
        QTest::newRow("up and left") << QPoint(30, 20) << QPoint(10, 40) << shift << true;
        QTest::newRow("corners crossed") << QPoint(30, 40) << QPoint(10, 20) << shift << true;
        QTest::newRow("release on the anchor's X") << QPoint(10, 40) << QPoint(10, 20) << shift << false;
        QTest::newRow("release on the anchor's Y") << QPoint(10, 40) << QPoint(30, 40) << shift << false;
        QTest::newRow("release without Shift") << QPoint(10, 40) << QPoint(30, 20) << Qt::KeyboardModifiers() << false;
        QTest::newRow("Shift with Ctrl is no Shift") << QPoint(10, 40) << QPoint(30, 20)
                                                     << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier)
                                                     << false;
    }
    void shiftDragZooms()
    {
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        QFETCH(Qt::KeyboardModifiers, releaseMods);
        QFETCH(bool, zooms);
        Fixture t;
        QVERIFY(t.shown);
        t.line(u"!POBJ oPlot.P1=0,100,40,30,0,100"_qs);
        PictureBox& p = t.pic(1);
        t.clearBuffer();
        press(p, Qt::LeftButton, Qt::ShiftModifier, from);
        QVERIFY(crossPointer());
        release(p, Qt::LeftButton, releaseMods, to);
        QVERIFY(!crossPointer());
        const PlotObjRec& r = t.rec(1);
        if (zooms) {
            QCOMPARE(r.num1, 10.0f);
            QCOMPARE(r.num3, 30.0f);
            QCOMPARE(r.num2, 60.0f);
            QCOMPARE(r.num4, 80.0f);
            QCOMPARE(t.buffer().trimmed(), u"!POBJ P1.GRID"_qs);
        } else {
            QCOMPARE(r.num1, kAuto);
            QCOMPARE(r.num3, kAuto);
            QCOMPARE(r.num2, 0.0f);
            QCOMPARE(r.num4, 100.0f);
            QVERIFY(!t.buffer().contains(u"GRID"_qs));
        }
    }

    void zoomNeedsThisPlotsAnchor()
    {
        Fixture t;
        QVERIFY(t.shown);
        t.line(u"!POBJ oPlot.P1=0,100,40,30,0,100"_qs);
        t.line(u"!POBJ oPlot.P2=50,100,40,30,0,100"_qs);
        PictureBox& p1 = t.pic(1);
        PictureBox& p2 = t.pic(2);
        t.clearBuffer();
        // An anchor left by the other plot, then one left by a plot page.
        press(p2, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 40));
        release(p1, Qt::LeftButton, Qt::ShiftModifier, QPoint(30, 20));
        QCOMPARE(t.rec(1).num1, kAuto);
        t.app().plot().pageMouseDown(0, 1, 1, 10, 40);
        release(p1, Qt::LeftButton, Qt::ShiftModifier, QPoint(30, 20));
        QCOMPARE(t.rec(1).num1, kAuto);
        QVERIFY(!t.buffer().contains(u"GRID"_qs));
        QVERIFY(!crossPointer());
        // The zoomed limits are the grid's: the queued line draws it in them.
        press(p1, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 40));
        release(p1, Qt::LeftButton, Qt::ShiftModifier, QPoint(30, 20));
        QCOMPARE(t.rec(1).num1, 10.0f);
        t.drain();
        QCOMPARE(t.errorLogLines(u"frmmain.PlotObj  "_qs), 0);
        QCOMPARE(t.rec(1).num3, 30.0f);
    }

    // A plot the user named beyond ASCII: the zoom's line is the program's own and draws the
    // grid; the board's line of the same text is refused by the trap.
    void zoomOnAPlotNamedBeyondAscii()
    {
        Fixture t;
        QVERIFY(t.shown);
        const QString name = u"Gr\u00f6\u00dfe"_qs;
        t.line(u"!ERRT OFF"_qs);
        t.line(u"!POBJ oPlot."_qs + name + u"=0,100,40,30,0,100"_qs);
        t.line(u"!ERRT ON"_qs);
        QCOMPARE(t.rec(1).name, name);
        t.app().logWindow().chkPOBJ->setChecked(true);
        PictureBox& p = t.pic(1);
        t.clearBuffer();
        press(p, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 40));
        release(p, Qt::LeftButton, Qt::ShiftModifier, QPoint(30, 20));
        t.drain();
        // The object line's trace, as the instruction reached the plot.
        QCOMPARE(t.logLines(), QStringList{u"!POBJ  "_qs + name + u".GRID"_qs});
        const QString grid = u"!POBJ "_qs + name + u".GRID"_qs;
        t.line(grid);
        QCOMPARE(t.logLines().size(), 2);
        QVERIFY(t.logLines().last().startsWith(u"Bad Data in : "_qs + grid));
    }

    void readOutInTheObjectsLimits()
    {
        Fixture t;
        QVERIFY(t.shown);
        Plot& plot = t.app().plot();
        plot.scale.AnalogMin = 0;
        plot.scale.AnalogMax = 100;
        t.line(u"!POBJ oPlot.P1=0,100,40,30,,,0,50"_qs);  // automatic Y, X 0 to 50
        PictureBox& p = t.pic(1);
        move(p, Qt::NoButton, QPoint(20, 25));
        const CursorReadOut& r = plot.readOut.values();
        QCOMPARE(r.txtPlotVal, u"75.0"_qs);
        QCOMPARE(r.txtYR, u"75"_qs);
        QCOMPARE(r.txtYA, u"75"_qs);
        QCOMPARE(r.txtXR, u"20"_qs);
        QCOMPARE(r.txtXA, u"40"_qs);
        QCOMPARE(r.txtPlotTime, u"20.00"_qs);
        // A move without the left button held leaves the click point.
        QCOMPARE(t.app().state().lastClickX, 255.0);

        // An empty X range: the area X keeps its text, no error-log line; the others go on.
        t.rec(1).num1 = t.rec(1).num3 = 5;
        move(p, Qt::NoButton, QPoint(30, 40));
        QCOMPARE(r.txtXA, u"40"_qs);
        QCOMPARE(r.txtXR, u"30"_qs);
        QCOMPARE(r.txtYA, u"60"_qs);
        QCOMPARE(t.errorLogLines(u"frmmain.picObj_moouseMove"_qs), 0);

        // With the left button alone held the position becomes the click point.
        move(p, Qt::LeftButton, QPoint(12, 34));
        QCOMPARE(t.app().state().lastClickX, 12.0);
        QCOMPARE(t.app().state().lastClickY, 34.0);
        QCOMPARE(t.panel(8), u"X"_qs);
    }

    // Each read-out box in its own form: X in plot units, and X and Y in full-area units (area
    // mode 1), as the position came, in single precision (7 digits: the double digits of a
    // single-precision number past them are noise); the value, the graduated area units and
    // the offsets and percentages worked out from them in the general form (15 digits). The
    // object's limits are X 0 to 60 and Y 0 to 100; seven pixels make a unit of the picture.
    void readOutForms_data()
    {
        QTest::addColumn<int>("areaMode");
        QTest::addColumn<QPoint>("at");
        // txtXR|txtYR|txtXA|txtYA|txtXO|txtYO|txtXP|txtYP
        QTest::addColumn<QString>("texts");
        QTest::newRow("graduated area") << 0 << QPoint(172, 75)
                                        << "24.57143|89.2857141494751|40.9523804982503|89.2857141494751|"
                                           "30.9523804982503|69.2857141494751|29.1428565979004|86.6071426868439";
        QTest::newRow("full area") << 1 << QPoint(100, 50)
                                   << "14.28571|92.8571429252625|79.6875|184.1667|69.6875|164.16667175293|8.5714282989502|"
                                      "91.0714286565781";
        QTest::newRow("whole numbers") << 0 << QPoint(35, 140) << "5|80|8.33333333333333|80|-1.66666666666667|60|-10|75";
    }
    void readOutForms()
    {
        QFETCH(int, areaMode);
        QFETCH(QPoint, at);
        QFETCH(QString, texts);
        Fixture t;
        QVERIFY(t.shown);
        Plot& plot = t.app().plot();
        plot.scale.AnalogMin = 0;
        plot.scale.AnalogMax = 100;
        plot.PlotAreaMode = areaMode;
        DrawWindow& w = t->drawing().window;
        w.SETX = 10.0;
        w.SETY = 20.0;
        w.ENDX = 60.0;
        w.ENDY = 100.0;
        t.line(u"!POBJ oPlot.P1=0,100,40,30,0,100,0,60"_qs);
        PictureBox& p = *t.rec(1).control->canvas();
        QCOMPARE(p.size(), QSize(320, 180));
        p.setScale(0, 0, 320 / 7.0, 180 / 7.0);
        move(p, Qt::NoButton, at);
        const CursorReadOut& r = plot.readOut.values();
        QCOMPARE(QStringList({r.txtXR, r.txtYR, r.txtXA, r.txtYA, r.txtXO, r.txtYO, r.txtXP, r.txtYP}).join(u'|'), texts);
        QCOMPARE(t.errorLogLines(u"frmmain.picObj_moouseMove"_qs), 0);
    }

    void clickRunsTheCode()
    {
        Fixture t;
        QVERIFY(t.shown);
        t.line(u"!POBJ oButton.B=1,1"_qs);
        t.line(u"!POBJ oPlot.P1=0,100,40,30,0,100"_qs);
        t.line(u"!POBJ P1.C=!A (ME)(ER)!B (me)"_qs);
        PictureBox& p = t.pic(2);
        t.clearBuffer();
        t.table().ObjCurName = u"other"_qs;
        press(p, Qt::LeftButton, {}, QPoint(15, 25));
        QCOMPARE(t.app().state().lastClickX, 15.0);
        QCOMPARE(t.app().state().lastClickY, 25.0);
        QCOMPARE(t.panel(8), u"X"_qs);
        QCOMPARE(t.panel(9), u"Y"_qs);
        QVERIFY(t.buffer().isEmpty());
        release(p, Qt::LeftButton, {}, QPoint(16, 26));
        QCOMPARE(t.table().ObjCurName, u"P1"_qs);
        QVERIFY2(t.buffer().startsWith(u"!A P1\r!B (me)"_qs), qPrintable(t.buffer()));
        // A release off the picture is no click; a right click runs nothing.
        t.clearBuffer();
        press(p, Qt::LeftButton, {}, QPoint(15, 25));
        release(p, Qt::LeftButton, {}, QPoint(-20, 25));
        press(p, Qt::RightButton, {}, QPoint(15, 25));
        release(p, Qt::RightButton, {}, QPoint(15, 25));
        QVERIFY(t.buffer().isEmpty());
    }

    void rightButtonPresses_data()
    {
        QTest::addColumn<Qt::KeyboardModifiers>("mods");
        QTest::addColumn<bool>("edits");
        QTest::newRow("alone: nothing") << Qt::KeyboardModifiers() << false;
        QTest::newRow("with Shift: the edit gesture and the click point")
            << Qt::KeyboardModifiers(Qt::ShiftModifier) << true;
    }
    void rightButtonPresses()
    {
        QFETCH(Qt::KeyboardModifiers, mods);
        QFETCH(bool, edits);
        Fixture t;
        QVERIFY(t.shown);
        t.line(u"!POBJ oButton.B=1,1"_qs);
        t.line(u"!POBJ oPlot.P1=0,100,40,30,0,100"_qs);
        PictureBox& p = t.pic(2);
        t.table().ObjCurrent = 1;
        press(p, Qt::RightButton, mods, QPoint(15, 25));
        QCOMPARE(t.table().ObjCurrent, edits ? 2 : 1);
        QCOMPARE(t.app().state().lastClickX, edits ? 15.0 : 255.0);
        // The release does the gesture again.
        t.table().ObjCurrent = 1;
        release(p, Qt::RightButton, mods, QPoint(15, 25));
        QCOMPARE(t.table().ObjCurrent, edits ? 2 : 1);
    }
};

QTEST_MAIN(TestPlotMouse)
#include "tst_plotmouse.moc"
