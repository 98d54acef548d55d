// Banners: creation and SET through "!POBJ" lines, the scrolling at each tick of tmrBanner
// (called directly) and the press with its edit gesture.

#include "ObjectFixture.h"
#include "app/MainWindow.h"
#include "app/ObjectHostImpl.h"
#include "plot/PictureBox.h"

#include <QLineEdit>
#include <QtTest>

using namespace tw;
using namespace tw::test;

namespace {

// Gives null when the record has no widget or one that is not a line edit. Indexes start at 1, as
// in the table.
QLineEdit* bannerOf(ObjectFixture& t, int i) { return qobject_cast<QLineEdit*>(t.table().record(i).widget()); }

// A program whose banners move only when the test ticks.
struct BannerFixture : ObjectFixture {
    // The load has already started the timer by the time this body runs. Stopping it leaves tick()
    // as the only source of steps, so the tests can count them exactly.
    BannerFixture() { objects().tmrBanner.stop(); }
    void tick() { objects().tmrBanner_Timer(); }
};

}  // namespace

class TestBanner : public QObject {
    Q_OBJECT
private slots:
    void timerRunsFromTheLoad()
    {
        // The plain fixture is used because BannerFixture would already have stopped the timer.
        ObjectFixture t;
        QVERIFY(t.objects().tmrBanner.isActive());
        QCOMPARE(t.objects().tmrBanner.interval(), 100);
    }

    void createsWithDefaults()
    {
        BannerFixture t;
        t.line(u"!POBJ oBanner.news=5,10"_qs);
        QCOMPARE(t.table().ObjCount, 1);
        const PlotObjRec& r = t.table().record(1);
        QCOMPARE(r.kind, u"POBJ:OBANNER"_qs);
        // y counts from the bottom, so 10 becomes a top of 90. The line gives no size, and 15 by 3
        // are the kind's defaults.
        QCOMPARE(QRectF(r.leftPct, r.topPct, r.widthPct, r.heightPct), QRectF(5, 90, 15, 3));
        QLineEdit* banner = bannerOf(t, 1);
        QVERIFY(banner);
        // Without a text field the banner shows its name followed by a fixed text that ends in two
        // blanks. The record's value holds the same string, blanks included.
        QCOMPARE(banner->text(), u"news.... Banner Object  "_qs);
        QCOMPARE(r.value, QVariant(u"news.... Banner Object  "_qs));
        QVERIFY(!banner->isHidden());
        QCOMPARE(r.control->backColor(), rgbRef(0, 0, 255));
        QCOMPARE(r.control->foreColor(), rgbRef(255, 255, 0));
        QCOMPARE(banner->palette().color(QPalette::Base), QColor(0, 0, 255));
        QCOMPARE(r.fontSize, qint16(9));
        // The record keeps the unscaled size 9, and only the widget's font is scaled.
        QCOMPARE(banner->font().pointSizeF(), t.objects().scaledFontSize(9));
        QCOMPARE(r.var1.toDouble(), 4.0);
        QVERIFY(!r.var2.isValid() && !r.var3.isValid());
    }

    void creationFields_data()
    {
        // The fields are x, y, width, height, text, back, fore, one left blank in these rows, and
        // speed in ninth place. In "5,10,,,Hi,,,,2.5" the four commas after the text therefore
        // lead to the speed.
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("back");  // palette index; -1 the button face
        QTest::addColumn<int>("fore");
        QTest::addColumn<double>("speed");
        // Creation takes back colour 7 as the button face, whereas a later SET takes 7 as the
        // palette's light grey.
        QTest::newRow("back 7 is the face") << "5,10,,,Hi,7" << "Hi" << -1 << 14 << 4.0;
        QTest::newRow("colours") << "5,10,,,Hi,1,2" << "Hi" << 1 << 2 << 4.0;
        // At creation 0 gives the default speed 4, but a negative number is kept as it is.
        QTest::newRow("speed 0 is 4") << "5,10,,,Hi,,,,0" << "Hi" << 9 << 14 << 4.0;
        QTest::newRow("speed word is 4") << "5,10,,,Hi,,,,fast" << "Hi" << 9 << 14 << 4.0;
        QTest::newRow("speed 2.5") << "5,10,,,Hi,,,,2.5" << "Hi" << 9 << 14 << 2.5;
        QTest::newRow("speed -1") << "5,10,,,Hi,,,,-1" << "Hi" << 9 << 14 << -1.0;
        QTest::newRow("blank text stays") << "5,10,,, " << " " << 9 << 14 << 4.0;
    }
    void creationFields()
    {
        QFETCH(QString, fields);
        QFETCH(QString, text);
        QFETCH(int, back);
        QFETCH(int, fore);
        QFETCH(double, speed);
        BannerFixture t;
        t.line(u"!POBJ oBanner.b="_qs + fields);
        QCOMPARE(t.table().ObjCount, 1);
        const PlotObjRec& r = t.table().record(1);
        QCOMPARE(bannerOf(t, 1)->text(), text);
        QCOMPARE(r.value, QVariant(text));
        // Palette 9 and 14 are the template's blue and yellow.
        QCOMPARE(r.control->backColor(), back < 0 ? t->objectHost().buttonFace() : qbColor(back));
        QCOMPARE(r.control->foreColor(), qbColor(fore));
        QCOMPARE(r.var1.toDouble(), speed);
    }

    void backSixteenMakesNoObject()
    {
        BannerFixture t;
        // Palette numbers run from 0 to 15, so 16 is the first that fails. The whole creation
        // fails with it, and no line edit stays in the area.
        t.line(u"!POBJ oBanner.b=5,10,,,Hi,16"_qs);
        QVERIFY2(t.status().endsWith(u"Object Error:  oBanner.b=5,10,,,Hi,16"_qs), qPrintable(t.status()));
        QCOMPARE(t.table().ObjCount, 0);
        QVERIFY(t->objectHost().PicBack()->findChildren<QLineEdit*>().isEmpty());
    }

    void ticksScrollTheText()
    {
        BannerFixture t;
        t.line(u"!POBJ oBanner.b=5,10,,,ABC"_qs);
        // SET has its own order of fields: text, back, fore, speed. A speed of 0 is kept here, so
        // the banner moves at each tick.
        t.line(u"!POBJ b.Set=,,,0"_qs);
        QLineEdit* banner = bannerOf(t, 1);
        // The text is laid out twice with two blanks before each copy, and each step drops one
        // more character from the front. One round is two blanks plus the text, 5 steps for "ABC",
        // so the sixth string equals the first.
        const QStringList shown = {"  ABC  ABC", " ABC  ABC", "ABC  ABC", "BC  ABC", "C  ABC", "  ABC  ABC"};
        for (const QString& s : shown) {
            t.tick();
            QCOMPARE(banner->text(), s);
            // Setting a line edit's text moves the cursor to the end, and a long text would then
            // show its tail. With the cursor at 0 the beginning stays in view.
            QCOMPARE(banner->cursorPosition(), 0);
        }
    }

    void speedGivesTicksPerStep_data()
    {
        QTest::addColumn<QString>("set");  // "" keeps the creation's speed
        QTest::addColumn<int>("ticks");
        // A step comes at the first tick whose count is greater than the speed: 5 for speed 4, 3
        // for 2.5, and 1 for both 0 and -1.
        QTest::newRow("created 0: 4") << "" << 5;
        QTest::newRow("2.5") << "2.5" << 3;
        QTest::newRow("-1") << "-1" << 1;
        QTest::newRow("set 0") << "0" << 1;
    }
    void speedGivesTicksPerStep()
    {
        QFETCH(QString, set);
        QFETCH(int, ticks);
        BannerFixture t;
        t.line(u"!POBJ oBanner.b=5,10,,,ABC,,,,0"_qs);
        if (!set.isEmpty())
            t.line(u"!POBJ b.Set=,,,"_qs + set);
        QLineEdit* banner = bannerOf(t, 1);
        // The second round shows that the count starts again after a step.
        for (int step = 0; step < 2; ++step) {
            const QString before = banner->text();
            for (int i = 1; i < ticks; ++i) {
                t.tick();
                QCOMPARE(banner->text(), before);
            }
            t.tick();
            QVERIFY(banner->text() != before);
        }
    }

    void setKeepsCounterAndPosition()
    {
        BannerFixture t;
        t.line(u"!POBJ oBanner.b=5,10,,,ABCDEF,,,,-1"_qs);
        QLineEdit* banner = bannerOf(t, 1);
        for (int i = 0; i < 5; ++i)
            t.tick();
        // At this speed each tick is a step, and the first drops nothing. The fifth drops four
        // characters, the two blanks and "AB".
        QCOMPARE(banner->text(), u"CDEF  ABCDEF"_qs);
        // The new text shows from the next step on, from the position reached.
        t.line(u"!POBJ b.Set=UVWXYZ"_qs);
        QCOMPARE(banner->text(), u"CDEF  ABCDEF"_qs);
        QCOMPARE(t.table().record(1).value, QVariant(u"UVWXYZ"_qs));
        t.tick();
        // The sixth step drops five characters, now from the new text: the two blanks and "UVW".
        QCOMPARE(banner->text(), u"XYZ  UVWXYZ"_qs);
        // A shorter text while the position lies beyond it starts from its first character.
        t.line(u"!POBJ b.Set=Q"_qs);
        t.tick();
        // One round of "Q" is only three characters long, so the position reached lies past it and
        // the step starts over with nothing dropped.
        QCOMPARE(banner->text(), u"  Q  Q"_qs);
        // Colours only; 7 stays light grey here.
        t.line(u"!POBJ b.Set=,7,1"_qs);
        QCOMPARE(t.table().record(1).control->backColor(), rgbRef(192, 192, 192));
        QCOMPARE(t.table().record(1).control->foreColor(), qbColor(1));
        t.line(u"!POBJ b.Set=,16"_qs);
        QVERIFY(t.status().contains(u"Object Error:"_qs));
    }

    void aFailingBannerIsLoggedAndTheOthersMove()
    {
        BannerFixture t;
        // A record of the kind without a control fails at its step.
        addRecord(t.app(), u"broken"_qs, u"POBJ:OBANNER"_qs, u"x"_qs);
        t.line(u"!POBJ oBanner.b=5,10,,,AB,,,,-1"_qs);
        t.tick();
        QCOMPARE(t.errorLogLines(u"frmmain.tmrBanner_timer"_qs), 1);
        // The broken record comes first in the table, so this text shows that the tick went on to
        // the next banner after logging the failure.
        QCOMPARE(bannerOf(t, 2)->text(), u"  AB  AB"_qs);
    }

    void aTickWithoutBannersChangesNothing()
    {
        BannerFixture t;
        t.tick();
        t.line(u"!POBJ oText.t=5,10"_qs);
        // Creating the text object may have raised the flag. It is lowered here so that only the
        // tick could raise it again.
        t->state().textObjChanged = false;
        t.tick();
        QCOMPARE(t.table().record(1).control->text(), u"t"_qs);
        QVERIFY(!t->state().textObjChanged);
    }

    void pressMakesTheEditGestureOnly()
    {
        BannerFixture t;
        QVERIFY(t.sizeArea(true));
        t.line(u"!POBJ oBanner.b1=5,90"_qs);
        t.line(u"!POBJ oBanner.b2=5,50"_qs);
        t.table().ObjCurName = u"other"_qs;
        QLineEdit* first = bannerOf(t, 1);
        const QPoint at = first->rect().center();
        // These three presses each miss the gesture by one thing: no Shift, the wrong button, or
        // Alt held as well. None of them may move the selection.
        QTest::mouseClick(first, Qt::RightButton, {}, at);
        QTest::mouseClick(first, Qt::LeftButton, Qt::ShiftModifier, at);
        QTest::mousePress(first, Qt::RightButton, Qt::ShiftModifier | Qt::AltModifier, at);
        QTest::mouseRelease(first, Qt::RightButton, Qt::ShiftModifier | Qt::AltModifier, at);
        QCOMPARE(t.table().ObjCurrent, -4);  // the editor's rebuild after a creation stands on "oTimers"
        // Shift with the right button and nothing else selects the banner, and it does so on the
        // press, before the release.
        QTest::mousePress(first, Qt::RightButton, Qt::ShiftModifier, at);
        QCOMPARE(t.table().ObjCurrent, 1);
        QTest::mouseRelease(first, Qt::RightButton, Qt::ShiftModifier, at);
        QCOMPARE(t.table().ObjCurName, QVariant(u"other"_qs));
        // Nothing was queued by any of the presses, unlike a button's click, which queues its
        // code.
        QCOMPARE(t.buffer(), QString());
    }
};

QTEST_MAIN(TestBanner)
#include "tst_banner.moc"
