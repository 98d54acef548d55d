// Check-box objects: creation from "!POBJ oCheck" lines, SET, the report of every change of
// state (the user's and SET's) and the edit gesture.

#include "ObjectFixture.h"
#include "app/MainWindow.h"
#include "app/ObjectHostImpl.h"
#include "plot/PictureBox.h"

#include <QCheckBox>
#include <QtTest>

using namespace tw;
using namespace tw::test;

namespace {

// Drives check-box objects from the command text down to the widget and checks that the table
// record, its control and the QCheckBox agree. Creation goes through line(), which feeds a whole
// "!POBJ" line, while SET is mostly handed straight to PlotObj so that the text it queues can
// still be read from the buffer. Clicks are simulated on the real widget and come back as a
// changed record value plus queued code. Each test builds a fresh ObjectFixture, so record 1 is
// the first object that the test creates.
QCheckBox* boxOf(ObjectFixture& t, int i) { return qobject_cast<QCheckBox*>(t.table().record(i).widget()); }

// A point on the tick mark: a check box takes clicks on its mark and caption only.
QPoint onTheBox(QCheckBox* box) { return QPoint(6, box->height() / 2); }

}  // namespace

// QtTest runs the private slots one by one and pairs a slot with the one of the same name ending
// in _data, running it once per row. A failed QCOMPARE or QVERIFY returns from the current slot
// only, so the slots after it still run.
class TestCheckBox : public QObject {
    Q_OBJECT
private slots:
    void createsWithDefaults()
    {
        ObjectFixture t;
        int names = 0;
        // The editor's hook is replaced by a counter before the line runs; a hook set afterwards
        // would miss the call that creation makes. One object must give exactly one call.
        t->mainObjectHost().editor.load_names = [&] { ++names; };
        t.line(u"!POBJ oCheck.c1=10,50"_qs);
        QCOMPARE(t.table().ObjCount, 1);
        // Records are numbered from 1, so the first object is record(1), not record(0).
        const PlotObjRec& r = t.table().record(1);
        QCOMPARE(r.kind, u"POBJ:OCHECK"_qs);
        QCOMPARE(r.name, u"c1"_qs);
        // The line gives only left 10 and top 50; width 15 and height 5 are the defaults. Packing
        // the four fields into a QRectF compares them at once, and the next check wants the same
        // place from the control.
        QCOMPARE(QRectF(r.leftPct, r.topPct, r.widthPct, r.heightPct), QRectF(10, 50, 15, 5));
        QCOMPARE(r.control->place(), QRectF(10, 50, 15, 5));
        QCOMPARE(r.value, QVariant(0));
        QCOMPARE(r.fontSize, qint16(9));
        QCheckBox* box = boxOf(t, 1);
        QVERIFY(box);
        QCOMPARE(box->parentWidget(), t->objectHost().PicBack());
        QCOMPARE(box->text(), u"c1"_qs);
        QCOMPARE(r.control->text(), u"c1"_qs);
        QCOMPARE(box->checkState(), Qt::Unchecked);
        QVERIFY(!box->isHidden());
        QCOMPARE(r.control->tip(), QString());
        QCOMPARE(r.control->backColor(), t->objectHost().buttonFace());
        QCOMPARE(r.control->foreColor(), qbColor(0));
        // The record keeps the unscaled size 9, while the widget's font carries the scaled size.
        // Comparing the widget with a plain 9 would hold only where the scale changes nothing.
        QCOMPARE(box->font().pointSizeF(), t.objects().scaledFontSize(9));
        QCOMPARE(t.table().ObjCurrent, 1);
        QCOMPARE(t.table().ObjCountCopy, 1);
        QCOMPARE(names, 1);
        QCOMPARE(r.control->dragMode(), 0);
    }

    void creationFields_data()
    {
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("back");  // palette index, -1: the button face
        QTest::addColumn<int>("fore");
        QTest::addColumn<int>("fontSize");
        // The fields run left, top, width, height, caption, state, back colour, text colour, font
        // size. Here the sixth field " 1 " ticks the box despite its blanks, and the empty fifth
        // leaves the name "c" as caption.
        QTest::newRow("ticked, blanks around") << "1,50,,,, 1 " << "c" << 1 << -1 << 0 << 9;
        // At creation a 2 leaves the box clear, whereas SET accepts 2 and turns the box grey, as
        // setSteps() shows. The two paths must not be merged into one reading of the state.
        QTest::newRow("2 is no tick") << "1,50,,,,2" << "c" << 0 << -1 << 0 << 9;
        QTest::newRow("-1 is no tick") << "1,50,,,,-1" << "c" << 0 << -1 << 0 << 9;
        QTest::newRow("a word is no tick") << "1,50,,,,x" << "c" << 0 << -1 << 0 << 9;
        QTest::newRow("1.0 is no tick") << "1,50,,,,1.0" << "c" << 0 << -1 << 0 << 9;
        QTest::newRow("blank caption takes the name") << "1,50,,,   " << "c" << 0 << -1 << 0 << 9;
        QTest::newRow("caption keeps its blanks") << "1,50,,, Go " << " Go " << 0 << -1 << 0 << 9;
        QTest::newRow("back 7 is the button face") << "1,50,,,Go,0,7" << "Go" << 0 << -1 << 0 << 9;
        QTest::newRow("back 15 white") << "1,50,,,Go,0,15" << "Go" << 0 << 15 << 0 << 9;
        QTest::newRow("back 4, text 12") << "1,50,,,Go,0,4,12" << "Go" << 0 << 4 << 12 << 9;
        // Halves go to the even neighbour: 3.5 becomes 4 and 2.5 becomes 2. Ordinary rounding up
        // would give 3 for the text colour.
        QTest::newRow("colour made whole") << "1,50,,,Go,0,3.5,2.5" << "Go" << 0 << 4 << 2 << 9;
        QTest::newRow("colour is a leading number") << "1,50,,,Go,0, 15abc" << "Go" << 0 << 15 << 0 << 9;
        // Blanks inside the digits are skipped, so "1 5" reads as 15 and "1 2" as 12 instead of
        // stopping at the 1.
        QTest::newRow("colour with a blank inside") << "1,50,,,Go,0,1 5,1 2" << "Go" << 0 << 15 << 12 << 9;
        // A field of blanks is not the same as a missing one: the rows without a ninth field get
        // size 9, this one gets 0.
        QTest::newRow("blank font size reads 0") << "1,50,,,Go,0,,,  " << "Go" << 0 << -1 << 0 << 0;
        QTest::newRow("font size made whole") << "1,50,,,Go,0,,,12.5" << "Go" << 0 << -1 << 0 << 12;
    }
    void creationFields()
    {
        QFETCH(QString, fields);
        QFETCH(QString, caption);
        QFETCH(int, state);
        QFETCH(int, back);
        QFETCH(int, fore);
        QFETCH(int, fontSize);
        ObjectFixture t;
        t.line(u"!POBJ oCheck.c="_qs + fields);
        QCOMPARE(t.table().ObjCount, 1);
        const PlotObjRec& r = t.table().record(1);
        QCOMPARE(r.control->text(), caption);
        QCOMPARE(r.value, QVariant(state));
        QCOMPARE(int(r.control->value()), state);
        // A back of -1 stands for the button face and must not reach qbColor(), so the palette is
        // asked only for indexes from 0 up.
        QCOMPARE(r.control->backColor(), back < 0 ? t->objectHost().buttonFace() : qbColor(back));
        QCOMPARE(r.control->foreColor(), qbColor(fore));
        QCOMPARE(int(r.fontSize), fontSize);
    }

    void creationThatFailsLeavesNothing_data()
    {
        QTest::addColumn<QString>("fields");
        // 15 is accepted in creationFields_data(), so 16 and the -1 below sit just outside the
        // range 0 to 15.
        QTest::newRow("back 16") << "10,50,,,Go,0,16";
        QTest::newRow("back -1") << "10,50,,,Go,0,-1";
        QTest::newRow("text 16") << "10,50,,,Go,0,,16";
        // 40000 lies above 32767, the largest signed 16-bit value, so the size cannot be stored
        // and creation as a whole fails.
        QTest::newRow("font size beyond 16 bits") << "10,50,,,Go,0,,,40000";
        QTest::newRow("width not a number") << "10,50,x";
    }
    void creationThatFailsLeavesNothing()
    {
        QFETCH(QString, fields);
        ObjectFixture t;
        // An object that succeeds comes first, so a failed creation has to leave the counts at 1
        // and cannot pass merely because the table is empty.
        t.line(u"!POBJ oCheck.first=0,50"_qs);
        const QString line = u"oCheck.c="_qs + fields;
        t.line(u"!POBJ "_qs + line);
        // The report repeats the data behind "!POBJ" with its leading blank, which is why two
        // blanks follow the colon here.
        QVERIFY2(t.status().endsWith(u"Object Error:  "_qs + line), qPrintable(t.status()));
        QCOMPARE(t.table().ObjCount, 1);
        QCOMPARE(t.table().ObjCountCopy, 1);
        // The search covers all children below the area, so a widget made before the faulty field
        // was read and then left behind would be counted as a second one.
        QCOMPARE(t->objectHost().PicBack()->findChildren<QCheckBox*>().size(), 1);
        // The program goes on.
        t.line(u"!POBJ oCheck.c=0,50"_qs);
        QCOMPARE(t.table().ObjCount, 2);
    }

    void creationTickQueuesNothing()
    {
        ObjectFixture t;
        // The box starts out ticked, yet this must not count as a change of state. PlotObj is
        // called directly so that a line queued by mistake would still be in the buffer.
        t.objects().PlotObj(u" oCheck.c=0,50,,,,1"_qs, u"!"_qs);
        QCOMPARE(t.table().record(1).value, QVariant(1));
        QCOMPARE(t.buffer(), QString());
    }

    void setSteps()
    {
        ObjectFixture t;
        t.line(u"!POBJ oCheck.c1=10,50"_qs);
        PlotObjRec& r = t.table().record(1);
        r.code = u"!A(ER)!B (ME)(me)"_qs;
        QCheckBox* box = boxOf(t, 1);
        // (ME) must come out as c1, the name of the box being set, and not as the name put here.
        t.table().ObjCurName = u"Before"_qs;
        struct Step {
            QString values;
            Qt::CheckState state;
            int value;
            QString caption;
            bool queued;
            bool fails;
        };
        // The steps build on one another, so their order matters. The second "1" queues nothing
        // because the box is already ticked. " 1.5 " rounds to 2, the state already held, so it is
        // silent too, while "0.5" rounds to 0 and counts as a change.  A bad state such as "3,Go"
        // also stops the caption, but a blank state lets "Go" through, and a blank caption keeps
        // the old one.
        const Step steps[] = {
            {u"1"_qs, Qt::Checked, 1, u"c1"_qs, true, false},
            {u"1"_qs, Qt::Checked, 1, u"c1"_qs, false, false},
            {u"2"_qs, Qt::PartiallyChecked, 2, u"c1"_qs, true, false},
            {u" 1.5 "_qs, Qt::PartiallyChecked, 2, u"c1"_qs, false, false},
            {u"x,Go"_qs, Qt::PartiallyChecked, 2, u"c1"_qs, false, true},
            {u"3,Go"_qs, Qt::PartiallyChecked, 2, u"c1"_qs, false, true},
            {u"-1"_qs, Qt::PartiallyChecked, 2, u"c1"_qs, false, true},
            {u" ,Go"_qs, Qt::PartiallyChecked, 2, u"Go"_qs, false, false},
            {u"0.5, Stop"_qs, Qt::Unchecked, 0, u" Stop"_qs, true, false},
            {u",  "_qs, Qt::Unchecked, 0, u" Stop"_qs, false, false},
        };
        for (const Step& s : steps) {
            // Buffer and status are emptied before each step; otherwise an earlier step's code or
            // error would be taken for this one's.
            t->rawdatain().setText(QString());
            t->mainWindow().setStatusText(QString());
            const QString data = u" c1.Set="_qs + s.values;
            t.objects().PlotObj(data, u"!"_qs);
            QCOMPARE(box->checkState(), s.state);
            QCOMPARE(r.value, QVariant(s.value));
            QCOMPARE(box->text(), s.caption);
            // The code goes in front once, its marks replaced in capitals only.
            QCOMPARE(t.buffer(), s.queued ? u"!A\r!B c1(me)\r\n"_qs : QString());
            QCOMPARE(t.status().endsWith(u"Object Error: "_qs + data), s.fails);
        }
    }

    void setByPatternReachesEveryBox()
    {
        ObjectFixture t;
        t.line(u"!POBJ oCheck.sw1=0,50"_qs);
        t.line(u"!POBJ oCheck.SW2=0,50"_qs);
        t.line(u"!POBJ oLabel.sw3=0,50"_qs);
        // A plain "=" without a sub-command sets the value. The pattern ignores case, so SW2
        // matches, and it is not tied to a kind, so the label takes the 1 as well.
        t.line(u"!POBJ sw*=1"_qs);
        QCOMPARE(boxOf(t, 1)->checkState(), Qt::Checked);
        QCOMPARE(boxOf(t, 2)->checkState(), Qt::Checked);
        QCOMPARE(t.table().record(3).value, QVariant(u"1"_qs));
    }

    void userClicks()
    {
        ObjectFixture t;
        QVERIFY(t.sizeArea(true));
        t.line(u"!POBJ oCheck.c1=10,50,20,10"_qs);
        PlotObjRec& r = t.table().record(1);
        r.code = u"!C (ME)"_qs;
        QCheckBox* box = boxOf(t, 1);
        t.table().ObjCurName = u"Before"_qs;
        // A click toggles between clear and ticked; from grey it clears.
        const struct {
            Qt::CheckState from;
            Qt::CheckState to;
            int value;
        } clicks[] = {
            {Qt::Unchecked, Qt::Checked, 1},
            {Qt::Checked, Qt::Unchecked, 0},
            {Qt::PartiallyChecked, Qt::Unchecked, 0},
        };
        for (const auto& c : clicks) {
            {
                // Blocking the signals keeps this preparation from being reported as a change of
                // state. The blocker has to go out of scope before the click, or the click's own
                // report would be lost.
                QSignalBlocker quiet(box);
                // A plain QCheckBox that has been set to PartiallyChecked becomes tristate and
                // would go on to Checked at the next click. The expected Unchecked therefore rests
                // on the object's own handling.
                box->setCheckState(c.from);
            }
            t->rawdatain().setText(QString());
            QTest::mouseClick(box, Qt::LeftButton, {}, onTheBox(box));
            QCOMPARE(box->checkState(), c.to);
            QCOMPARE(r.value, QVariant(c.value));
            QCOMPARE(t.buffer(), u"!C c1\r\n"_qs);
        }
        // The check box's report leaves the name of the object that acted before.
        QCOMPARE(t.table().ObjCurName.toString(), u"Before"_qs);

        // An empty code queues an empty line.
        r.code.clear();
        t->rawdatain().setText(QString());
        QTest::mouseClick(box, Qt::LeftButton, {}, onTheBox(box));
        // The line end is added whatever the code holds, so an empty code still leaves "\r\n" in
        // the buffer.
        QCOMPARE(t.buffer(), u"\r\n"_qs);
    }

    void editGesture()
    {
        ObjectFixture t;
        QVERIFY(t.sizeArea(true));
        t.line(u"!POBJ oCheck.a=10,50,20,10"_qs);
        t.line(u"!POBJ oCheck.b=40,50,20,10"_qs);
        QList<int> loaded;
        // The hook notes ObjCurrent at the moment it is called, so the test also proves that the
        // clicked object is made current before the editor loads it.
        t->mainObjectHost().editor.Load_object = [&](int& i) { loaded << t.table().ObjCurrent; };
        QCheckBox* first = boxOf(t, 1);
        // Neither button's press or release goes on to the object area behind.
        MouseCount behind(t->objectHost().PicBack());
        t->rawdatain().setText(QString());
        // Shift and Ctrl together must not open the editor; the next click, with Shift alone,
        // must.
        QTest::mouseClick(first, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, onTheBox(first));
        QVERIFY(loaded.isEmpty());
        QTest::mouseClick(first, Qt::RightButton, Qt::ShiftModifier, onTheBox(first));
        QCOMPARE(loaded, QList<int>{1});
        QCOMPARE(t.table().ObjCurrent, 1);
        // The right button changes no state and queues nothing.
        QCOMPARE(first->checkState(), Qt::Unchecked);
        QCOMPARE(t.buffer(), QString());
        QTest::mouseClick(first, Qt::LeftButton, {}, onTheBox(first));
        QCOMPARE(first->checkState(), Qt::Checked);
        QCOMPARE(behind.count, 0);
    }
};

// The macro supplies main() with an application object, which widgets need. The moc include has to
// follow because the Q_OBJECT class is declared in a .cpp.
QTEST_MAIN(TestCheckBox)
#include "tst_checkbox.moc"
