/*
 * Checks the list that Drawing keeps of the "@" lines: what is stored, how it is shortened or
 * emptied, and how Plot::Grid() replays it. Lines are queued and drained, and their normalised
 * text becomes an entry with a space behind it. The count alone decides how many entries a replay
 * runs; texts beyond it may stay in place. A replay stores nothing but does run the handlers, so
 * it can change the window or the list itself.
 */
#include "TestApp.h"
#include "app/MainWindow.h"
#include "drawing/Drawing.h"
#include "interpreter/Interpreter.h"
#include "plot/Plot.h"

#include <QAction>
#include <QtTest>
#include <cmath>

using namespace tw;
using tw::test::TestApp;

namespace {

constexpr ColorRef kRed = 0x0000FF;

struct Fixture : TestApp {
    Fixture()
    {
        setClockSeconds(36000);
        Plot& p = app().plot();
        p.PicData->resize(600, 400);
        p.PicData2->resize(600, 400);
    }
    Drawing& d() { return app().drawing(); }
    // Long drawings queue many lines.
    void drain() { TestApp::drain(2000); }
    // Counts the grid's replays of the drawing list, passing each one on to the frame.
    int replaysOfGrid()
    {
        Plot& p = app().plot();
        const auto frame = p.hooks.DrawData;
        int n = 0;
        // Both n and frame are captured by reference, so the old hook must be back in place before
        // this function returns, or the next replay would use dead locals. Passing each call on
        // lets the replay have its real effects.
        p.hooks.DrawData = [&](const QString& prefix, const QString& line, int index, int flag) {
            ++n;
            return frame(prefix, line, index, flag);
        };
        p.Grid();
        p.hooks.DrawData = frame;
        return n;
    }
    // A line keyword standing in for the lines family: draws a red line between two points.
    void addRedLine()
    {
        Drawing& dr = d();
        Plot& p = app().plot();
        dr.addKeyword(u"LINE"_qs, [&dr, &p](DrawCall& c) {
            QString a = c.args;
            using P = Drawing::Pos;
            c.kept = dr.fieldLoop(a, {P::X, P::Y, P::X, P::Y}) + a;
            const double base = p.scale.AnalogMax + p.scale.AnalogMin;
            const auto& v = dr.drawArgValues;
            // Plot values grow upwards while the surface's y grows downwards, so y is mirrored
            // within the range: with 0 to 250, a value of 50 is drawn at 200.
            p.drawSurface->line(v[1].number(), base - v[2].number(), v[3].number(), base - v[4].number(), kRed);
        });
    }
    bool redNear(double x, double y)
    {
        const PictureBox& b = *app().plot().PicData;
        const int px = int(std::lround(b.toPixelX(x)));
        const int py = int(std::lround(b.toPixelY(app().plot().scale.AnalogMax + app().plot().scale.AnalogMin - y)));
        // The rows above and below also count, since the rounded position may miss a thin line by
        // a pixel.
        for (int dy = -1; dy <= 1; ++dy)
            if (b.pixel(px, py + dy) == qint64(kRed))
                return true;
        return false;
    }
};

}  // namespace

class TstDrawList : public QObject {
    Q_OBJECT
private slots:
    void storeCountsToFiveHundredAndOne()
    {
        Fixture t;
        QString lines;
        for (int i = 0; i < 520; ++i)
            lines += u"@SETX "_qs + QString::number(i) + u'\r';
        t.queue(lines);
        t.drain();
        const DrawList& l = t.d().list;
        QCOMPARE(l.DrawListCount(), 501);
        QCOMPARE(l.entry(0), u"@SETX 0 "_qs);
        QCOMPARE(l.entry(500), u"@SETX 500 "_qs);
        // The first 501 lines fill entries 0 to 500. After that the count stands still and each
        // further line overwrites entry 501, which ends up with the last one, 519, and is not
        // replayed.
        QCOMPARE(l.entry(501), u"@SETX 519 "_qs);
        QCOMPARE(l.entry(502), QString());
        QCOMPARE(t.replaysOfGrid(), 501);
        // The replay does not store anything.
        QCOMPARE(l.DrawListCount(), 501);
    }

    void dellShortensTheReplay()
    {
        Fixture t;
        t.queue(u"@SETX 1\r@SETX 2\r@SETX 3\r!DELL\r"_qs);
        t.drain();
        DrawList& l = t.d().list;
        QCOMPARE(l.DrawListCount(), 2);
        QCOMPARE(l.entry(2), u"@SETX 3 "_qs);  // left as it was
        QCOMPARE(t.replaysOfGrid(), 2);
        // The queued lines had left SETX at 3; a replay that ends with the second entry brings it
        // back to 2.
        QCOMPARE(t.d().window.SETX.token(), u"2"_qs);  // the replay ran the first two
        t.queue(u"@SETY 9\r"_qs);
        t.drain();
        QCOMPARE(l.DrawListCount(), 3);
        QCOMPARE(l.entry(2), u"@SETY 9 "_qs);
    }

    void dellOnEmptyListStaysAtZero()
    {
        Fixture t;
        t.queue(u"!DELL\r!DELL\r@SETX 1\r"_qs);
        t.drain();
        QCOMPARE(t.d().list.DrawListCount(), 1);
        QCOMPARE(t.d().list.entry(0), u"@SETX 1 "_qs);
    }

    void clrcKeywordIsStoredAsOnlyEntry()
    {
        Fixture t;
        t.queue(u"@SETX 1\r@SETX 2\r@CLRC\r"_qs);
        t.drain();
        DrawList& l = t.d().list;
        QCOMPARE(l.DrawListCount(), 1);
        // The handler empties the list first and the line is stored afterwards, so "@CLRC" itself
        // remains as entry 0.
        QCOMPARE(l.entry(0), u"@CLRC "_qs);
        QCOMPARE(t.replaysOfGrid(), 1);  // replays "@CLRC", which empties the list again
        QCOMPARE(l.DrawListCount(), 0);
        QCOMPARE(t.replaysOfGrid(), 0);
        t.queue(u"@SETY 4\r"_qs);
        t.drain();
        QCOMPARE(l.entry(0), u"@SETY 4 "_qs);
    }

    void unknownKeywordLeavesABlankEntry()
    {
        Fixture t;
        t.queue(u"@ABCD 1\r@SETX 1\r"_qs);
        t.drain();
        DrawList& l = t.d().list;
        QCOMPARE(l.DrawListCount(), 2);
        // The failed line returned empty text, and storing it added the space. The entry still
        // takes a place in the count.
        QCOMPARE(l.entry(0), u" "_qs);
        QCOMPARE(t.logLines(), QStringList{u"ABCD -- Invalid Drawing Code"_qs});
        QCOMPARE(t.replaysOfGrid(), 2);
        QCOMPARE(t.logLines().size(), 1);  // the blank entry replays as nothing
    }

    void clearing_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("!CLRC") << 0;
        QTest::newRow("Clear Constant Drawings") << 1;
    }
    void clearing()
    {
        QFETCH(int, how);
        Fixture t;
        t.queue(u"@SETX 1\r@SETX 2\r"_qs);
        t.drain();
        if (how == 0) {
            t.queue(u"!CLRC\r"_qs);
            t.drain();
        } else {
            QAction* item = t->mainWindow().menuItem(u"mnuClrDraw"_qs);
            QVERIFY(item->isEnabled());
            item->trigger();
        }
        DrawList& l = t.d().list;
        QCOMPARE(l.DrawListCount(), 0);
        QCOMPARE(l.entry(0), QString());
        // Both ways blank entry 0 and set the count to 0, while later texts stay. Unlike "@CLRC",
        // neither leaves an entry of its own.
        QCOMPARE(l.entry(1), u"@SETX 2 "_qs);
        QCOMPARE(t.replaysOfGrid(), 0);
        QVERIFY(t.logLines().isEmpty());
    }

    // Every grid drawing erases the page and draws the "@" lines again; a shortened list
    // leaves the dropped line out.
    void gridRedrawsTheList()
    {
        Fixture t;
        t.addRedLine();
        Plot& p = t->plot();
        p.Grid();
        t.queue(u"@LINE 10a,20a,90a,20a,\r@LINE 10a,50a,90a,50a,\r@LINE 10a,80a,90a,80a,\r"_qs);
        t.drain();
        // The area units are percentages of the analog range: 20a, 50a and 80a of 250 are 50, 125
        // and 200.
        QVERIFY(t.redNear(60, 50));
        QVERIFY(t.redNear(60, 125));
        QVERIFY(t.redNear(60, 200));
        t.queue(u"!DELL\r"_qs);
        t.drain();
        p.Grid();
        QVERIFY(t.redNear(60, 50));
        QVERIFY(t.redNear(60, 125));
        QVERIFY(!t.redNear(60, 200));
        // The area units are converted again at each replay: the lines follow the new scale.
        p.scale.AnalogMax = 500;
        p.Grid();
        // With 500 as the top, 20a is 100 and 50a is 250, so the old place at 50 must be blank.
        QVERIFY(t.redNear(60, 100));
        QVERIFY(t.redNear(60, 250));
        QVERIFY(!t.redNear(60, 50));
        t.queue(u"!CLRC\r"_qs);
        t.drain();
        p.Grid();
        QVERIFY(!t.redNear(60, 100));
        QVERIFY(!t.redNear(60, 250));
    }
};

QTEST_MAIN(TstDrawList)
#include "tst_drawlist.moc"
