// Button objects: creation through "!POBJ" lines, the 512 limit, the log-and-continue mode, the
// value, the click and Enter that queue the code, and the edit gesture.

#include "ObjectFixture.h"
#include "app/MainWindow.h"
#include "app/ObjectHostImpl.h"
#include "link/ReceiveQueue.h"
#include "ui/Toolbar.h"

#include <QPushButton>
#include <QtTest>

using namespace tw;
using namespace tw::test;

namespace {

// Gives null when the record's widget is missing or is not a push button, so a test that doubts
// the kind checks the result before using it.
QPushButton* buttonOf(ObjectFixture& t, int index)
{
    return qobject_cast<QPushButton*>(t.table().record(index).widget());
}

}  // namespace

class TestButtons : public QObject {
    Q_OBJECT
private slots:
    void createdWithDefaults()
    {
        ObjectFixture t;
        t.line(u"!POBJ oButton.Go"_qs);
        QCOMPARE(t.table().ObjCount, 1);
        QCOMPARE(t.table().ObjCurrent, -4);  // the editor's rebuild after a creation stands on "oTimers"
        QCOMPARE(t.table().ObjCountCopy, 1);
        const PlotObjRec& r = t.table().record(1);
        QCOMPARE(r.name, u"Go"_qs);
        QCOMPARE(r.kind, u"POBJ:OBUTTON"_qs);
        QCOMPARE(r.leftPct, 0.f);
        // With no values on the line y is 0, which lies at the bottom edge, so the top is 100.
        QCOMPARE(r.topPct, 100.f);
        QCOMPARE(r.widthPct, 10.f);
        QCOMPARE(r.heightPct, 5.f);
        QCOMPARE(r.fontSize, qint16(8));
        QVERIFY(variantText(r.value).isEmpty());
        QPushButton* b = buttonOf(t, 1);
        QVERIFY(b);
        QCOMPARE(b->text(), u"Go"_qs);
        QCOMPARE(b->objectName(), u"BUTN1"_qs);
        QCOMPARE(b->parentWidget(), t->objectHost().PicBack());
        QVERIFY(!b->isHidden());
        QVERIFY(b->toolTip().isEmpty());
        // There are 15 twips to a pixel at 96 dots per inch.
        const double px = t->mainWindow().widthTwips() / 15;
        // The font follows the window's width, with 8.25 points at 800 pixels; a window of 1600
        // pixels would give 16.5. The record holds the whole number 8, and the small tolerance
        // allows for rounding in the font.
        QVERIFY(qAbs(b->font().pointSizeF() - 8.25 * px / 800) < 0.01);
        QCOMPARE(r.control->place(), QRectF(0, 100, 10, 5));
        QVERIFY2(!t.status().contains(u"Error"_qs), qPrintable(t.status()));
        // The next element of the array.
        t.line(u"!POBJ oButton.Go"_qs);
        QCOMPARE(buttonOf(t, 2)->objectName(), u"BUTN2"_qs);
        QCOMPARE(t.table().ObjCurrent, -4);  // the editor's rebuild after a creation stands on "oTimers"
    }

    void fields_data()
    {
        QTest::addColumn<QString>("values");
        QTest::addColumn<QRectF>("place");  // left, top, width, height
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("fontSize");
        QTest::newRow("x and y") << "10,50" << QRectF(10, 50, 10, 5) << "Go" << 8;
        QTest::newRow("width") << "10,50,20" << QRectF(10, 50, 20, 5) << "Go" << 8;
        QTest::newRow("blank sizes take the defaults") << "1,2,  ,  " << QRectF(1, 98, 10, 5) << "Go" << 8;
        // x and y are read up to the first character that does not belong to a number, so " 7abc"
        // is 7 and "25.5x" is 25.5, which gives a top of 74.5. Width and height are stricter, and
        // a word there is a failed step.
        QTest::newRow("leading numbers for x and y") << " 7abc, 25.5x" << QRectF(7, 74.5, 10, 5) << "Go" << 8;
        // Blanks inside x and y are skipped, so "6 0" is read as 60 and "5 0" as 50.
        QTest::newRow("blanks inside x and y") << "6 0,5 0,10,5,x" << QRectF(60, 50, 10, 5) << "x" << 8;
        QTest::newRow("sizes with blanks around") << "0,0, 30 , 8 ,Start,12" << QRectF(0, 100, 30, 8) << "Start" << 12;
        QTest::newRow("blank caption takes the name") << "0,0,5,5,   ,9" << QRectF(0, 100, 5, 5) << "Go" << 9;
        // A font size halfway between two whole numbers goes to the even one: 12.5 becomes 12 and
        // 13.5 becomes 14.
        QTest::newRow("size made whole, half down to even") << "0,0,5,5,A,12.5" << QRectF(0, 100, 5, 5) << "A" << 12;
        QTest::newRow("size made whole, half up to even") << "0,0,5,5,A,13.5" << QRectF(0, 100, 5, 5) << "A" << 14;
    }
    void fields()
    {
        QFETCH(QString, values);
        QFETCH(QRectF, place);
        QFETCH(QString, caption);
        QFETCH(int, fontSize);
        ObjectFixture t;
        // The blanks around the name are deliberate. They are trimmed, as the record's name below
        // shows.
        t.line(u"!POBJ oButton. Go =%1"_qs.arg(values));
        QCOMPARE(t.table().ObjCount, 1);
        const PlotObjRec& r = t.table().record(1);
        QCOMPARE(r.name, u"Go"_qs);
        QCOMPARE(QRectF(r.leftPct, r.topPct, r.widthPct, r.heightPct), place);
        QCOMPARE(buttonOf(t, 1)->text(), caption);
        QCOMPARE(int(r.fontSize), fontSize);
        // Each row has to succeed without a logged step, since this kind logs a failure and goes
        // on, and the button's presence alone would prove little.
        QCOMPARE(t.errorLogLines(u"frmmain.PlotObj  "_qs), 0);
    }

    // A failing step is logged and the button is entered with what succeeded.
    void failingStepsAreLoggedAndTheButtonEntered()
    {
        ObjectFixture t;
        t.line(u"!POBJ oButton.Go=5,60,wide,7,Cap,big"_qs);
        QCOMPARE(t.table().ObjCount, 1);
        const PlotObjRec& r = t.table().record(1);
        QCOMPARE(r.leftPct, 5.f);
        QCOMPARE(r.topPct, 40.f);
        // The height comes after the failed width in the line and is still applied, so one bad
        // field does not stop those behind it.
        QCOMPARE(r.heightPct, 7.f);
        QCOMPARE(buttonOf(t, 1)->text(), u"Cap"_qs);
        QVERIFY(!buttonOf(t, 1)->isHidden());
        // Width, the font and the whole font size: three failures in the log, none reported.
        QCOMPARE(t.errorLogLines(u"frmmain.PlotObj  "_qs), 3);
        QVERIFY(!t.status().contains(u"Error"_qs));
    }

    void theLimitRefusesThe513th()
    {
        ObjectFixture t;
        // The table is filled by calling PlotObj directly with the text that follows "!POBJ", its
        // leading blank included. Only the refused line below takes the full route, because its
        // status text is checked.
        for (int i = 1; i <= 512; ++i)
            t.objects().PlotObj(u" oButton.B%1"_qs.arg(i));
        QCOMPARE(t.table().ObjCount, 512);
        // Counted with the table full, so a widget made for the refused object would show up in
        // the comparison at the end.
        const int children = t->objectHost().PicBack()->findChildren<QPushButton*>().size();
        t.line(u"!POBJ oButton.Extra"_qs);
        QVERIFY2(t.status().endsWith(u"Maximum number of objects defined-512"_qs), qPrintable(t.status()));
        QCOMPARE(t.table().ObjCount, 512);
        QCOMPARE(t.table().record(512).name, u"B512"_qs);
        QCOMPARE(t->objectHost().PicBack()->findChildren<QPushButton*>().size(), children);
    }

    void setChangesCaptionAndValue()
    {
        ObjectFixture t;
        t.line(u"!POBJ oButton.Go"_qs);
        t.line(u"!POBJ oButton.Go"_qs);
        // For a button the value ends at the first comma, so "Start,now" sets "Start". Both
        // objects named Go receive it.
        t.line(u"!POBJ Go.Set=Start,now"_qs);
        for (int i : {1, 2}) {
            QCOMPARE(buttonOf(t, i)->text(), u"Start"_qs);
            QCOMPARE(t.table().record(i).value.toString(), u"Start"_qs);
        }
        // The bare name without an equals sign acts as a SET with an empty value and so clears the
        // caption.
        t.line(u"!POBJ Go"_qs);
        QCOMPARE(buttonOf(t, 1)->text(), QString());
    }

    // A kind under the object error report that fails after its control was made and before
    // its entry leaves no control behind that no instruction could reach.
    void aFailedCreationUnloadsItsControl()
    {
        ObjectFixture t;
        Objects& objects = t.objects();
        ObjectKind k;
        k.keyword = u"OLABEL"_qs;
        k.makeControl = [](PictureBox* area) { return std::make_shared<ObjectControl>(new QWidget(area), area); };
        k.create = [&objects](ObjectCall&, const QString& name) {
            // The kind is looked up again at each call because k itself is moved into the registry
            // below. A reference to the local variable would not outlive this test's setup.
            const ObjectKind& kind = *objects.kind(u"OLABEL"_qs);
            objects.defaultSize(kind);
            // From here until enter() the control is in no record. The word "wide" makes place()
            // fail in between, and that is the case this test is after.
            std::shared_ptr<ObjectControl> c = objects.newControl(kind);
            const QRectF place = objects.place(*c);
            objects.enter(c, name, kind, place);
        };
        objects.registerKind(std::move(k));
        QWidget* area = t->objectHost().PicBack();
        // Only direct children are counted, so widgets nested inside other controls cannot hide or
        // imitate one left behind.
        const auto before = area->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size();
        t.line(u"!POBJ oLabel.L=1,2,wide"_qs);
        QVERIFY2(t.status().endsWith(u"Object Error:  oLabel.L=1,2,wide"_qs), qPrintable(t.status()));
        QCOMPARE(t.table().ObjCount, 0);
        QCOMPARE(area->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), before);
        // The kinds table named the array and sized it.
        t.line(u"!POBJ oLabel.L=1,2"_qs);
        QCOMPARE(t.table().record(1).widget()->objectName(), u"lblObj1"_qs);
        QCOMPARE(t.table().record(1).widthPct, 10.f);
        QCOMPARE(t.table().record(1).heightPct, 3.f);
    }

    void lockedButtonsCannotBeDragged()
    {
        ObjectFixture t;
        t.line(u"!POBJ oButton.A"_qs);
        QCOMPARE(t.table().record(1).control->dragMode(), 0);
        t.line(u"!POBJ UNLOCK"_qs);
        t.line(u"!POBJ oButton.B"_qs);
        // The drag mode is taken from the flag when the button is made, so B is free to move from
        // the start.
        QCOMPARE(t.table().record(2).control->dragMode(), 1);
    }

    // LOCK and UNLOCK set the flag with each object they reach: on an empty table the flag
    // stays, and a button created next follows the flag as it was.
    void lockFlagFollowsTheObjects_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<int>("dragMode");  // of a button created after the lines
        QTest::newRow("at start") << QStringList{} << 0;
        QTest::newRow("unlocked with an object") << QStringList{u"oButton.A"_qs, u"UNLOCK"_qs} << 1;
        QTest::newRow("unlock on an empty table") << QStringList{u"UNLOCK"_qs} << 0;
        // UNLOCK reached A and set the flag. CLEAR removes A but leaves the flag, so the new
        // button can be dragged.
        QTest::newRow("the flag outlives a clear") << QStringList{u"oButton.A"_qs, u"UNLOCK"_qs, u"CLEAR"_qs} << 1;
        QTest::newRow("lock on an empty table")
            << QStringList{u"oButton.A"_qs, u"UNLOCK"_qs, u"CLEAR"_qs, u"LOCK"_qs} << 1;
        QTest::newRow("lock, clear, unlock")
            << QStringList{u"oButton.A"_qs, u"UNLOCK"_qs, u"LOCK"_qs, u"CLEAR"_qs, u"UNLOCK"_qs} << 0;
    }
    void lockFlagFollowsTheObjects()
    {
        QFETCH(QStringList, lines);
        QFETCH(int, dragMode);
        ObjectFixture t;
        for (const QString& l : lines)
            t.line(u"!POBJ "_qs + l);
        t.line(u"!POBJ oButton.New"_qs);
        // The new button is the last record, at index 1 after a CLEAR and at index 2 where A still
        // stands.
        const int last = t.table().ObjCount;
        QCOMPARE(t.table().record(last).name, u"New"_qs);
        QCOMPARE(t.table().record(last).control->dragMode(), dragMode);
    }
};

QTEST_MAIN(TestButtons)
#include "tst_buttons.moc"
