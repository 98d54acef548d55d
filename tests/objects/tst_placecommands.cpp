// MOVE, FONT, TIP and SF on real objects made by "!POBJ" lines: what each changes in the
// control and the record, what it leaves, and the reports of its failures.

#include "ObjectFixture.h"
#include "ShownText.h"
#include "app/MainWindow.h"
#include "app/ObjectHostImpl.h"
#include "core/RunError.h"
#include "core/Shell.h"
#include "plot/PictureBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QtTest>

using namespace tw;
using namespace tw::test;

namespace {

// The record's top is measured from the upper edge, unlike the y in a "!POBJ" line, so y 80 is
// stored as 20.
QRectF recordPlace(const PlotObjRec& r) { return QRectF(r.leftPct, r.topPct, r.widthPct, r.heightPct); }

// A picture-area kind of the tests' own, standing for the dials; `resized` its redraw at a new
// size (unset: the dial's own).
void registerPictureKind(Objects& objects, const QString& keyword, std::function<void(int index)> resized = {})
{
    ObjectKind k;
    k.keyword = keyword;
    k.resized = std::move(resized);
    k.defaultSize = QSizeF(20, 20);
    // The picture box is a child of the area, and the ObjectControl around it is shared, so the
    // record made by enter can hold it after create returns.
    k.makeControl = [](PictureBox* area) { return std::make_shared<ObjectControl>(new PictureBox(area), area); };
    // The keyword is captured by value because create runs long after this function has returned;
    // objects is held by reference and must outlive the kind. The kind is looked up at each call,
    // since the local k has been moved away by then.
    k.create = [&objects, keyword](ObjectCall&, const QString& name) {
        const ObjectKind& kind = *objects.kind(keyword);
        objects.defaultSize(kind);
        auto c = objects.newControl(kind);
        // The place is worked out from the new control after the default size is set, and enter
        // comes last, so a record is made only once control and place both exist.
        const QRectF place = objects.place(*c);
        objects.enter(c, name, kind, place);
    };
    objects.registerKind(std::move(k));
}

}  // namespace

// Every test runs on a fresh fixture, with records numbered from 1 in the order of creation. A
// failed instruction is recognised by the end of the status text, which repeats the instruction as
// written.
class TestPlaceCommands : public QObject {
    Q_OBJECT
private slots:
    // The fields are left, y, width and height, and one left out keeps its old value. The place
    // column holds the top, so y 30 becomes 100 - 30 = 70 and y 2 becomes 98.
    void move_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QRectF>("place");
        QTest::addColumn<bool>("fails");
        // Lamp starts at left 5, top 20 (y 80), 15 wide, 5 high.
        QTest::newRow("left and y") << "Lamp.M=10,30" << QRectF(10, 70, 15, 5) << false;
        QTest::newRow("height only") << "Lamp.M=,,,25" << QRectF(5, 20, 15, 25) << false;
        QTest::newRow("fraction kept") << "Lamp.M=12.5" << QRectF(12.5, 20, 15, 5) << false;
        QTest::newRow("all four, blanks around") << "lamp.move= 1 , 2 ,3,4" << QRectF(1, 98, 3, 4) << false;
        // Zero is an accepted width; only the negative sizes further down fail.
        QTest::newRow("width zero") << "Lamp.M=,,0" << QRectF(5, 20, 0, 5) << false;
        QTest::newRow("not a number") << "Lamp.M=x" << QRectF(5, 20, 15, 5) << true;
        // Fields are applied one by one from the left, and a failure takes nothing back: the left
        // edge is already 7 when "12abc" is refused, and the top stays 20.
        QTest::newRow("a number and more") << "Lamp.M=7,12abc" << QRectF(7, 20, 15, 5) << true;
        // Only a field with no characters at all counts as left out. A single blank is given text,
        // and as it is no number, the move fails.
        QTest::newRow("blanks are given") << "Lamp.M=, " << QRectF(5, 20, 15, 5) << true;
        QTest::newRow("negative width after the left") << "Lamp.M=20,,-3" << QRectF(20, 20, 15, 5) << true;
        QTest::newRow("negative height") << "Lamp.M=,,,-1" << QRectF(5, 20, 15, 5) << true;
    }
    void move()
    {
        QFETCH(QString, line);
        QFETCH(QRectF, place);
        QFETCH(bool, fails);
        ObjectFixture t;
        // The area must have its fixed size before the object is made: the pixel check below
        // counts on 8 pixels for each unit across and 6 for each unit down.
        t.sizeArea();
        // Only left and y are given, so the 15 by 5 in the rows is the check box's default size.
        t.line(u"!POBJ oCheck.Lamp=5,80"_qs);
        t.line(u"!POBJ "_qs + line);
        const PlotObjRec& r = t.table().record(1);
        QCOMPARE(recordPlace(r), place);
        QCOMPARE(r.control->place(), place);
        // The widget sits where the area's scale puts the place.
        QCOMPARE(r.widget()->geometry(), QRect(qRound(place.left() * 8), qRound(place.top() * 6),
                                                qRound(place.width() * 8), qRound(place.height() * 6)));
        // Compared with fails in both directions, so a row that succeeds must also leave no error
        // report.
        QCOMPARE(t.status().endsWith(u"Object Error:  "_qs + line), fails);
    }

    void moveVisitsEveryMatchAndReportsNone()
    {
        ObjectFixture t;
        t.line(u"!POBJ oCheck.btn1=0,50"_qs);
        t.line(u"!POBJ oLabel.BTN2=0,50"_qs);
        t.line(u"!POBJ oLabel.other=0,50"_qs);
        // The pattern ignores case and takes both btn1 and BTN2, though their kinds differ, while
        // "other" keeps its left edge at 0.
        t.line(u"!POBJ bt*.M=30"_qs);
        QCOMPARE(t.table().record(1).leftPct, 30.0f);
        QCOMPARE(t.table().record(2).leftPct, 30.0f);
        QCOMPARE(t.table().record(3).leftPct, 0.0f);
        QCOMPARE(t.table().record(2).control->place().left(), 30.0);

        t.line(u"!POBJ nothere.M=1,1"_qs);
        QVERIFY2(t.status().endsWith(u" Plot Object nothere not defined"_qs), qPrintable(t.status()));
        // The other three say nothing about a name that matches nothing.
        for (const char* l : {"!POBJ nothere.F=Arial", "!POBJ nothere.TIP=x", "!POBJ nothere.SF"}) {
            // The status is cleared before each line, or the report left by the move above would
            // hide whether these instructions stay silent.
            t->mainWindow().setStatusText(QString());
            t.line(QLatin1String(l));
            QVERIFY2(t.status().isEmpty(), l);
        }
        // SF takes whole names only: a star is no pattern for it.
        t.line(u"!POBJ btn*.SF"_qs);
        QVERIFY(t.status().isEmpty());
    }

    void moveRedrawsDials()
    {
        ObjectFixture t;
        QList<int> meters, gauges;
        registerPictureKind(t.objects(), u"OMETER"_qs, [&](int i) { meters << i; });
        registerPictureKind(t.objects(), u"OGAUGE"_qs, [&](int i) { gauges << i; });
        // The check box takes record 1, so the meter is 2 and the gauge 3, and the redraws must
        // get these table indexes rather than positions among the matches.
        t.line(u"!POBJ oCheck.Dial=0,50"_qs);
        t.line(u"!POBJ oMeter.Dial=0,50"_qs);
        t.line(u"!POBJ oGauge.Dial=0,50"_qs);
        t.line(u"!POBJ Dial.M=5,90,30,30"_qs);
        // One entry each: making the dial called no redraw, although the function was already
        // registered, and the move called it once.
        QCOMPARE(meters, QList<int>{2});
        QCOMPARE(gauges, QList<int>{3});
        QCOMPARE(t.table().record(2).control->place(), QRectF(5, 10, 30, 30));
        // A failing redraw is the instruction's failure.
        registerPictureKind(t.objects(), u"OMETER"_qs, [](int) { throw RunError(RunError::InvalidPropertyValue); });
        t.line(u"!POBJ Dial.M=6"_qs);
        QVERIFY(t.status().endsWith(u"Object Error:  Dial.M=6"_qs));
        // The new place is stored before the redraw runs, so record 2 keeps 6 although its redraw
        // threw. The failure ends the walk through the matches, and record 3 is still at 5.
        QCOMPARE(t.table().record(2).leftPct, 6.0f);
        QCOMPARE(t.table().record(3).leftPct, 5.0f);
    }

    // The fields are name, size, bold and italic, and an empty one changes nothing. The fontSize
    // column is the record's base size, 9 for a new check box, not the size the control shows.
    void font_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<bool>("bold");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<bool>("fails");
        QTest::newRow("all four") << "Lamp.F=Courier New,10,0,1" << "Courier New" << 10 << false << true << false;
        QTest::newRow("blank name kept, bold") << "Lamp.F= ,,1" << "Start" << 9 << true << false << false;
        QTest::newRow("size only") << "Lamp.Font=,14" << "Start" << 14 << false << false << false;
        // Halves go to the even neighbour: 12.5 becomes 12 here, and 13.5 in the next row becomes
        // 14.
        QTest::newRow("size made whole, to even") << "Lamp.F=,12.5" << "Start" << 12 << false << false << false;
        QTest::newRow("size is a leading number") << "Lamp.F=, 13.5abc" << "Start" << 14 << false << false << false;
        // A flag is on when its leading number isn't zero, so "2x" and "0.5" both switch on, while
        // "yes" has no leading number, counts as 0 and stays off.
        QTest::newRow("flags are leading numbers") << "Lamp.F=,,2x,0.5" << "Start" << 9 << true << true << false;
        QTest::newRow("a word is off") << "Lamp.F=,,yes" << "Start" << 9 << false << false << false;
        QTest::newRow("name as written") << "Lamp.F= Arial " << " Arial " << 9 << false << false << false;
        // 70000 doesn't fit a qint16, whose highest value is 32767. The name was applied before
        // the size failed, so "Arial" stays, and the bold flag after it is never reached.
        QTest::newRow("size beyond 16 bits") << "Lamp.F=Arial,70000,1" << "Arial" << 9 << false << false << true;
    }
    void font()
    {
        QFETCH(QString, line);
        QFETCH(QString, family);
        QFETCH(int, fontSize);
        QFETCH(bool, bold);
        QFETCH(bool, italic);
        QFETCH(bool, fails);
        ObjectFixture t;
        t.line(u"!POBJ oCheck.Lamp=5,80"_qs);
        ObjectControl& c = *t.table().record(1).control;
        QFont start = c.font();
        // A made-up family gives every row a known start, so a row that leaves the name alone can
        // be told from one that sets it.
        start.setFamily(u"Start"_qs);
        c.setFont(start);
        const double pointSize = c.font().pointSizeF();
        t.line(u"!POBJ "_qs + line);
        QCOMPARE(c.font().family(), family);
        QCOMPARE(int(t.table().record(1).fontSize), fontSize);
        QCOMPARE(c.font().bold(), bold);
        QCOMPARE(c.font().italic(), italic);
        // The size waits for the next layout pass.
        QCOMPARE(c.font().pointSizeF(), pointSize);
        QCOMPARE(t.status().endsWith(u"Object Error:  "_qs + line), fails);
    }

    void fontSizeShowsAfterTheLayoutPass()
    {
        ObjectFixture t;
        t.line(u"!POBJ oLabel.Lamp=5,80"_qs);
        t.line(u"!POBJ Lamp.F=,14"_qs);
        t->mainWindow().formResize();
        // The layout pass turns base size 14 into the scaled size for the current window, so the
        // test asks the same scaling function instead of fixing a number, with a small tolerance
        // for rounding.
        QVERIFY(qAbs(t.table().record(1).control->font().pointSizeF() - t.objects().scaledFontSize(14)) < 1e-4);
    }

    void fontOnKindsWithoutAFont()
    {
        ObjectFixture t;
        PlainKind::registerAs(t.objects(), u"OIMAGE"_qs);
        PlainKind::registerAs(t.objects(), u"OIMGBUT"_qs);
        t.line(u"!POBJ oImage.Pic=0,50"_qs);
        // Both objects share one name, so a single instruction addresses the two records, and the
        // second shows whether the walk went on after a failure.
        t.line(u"!POBJ oImgBut.Pic=0,50"_qs);
        const QFont before = t.table().record(1).control->font();
        t.line(u"!POBJ Pic.F=Arial"_qs);
        QVERIFY(t.status().endsWith(u"Object Error:  Pic.F=Arial"_qs));
        QCOMPARE(t.table().record(1).control->font(), before);
        // The base size is the record's and is set; the first font property then fails and
        // the second object is not reached.
        t.line(u"!POBJ Pic.F=,14,1"_qs);
        QVERIFY(t.status().endsWith(u"Object Error:  Pic.F=,14,1"_qs));
        QCOMPARE(t.table().record(1).fontSize, qint16(14));
        // Still 0, as at creation: the bold flag failed on record 1 before record 2 got its size.
        QCOMPARE(t.table().record(2).fontSize, qint16(0));
        QVERIFY(!t.table().record(1).control->font().bold());
    }

    void fontOfAPictureAreaOutlivesItsDrawing()
    {
        ObjectFixture t;
        registerPictureKind(t.objects(), u"OMETER"_qs);
        t.line(u"!POBJ oMeter.Dial=0,50"_qs);
        t.line(u"!POBJ Dial.F=Courier New,,1,1"_qs);
        PictureBox* pic = t.table().record(1).control->canvas();
        QVERIFY(pic);
        QCOMPARE(pic->fontName(), u"Courier New"_qs);
        QVERIFY(pic->fontBold());
        QVERIFY(pic->fontItalic());
        // Clearing the drawing must leave the font alone, as a dial is drawn anew on the same
        // picture area and needs its bold and italic again.
        pic->cls();
        QVERIFY(pic->fontBold() && pic->fontItalic());
        // Only the bold field is given, and "0" switches it off; the empty fields leave the name
        // as it is and italic on.
        t.line(u"!POBJ Dial.F=,,0"_qs);
        QVERIFY(!pic->fontBold());
        QVERIFY(pic->fontItalic());
    }

    // The tip is what remains once the left part and its "=" are removed wherever they occur. From
    // " Lamp.TIP=a Lamp.TIP=b" the text " Lamp.TIP=" goes twice, which leaves "ab".
    void tip_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("tip");
        QTest::newRow("commas included") << "Lamp.TIP=Press, then wait" << "Press, then wait";
        QTest::newRow("blanks kept") << "Lamp.tip= on " << " on ";
        // The left part is the text before "=" as it came, its blank in front included.
        QTest::newRow("every copy of the left part goes") << "Lamp.TIP=a Lamp.TIP=b" << "ab";
        // The removal minds case although finding the object doesn't, so the second "lamp.tip=" is
        // kept as part of the tip.
        QTest::newRow("other letters stay") << "Lamp.TIP=a lamp.tip=b" << "a lamp.tip=b";
        QTest::newRow("empty") << "Lamp.TIP=" << "";
        QTest::newRow("markup stays text") << "Lamp.TIP=<b>x</b>" << "<b>x</b>";
    }
    void tip()
    {
        QFETCH(QString, line);
        QFETCH(QString, tip);
        ObjectFixture t;
        t.line(u"!POBJ oCheck.Lamp=5,80"_qs);
        // The second object differs from the first in case and kind, and both must get the tip.
        t.line(u"!POBJ oLabel.lamp=5,80"_qs);
        t.line(u"!POBJ "_qs + line);
        for (int i = 1; i <= 2; ++i)
            QCOMPARE(t.table().record(i).control->tip(), tip);
        // The tip reaches the screen as the characters written, markup too.
        for (int i = 1; i <= 2; ++i) {
            // A tip still showing from the object before could pass for this one's, so it is
            // hidden first.
            QToolTip::hideText();
            const QLabel* shown = tw::test::shownTip(*t.table().record(i).widget());
            // An empty tip must show no tip window at all, not an empty one.
            if (tip.isEmpty()) {
                QVERIFY(!shown);
                continue;
            }
            QVERIFY(shown);
            QCOMPARE(shown->text(), tip);
            // Plain text format keeps "<b>x</b>" on screen as typed; with Qt's automatic detection
            // it would be shown as a bold x.
            QCOMPARE(shown->textFormat(), Qt::PlainText);
        }
        QToolTip::hideText();
    }

    void tipByPatternAndExpandedOnceMore()
    {
        ObjectFixture t;
        t.line(u"!POBJ oCheck.btn1=0,50"_qs);
        t.line(u"!POBJ oCheck.Btn2=0,50"_qs);
        t.line(u"!POBJ oCheck.other=0,50"_qs);
        t.line(u"!POBJ btn*.TIP=Start"_qs);
        QCOMPARE(t.table().record(1).control->tip(), u"Start"_qs);
        QCOMPARE(t.table().record(2).control->tip(), u"Start"_qs);
        QCOMPARE(t.table().record(3).control->tip(), QString());
        // The instruction's text is expanded again: a value token left by the first expansion
        // is replaced now (the object named last is this one).
        t.objects().PlotObj(u" other.TIP=by (OBJ)"_qs, u"!"_qs);
        // PlotObj was called directly, without the line's own expansion, so "(OBJ)" was still in
        // the text when it arrived. Its replacement by "other" must come from the instruction
        // itself.
        QCOMPARE(t.table().record(3).control->tip(), u"by other"_qs);
    }

    void tipOfAnAddinGoesToItToo()
    {
        ObjectFixture t;
        t.line(u"!POBJ oCheck.Tank=0,50"_qs);
        // The kind is overwritten by hand, so a plain check box counts as an add-in object and no
        // real add-in is needed.
        t.table().record(1).kind = u"POCX:TANK_OBJ"_qs;
        QStringList told;
        // The hook notes index and tip as one text, so "1full" means record 1 was told "full", and
        // a list of one entry means it was told once.
        t.objects().addinHooks.setcontroltip = [&](int i, const QString& tip) { told << QString::number(i) + tip; };
        t.line(u"!POBJ Tank.TIP=full"_qs);
        QCOMPARE(told, QStringList{u"1full"_qs});
        QCOMPARE(t.table().record(1).control->tip(), u"full"_qs);
    }

    void focus()
    {
        ObjectFixture t;
        MainWindow& w = t->mainWindow();
        w.show();
        w.activateWindow();
        // Qt reports no focus widget while none of the program's windows is active, so the test
        // must wait for activation before it checks focus.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        t.line(u"!POBJ oCheck.t=0,50"_qs);
        // "t" and "T" are the same name to the lookup, so "t.SF" goes to both records in table
        // order and the focus ends on record 2.
        t.line(u"!POBJ oCheck.T=0,50"_qs);
        t.line(u"!POBJ oCheck.hid=0,50"_qs);
        t.line(u"!POBJ oCheck.off=0,50"_qs);
        t.line(u"!POBJ oLabel.lab=0,50"_qs);
        // The last of the same name keeps the focus.
        t.line(u"!POBJ t.SF"_qs);
        QCOMPARE(QApplication::focusWidget(), t.table().record(2).widget());
        QVERIFY(!t.status().contains(u"Error"_qs));

        t.table().record(3).control->setVisible(false);
        t.table().record(4).widget()->setEnabled(false);
        // A hidden control, a disabled one and a label each refuse the focus. Each must be
        // reported as an error, and the focus must stay where the last good call put it.
        for (const char* name : {"hid", "off", "lab"}) {
            const QString line = QLatin1String(name) + u".SF"_qs;
            t.line(u"!POBJ "_qs + line);
            QVERIFY2(t.status().endsWith(u"Object Error:  "_qs + line), name);
            QCOMPARE(QApplication::focusWidget(), t.table().record(2).widget());
        }
        // Hidden with its area: no focus either.
        t->objectHost().PicBack()->hide();
        // The same line succeeded earlier. The control itself wasn't hidden, but a child of a
        // hidden parent isn't visible either, so the instruction now fails.
        t.line(u"!POBJ t.SF"_qs);
        QVERIFY(t.status().endsWith(u"Object Error:  t.SF"_qs));
    }
};

QTEST_MAIN(TestPlaceCommands)
#include "tst_placecommands.moc"
