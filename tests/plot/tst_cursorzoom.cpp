/*
 * Drives the two plot pages with synthetic mouse events and checks what the pointer leaves behind:
 * read-out texts, the click point, status panels, the zoomed limits, the pointer shape and the
 * error log. Fixture gives both pages a simple scale and turns scale coordinates into pixel
 * events, so a test presses, moves and releases in plot units. A drag needs that order, because
 * the release works from the point the press recorded. Page 0 zooms on a plain left drag, page 1
 * only with Shift.
 */
#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "plot/Plot.h"
#include "ui/StatusPanels.h"

#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QtTest>
#include <cmath>

using namespace tw;
using tw::test::TestApp;

namespace {

// Both pages 480 by 250 pixels over a time window of 0 to 120 s (4 pixels a second) and the
// analog range 0 to 250 (a pixel a unit; a value v lies at y = 250 - v).
struct Fixture : TestApp {
    // Page scale and plot limits are set separately here and must agree: events are placed by the
    // page's scale, while the expected values follow from PlotScale. Grid() is not called, so no
    // margins shift the coordinates.
    Fixture()
    {
        Plot& p = plot();
        for (PictureBox* page : {p.PicData, p.PicData2}) {
            page->resize(480, 250);
            page->setScale(0, 0, 120, 250);
        }
        p.scale = PlotScale{250, 0, 0, 120};
    }
    Plot& plot() { return app().plot(); }
    PictureBox* page(int n) { return n == 0 ? plot().PicData : plot().PicData2; }
    // Takes x and y in the page's scale units. `b` is the button that changed and `held` the
    // buttons down after the event, as Qt reports them: a press passes its button in both, a move
    // has only held ones, and a release has none left.
    void send(int n, QEvent::Type type, Qt::MouseButton b, Qt::MouseButtons held, Qt::KeyboardModifiers m, double x,
              double y)
    {
        PictureBox* w = page(n);
        const QPointF at(w->toPixelX(x), w->toPixelY(y));
        QMouseEvent e(type, at, w->mapToGlobal(at), b, held, m);
        QCoreApplication::sendEvent(w, &e);
    }
    void press(int n, double x, double y, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {})
    {
        send(n, QEvent::MouseButtonPress, b, b, m, x, y);
    }
    void move(int n, double x, double y, Qt::MouseButtons held = {}, Qt::KeyboardModifiers m = {})
    {
        send(n, QEvent::MouseMove, Qt::NoButton, held, m, x, y);
    }
    void release(int n, double x, double y, Qt::MouseButton b = Qt::LeftButton, Qt::KeyboardModifiers m = {})
    {
        send(n, QEvent::MouseButtonRelease, b, {}, m, x, y);
    }
    const CursorReadOut& r() { return plot().readOut.values(); }
    // Joins the limits as "TimeMin,TimeMax AnalogMin,AnalogMax", so that one comparison catches a
    // zoom that changed the wrong edge or swapped two of them.
    QString limits()
    {
        const PlotScale& s = plot().scale;
        return numText(s.TimeMin) + u',' + numText(s.TimeMax) + u' ' + numText(s.AnalogMin) + u','
               + numText(s.AnalogMax);
    }
    // Panels 8 and 9 joined: empty before a click point exists, "XY" once there is one.
    QString panels() { return app().mainWindow().status().text(8) + app().mainWindow().status().text(9); }
};

}  // namespace

class TstCursorZoom : public QObject {
    Q_OBJECT
private slots:
    void readOuts_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("areaMode");
        QTest::addColumn<double>("divisor");
        QTest::addColumn<bool>("realTime");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        // txtPlotTime|txtPlotVal|txtXR|txtYR|txtXA|txtYA
        QTest::addColumn<QString>("texts");
        // At x = 90, y = 150 the value is 250 - 150 = 100, and the area units are 90 / 120 = 75 %
        // and 100 / 250 = 40 %. The divisor of 60 in the next row changes only txtPlotTime, to
        // 1.50; txtXR stays 90.
        QTest::newRow("seconds") << 0 << 0 << 1.0 << false << 90.0 << 150.0 << "90.00|100.0|90|100|75|40";
        QTest::newRow("minutes") << 0 << 0 << 60.0 << false << 90.0 << 150.0 << "1.50|100.0|90|100|75|40";
        QTest::newRow("real time") << 0 << 0 << 60.0 << true << 75.25 << 150.0
                                   << "10:01:15.25|100.0|75.25|100|62.7083333333333|40";
        QTest::newRow("window start, minimum") << 0 << 0 << 1.0 << false << 0.0 << 250.0 << "0.00|0.0|0|0|0|0";
        QTest::newRow("window end, maximum") << 0 << 0 << 1.0 << false << 120.0 << 0.0
                                             << "120.00|250.0|120|250|100|100";
        // Area mode 1 counts the area from 0 to 255 instead of 0 to 100, so the middle of the page
        // reads 127.5 both ways.
        QTest::newRow("full area") << 0 << 1 << 1.0 << false << 60.0 << 125.0 << "60.00|125.0|60|125|127.5|127.5";
        QTest::newRow("page 1") << 1 << 0 << 1.0 << false << 30.0 << 200.0 << "30.00|50.0|30|50|25|20";
    }
    void readOuts()
    {
        QFETCH(int, page);
        QFETCH(int, areaMode);
        QFETCH(double, divisor);
        QFETCH(bool, realTime);
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(QString, texts);
        Fixture t;
        t.plot().PlotAreaMode = areaMode;
        t.plot().axis.TimeDivisor = divisor;
        t.plot().time.realTimeBase = QDateTime(QDate(2026, 3, 1), QTime(10, 0, 0));
        t.check(QStringLiteral("mnuRealTime"), realTime);
        int told = 0;
        // Registered after the set-up, so only the move is counted. All the texts of a move must
        // arrive in one notification, not one for each field.
        t.plot().readOut.onChanged([&](const CursorReadOut&) { ++told; });
        t.move(page, x, y);
        const CursorReadOut& r = t.r();
        QCOMPARE(QStringList({r.txtPlotTime, r.txtPlotVal, r.txtXR, r.txtYR, r.txtXA, r.txtYA}).join(u'|'), texts);
        QCOMPARE(told, 1);
        QCOMPARE(t.app().state().lastClickX, 255.0);  // a move without a button makes no click
        QCOMPARE(t.errorLogLines(QStringLiteral("MouseMove")), 0);
    }

    // The drawing window's corners: XO/YO in area units from SETX/SETY, XP/YP in percent.
    void drawWindowReadOuts()
    {
        Fixture t;
        DrawWindow& w = t->drawing().window;
        // Corners with "a" are in area units and the plain 200 is an analog value: 20a of a 0 to
        // 120 window is 24 s and 70a is 84 s. txtXO is then 30 - 20 = 10 and txtYO is 40 - 10 =
        // 30.
        w.SETX = DrawValue::text(QStringLiteral("20a"));
        w.ENDX = DrawValue::text(QStringLiteral("70a"));
        w.SETY = DrawValue::text(QStringLiteral("10a"));
        w.ENDY = 200.0;
        t.move(0, 36, 150);  // area 30, 40; value 100
        const CursorReadOut& r = t.r();
        QCOMPARE(r.txtXA, QStringLiteral("30"));
        QCOMPARE(r.txtXO, QStringLiteral("10"));
        QCOMPARE(r.txtYO, QStringLiteral("30"));
        QCOMPARE(r.txtXP, QStringLiteral("20"));  // (36 - 24) / (84 - 24)
        // SETY "10a" is the value 25: (100 - 25) / (200 - 25); the logarithm is not undone here.
        QCOMPARE(r.txtYP, numText(100 * 75.0 / 175.0));
    }

    // An empty time window or analog range leaves the dividing read-outs out, with no
    // error-log line for every move; the others are still filled.
    void emptyWindowSkipsDivisions()
    {
        Fixture t;
        // This first move leaves 50 in txtXA, so a kept text can be told from a new one: x = 30
        // would give 25 in the old window.
        t.move(0, 60, 125);
        QCOMPARE(t.r().txtXA, QStringLiteral("50"));
        t.plot().scale.TimeMax = t.plot().scale.TimeMin;
        t.plot().scale.AnalogMin = t.plot().scale.AnalogMax;
        t.move(0, 30, 100);
        QCOMPARE(t.r().txtXR, QStringLiteral("30"));
        QCOMPARE(t.r().txtPlotTime, QStringLiteral("30.00"));
        QCOMPARE(t.r().txtXA, QStringLiteral("50"));  // kept from the last move that could
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.picData_MouseMove")), 0);
    }

    // A failing step writes its own error-log line; the steps after it still run.
    void failingStepLogged()
    {
        Fixture t;
        t->drawing().window.SETX = DrawValue::text(QStringLiteral("5f"));  // a corner defined by itself
        t.move(1, 60, 125);
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.PicData2_MouseMove")), 1);
        QCOMPARE(t.r().txtXP, QString());
        // Area 50 less the 5 of the corner's text. Only the percentage txtXP fails and stays
        // empty.
        QCOMPARE(t.r().txtXO, QStringLiteral("45"));
        QVERIFY(!t.r().txtYP.isEmpty());
    }

    void clickPoint()
    {
        Fixture t;
        // Page 0: a press alone makes no click point; a move with the left button does.
        t.press(0, 30, 100);
        // 255 is what lastClickX holds as long as no click point has been made; other tests here
        // rely on it too.
        QCOMPARE(t.app().state().lastClickX, 255.0);
        QCOMPARE(t.panels(), QString());
        t.move(0, 31, 101, Qt::LeftButton);
        t.move(0, 32, 102, Qt::LeftButton);
        t.release(0, 32, 102);  // also a zoom: the press was recorded
        QCOMPARE(t.app().state().lastClickX, 32.0);
        QCOMPARE(t.app().state().lastClickY, 102.0);
        QCOMPARE(t.panels(), QStringLiteral("XY"));
        // Page 1 without Shift: the press makes it at once, the drag only moves it.
        Fixture u;
        // A fresh fixture, because the drag above zoomed the first one and the check of unchanged
        // limits below needs the full window.
        u.press(1, 40, 50);
        QCOMPARE(u.app().state().lastClickX, 40.0);
        QCOMPARE(u.app().state().lastClickY, 50.0);
        QCOMPARE(u.panels(), QStringLiteral("XY"));
        u.move(1, 60, 80, Qt::LeftButton);
        u.release(1, 60, 80);
        QCOMPARE(u.app().state().lastClickX, 60.0);
        QCOMPARE(u.limits(), QStringLiteral("0,120 0,250"));
        // With the right button held a move makes none.
        u.move(1, 70, 90, Qt::RightButton);
        QCOMPARE(u.app().state().lastClickX, 60.0);
    }

    void zoom_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("button");  // 1 left, 2 right
        QTest::addColumn<QPointF>("from");
        QTest::addColumn<QPointF>("to");
        QTest::addColumn<QString>("limits");  // TimeMin,TimeMax AnalogMin,AnalogMax
        // Dragging between y = 100 and y = 200 selects the values 250 - 100 = 150 and 250 - 200 =
        // 50. The same limits are expected whichever corner the drag starts from, so the edges
        // must be sorted before they are stored.
        const QString zoomed = QStringLiteral("30,90 50,150");
        const QString same = QStringLiteral("0,120 0,250");
        QTest::newRow("upper left to lower right") << 0 << false << 1 << QPointF(30, 100) << QPointF(90, 200) << zoomed;
        QTest::newRow("lower right to upper left") << 0 << false << 1 << QPointF(90, 200) << QPointF(30, 100) << zoomed;
        QTest::newRow("lower left to upper right") << 0 << false << 1 << QPointF(30, 200) << QPointF(90, 100) << zoomed;
        QTest::newRow("page 0 with shift") << 0 << true << 1 << QPointF(30, 100) << QPointF(90, 200) << zoomed;
        // A drag with no width or no height would make an empty window, so it has to leave both
        // axes alone, not just the one that collapsed.
        QTest::newRow("same x") << 0 << false << 1 << QPointF(30, 100) << QPointF(30, 200) << same;
        QTest::newRow("same y") << 0 << false << 1 << QPointF(30, 100) << QPointF(90, 100) << same;
        QTest::newRow("plain click") << 0 << false << 1 << QPointF(30, 100) << QPointF(30, 100) << same;
        QTest::newRow("right button") << 0 << false << 2 << QPointF(30, 100) << QPointF(90, 200) << same;
        QTest::newRow("page 1 with shift") << 1 << true << 1 << QPointF(90, 200) << QPointF(30, 100) << zoomed;
        QTest::newRow("page 1 without shift") << 1 << false << 1 << QPointF(30, 100) << QPointF(90, 200) << same;
    }
    void zoom()
    {
        QFETCH(int, page);
        QFETCH(bool, shift);
        QFETCH(int, button);
        QFETCH(QPointF, from);
        QFETCH(QPointF, to);
        QFETCH(QString, limits);
        Fixture t;
        const Qt::KeyboardModifiers m = shift ? Qt::ShiftModifier : Qt::NoModifier;
        const Qt::MouseButton b = button == 2 ? Qt::RightButton : Qt::LeftButton;
        t.press(page, from.x(), from.y(), b, m);
        t.move(page, to.x(), to.y(), b, m);
        t.release(page, to.x(), to.y(), b, m);
        QCOMPARE(t.limits(), limits);
        // The pointer must be back to normal after every row, also for drags that do not zoom.
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void crossPointerWhileDragging()
    {
        Fixture t;
        t.press(0, 30, 100);
        QVERIFY(QGuiApplication::overrideCursor());
        QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::CrossCursor);
        // Override cursors form a stack in Qt and a restore takes off one. If the second press
        // pushed another, the cross would remain after the release below.
        t.press(0, 31, 100);  // a second press does not stack another pointer
        t.release(0, 31, 100);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // On the logarithmic scale each dragged edge becomes the value it shows.
    void zoomOnLogScale()
    {
        Fixture t;
        t.check(QStringLiteral("mnuLogY"));
        Plot& p = t.plot();
        p.scale.AnalogMin = 1;
        p.scale.AnalogMax = 1000;
        for (PictureBox* page : {p.PicData, p.PicData2})
            page->setScale(0, 0, 120, 3);  // decades: 0 at the top (1000) to 3 (1)
        // With decades running downwards, y = 2 is 10^(3 - 2) = 10 and y = 1 is 10^(3 - 1) = 100.
        // These become the new analog limits, not the raw 1 and 2.
        t.press(0, 30, 2);
        t.release(0, 90, 1);
        QCOMPARE(p.scale.TimeMin, 30.0);
        QCOMPARE(p.scale.TimeMax, 90.0);
        // The logarithms come as ln(v) / ln(10): equal to a hair.
        QVERIFY2(std::fabs(p.scale.AnalogMin - 10) < 1e-9, qPrintable(numText(p.scale.AnalogMin)));
        QVERIFY2(std::fabs(p.scale.AnalogMax - 100) < 1e-9, qPrintable(numText(p.scale.AnalogMax)));
    }

    void rightPressOnPage1PopsUpDefined()
    {
        Fixture t;
        QMenu* defined = t->mainWindow().definedMenu();
        t.press(0, 30, 100, Qt::RightButton);
        QVERIFY(!defined->isVisible());
        t.press(1, 30, 100, Qt::RightButton);
        // Waits with the event loop running, since the menu need not be visible as soon as the
        // press returns. It is hidden afterwards so that no open popup outlasts the test.
        QTRY_VERIFY(defined->isVisible());
        defined->hide();
        QCOMPARE(t.app().state().lastClickX, 255.0);
    }
};

QTEST_MAIN(TstCursorZoom)
#include "tst_cursorzoom.moc"
