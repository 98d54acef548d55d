// Text boxes and scrolling texts: creation and SET through "!POBJ" lines, and the user's typing,
// focus changes and mouse presses through real events on the shown main window.

#include "ObjectFixture.h"
#include "app/MainWindow.h"
#include "app/ObjectHostImpl.h"
#include "core/ProgramState.h"
#include "objects/ScrollText.h"
#include "plot/PictureBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QtTest>

using namespace tw;
using namespace tw::test;

namespace {

// Records are numbered from 1 in order of creation. The cast gives null when the record holds
// another kind of widget, so a null here also tells that the wrong kind was made.
QLineEdit* boxOf(ObjectFixture& t, int i) { return qobject_cast<QLineEdit*>(t.table().record(i).widget()); }
QPlainTextEdit* areaOf(ObjectFixture& t, int i)
{
    return qobject_cast<QPlainTextEdit*>(t.table().record(i).widget());
}

}  // namespace

// Each test builds its own ObjectFixture, feeds it "!POBJ" lines and then compares three things
// that can differ: the record in the object table, the Qt widget, and the command buffer where an
// object's code is queued. Tests that click or type call onScreen first, because focus changes
// need a shown window.
class TestTextKinds : public QObject {
    Q_OBJECT
private slots:
    void textBoxCreatesWithDefaults()
    {
        ObjectFixture t;
        // Clear at the start, so the check at the end proves that the creation set it.
        QVERIFY(!t->state().textObjChanged);
        t.line(u"!POBJ oText.t1=5,90"_qs);
        QCOMPARE(t.table().ObjCount, 1);
        const PlotObjRec& r = t.table().record(1);
        QCOMPARE(r.kind, u"POBJ:OTEXT"_qs);
        // The second field counts upwards from the bottom: 90 is recorded as a top of 100 - 90 =
        // 10. Width 15 and height 4 are the defaults for a text box.
        QCOMPARE(QRectF(r.leftPct, r.topPct, r.widthPct, r.heightPct), QRectF(5, 10, 15, 4));
        // With no text field given, the object's name serves as its text.
        QCOMPARE(r.value, QVariant(u"t1"_qs));
        QCOMPARE(r.fontSize, qint16(9));
        QLineEdit* box = boxOf(t, 1);
        QVERIFY(box);
        QCOMPARE(box->parentWidget(), t->objectHost().PicBack());
        QCOMPARE(box->text(), u"t1"_qs);
        // isHidden asks only whether the box itself was hidden, so the check holds without the
        // window being on screen.
        QVERIFY(!box->isHidden());
        QCOMPARE(box->palette().color(QPalette::Base), toQColor(qbColor(15)));
        QCOMPARE(box->palette().color(QPalette::Text), toQColor(qbColor(0)));
        // The record keeps the nominal 9, while the widget gets the size scaled from it.
        QCOMPARE(box->font().pointSizeF(), t.objects().scaledFontSize(9));
        QVERIFY(t->state().textObjChanged);
    }

    void creationFields_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("fields");
        QTest::addColumn<QString>("shown");  // as the wrapper reads it, line breaks CR LF
        // The record's form of the text, where a line break is the two characters backslash and n.
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("back");
        QTest::addColumn<int>("fore");
        QTest::addColumn<int>("fontSize");
        QTest::addColumn<QSizeF>("size");
        for (const char* kind : {"oText", "oSText"}) {
            // Both kinds default to a width of 15; only the default height differs, 4 against 10.
            const QSizeF size(15, QByteArray(kind) == "oText" ? 4 : 10);
            // The lambda returns the row's address because a plain auto return would drop the
            // reference and try to copy the row. The kind in front keeps the row names distinct.
            auto row = [&](const char* name) { return &QTest::newRow(qPrintable(kind + u": "_qs + name)); };
            *row("blank text stays") << kind << "5,50,,,  " << "  " << "  " << 15 << 0 << 9 << size;
            *row("line marks") << kind << "5,50,,,a\\nb" << "a\r\nb" << "a\\nb" << 15 << 0 << 9 << size;
            *row("colours") << kind << "5,50,20,30,Hi,1,14" << "Hi" << "Hi" << 1 << 14 << 9 << QSizeF(20, 30);
            *row("blank sizes default") << kind << "5,50, , ,Hi" << "Hi" << "Hi" << 15 << 0 << 9 << size;
            *row("font made whole") << kind << "5,50,,,Hi,,,13.5" << "Hi" << "Hi" << 15 << 0 << 14 << size;
        }
    }
    // After the position come width, height, text, back colour, text colour and font size. So
    // "5,50,20,30,Hi,1,14" gives a size of 20 by 30, the text "Hi", back 1 and text colour 14, and
    // the font stays at 9. Blank size fields count as left out, but a blank text is kept as it is.
    void creationFields()
    {
        QFETCH(QString, kind);
        QFETCH(QString, fields);
        QFETCH(QString, shown);
        QFETCH(QString, value);
        QFETCH(int, back);
        QFETCH(int, fore);
        QFETCH(int, fontSize);
        QFETCH(QSizeF, size);
        ObjectFixture t;
        t.line(u"!POBJ "_qs + kind + u".x="_qs + fields);
        QCOMPARE(t.table().ObjCount, 1);
        const PlotObjRec& r = t.table().record(1);
        QCOMPARE(r.control->text(), shown);
        QCOMPARE(r.value, QVariant(value));
        QCOMPARE(r.control->backColor(), qbColor(back));
        QCOMPARE(r.control->foreColor(), qbColor(fore));
        // The record holds a whole number, so 13.5 is stored as 14.
        QCOMPARE(int(r.fontSize), fontSize);
        QCOMPARE(QSizeF(r.widthPct, r.heightPct), size);
    }

    void scrollTextCreates()
    {
        ObjectFixture t;
        // The doubled backslash puts a literal backslash and n into the line; the creation turns
        // that mark into a real break, hence two blocks.
        t.line(u"!POBJ oSText.log=5,95,,,line1\\nline2"_qs);
        QCOMPARE(t.table().record(1).kind, u"POBJ:OSTEXT"_qs);
        QPlainTextEdit* area = areaOf(t, 1);
        QVERIFY(area);
        QCOMPARE(area->document()->blockCount(), 2);
        // Qt's own text has a bare line feed, where the control wrapper's text() gives CR LF.
        QCOMPARE(area->toPlainText(), u"line1\nline2"_qs);
        QCOMPARE(area->lineWrapMode(), QPlainTextEdit::WidgetWidth);
        QCOMPARE(area->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        // The text-box flag belongs to text boxes alone.
        QVERIFY(!t->state().textObjChanged);
    }

    // Colours 16 and -1 lie just outside the range 0 to 15, and 99999 does not fit the record's
    // 16-bit font size, whose largest value is 32767.
    void creationThatFailsLeavesNothing_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("box back 16") << "oText.t=5,50,,,Hi,16";
        QTest::newRow("box text -1") << "oText.t=5,50,,,Hi,,-1";
        QTest::newRow("area back 16") << "oSText.t=5,50,,,Hi,16";
        QTest::newRow("font beyond 16 bits") << "oSText.t=5,50,,,Hi,,,99999";
    }
    void creationThatFailsLeavesNothing()
    {
        QFETCH(QString, line);
        ObjectFixture t;
        t.line(u"!POBJ "_qs + line);
        QVERIFY2(t.status().endsWith(u"Object Error:  "_qs + line), qPrintable(t.status()));
        QCOMPARE(t.table().ObjCount, 0);
        // An empty table is not enough: a widget made before the failing field was reached would
        // still be a child of the object area.
        QVERIFY(t->objectHost().PicBack()->findChildren<QLineEdit*>().isEmpty());
        QVERIFY(t->objectHost().PicBack()->findChildren<QPlainTextEdit*>().isEmpty());
    }

    void setSteps_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("text box") << "oText";
        QTest::newRow("scrolling text") << "oSText";
    }
    // The steps run on one object, each starting from what the last one left, so their order
    // matters. An empty field keeps the present setting: ",14" changes the back colour and leaves
    // the text "x".
    void setSteps()
    {
        QFETCH(QString, kind);
        ObjectFixture t;
        t.line(u"!POBJ "_qs + kind + u".t1=5,90"_qs);
        const PlotObjRec& r = t.table().record(1);
        QWidget* w = r.widget();
        // The created size is a scaled one, so it is read from the widget here and not written
        // into the table as a number.
        const double created = w->font().pointSizeF();
        struct Step {
            QString values;
            QString shown;
            QString value;
            int back;
            int fore;
            double points;  // 0: as created
            bool fails;
        };
        // In "x,y" the back field is no number and counts as 0, so the back goes from 15 to 0.
        // Fields are applied in order and a failure undoes nothing: "z,3,16" fails at the text
        // colour, yet the text "z" and back 3 stay.
        const Step steps[] = {
            {"x,y", "x", "x", 0, 0, 0, false},
            {",14", "x", "x", 14, 0, 0, false},
            {",,2", "x", "x", 14, 2, 0, false},
            {"a\\nb", "a\r\nb", "a\\nb", 14, 2, 0, false},
            {",,,12", "a\r\nb", "a\\nb", 14, 2, 12, false},
            {"  ", "  ", "  ", 14, 2, 12, false},
            {"z,3,16", "z", "z", 3, 2, 12, true},
            {",,,2161", "z", "z", 3, 2, 12, true},
        };
        for (const Step& s : steps) {
            t.line(u"!POBJ t1.Set="_qs + s.values);
            QCOMPARE(r.control->text(), s.shown);
            QCOMPARE(r.value, QVariant(s.value));
            QCOMPARE(r.control->backColor(), qbColor(s.back));
            QCOMPARE(r.control->foreColor(), qbColor(s.fore));
            // A font size given by SET reaches the widget as it is: 12 gives 12 points, with no
            // scaling.
            QCOMPARE(w->font().pointSizeF(), s.points ? s.points : created);
            QCOMPARE(t.status().contains(u"Object Error:"_qs), s.fails);
            // SET changes the widget's font only; the record keeps the size from the creation.
            QCOMPARE(int(r.fontSize), 9);
        }
    }

    void leavingAfterTypingQueuesOnce()
    {
        ObjectFixture t;
        QVERIFY(onScreen(t));
        t.line(u"!POBJ oText.t1=5,90"_qs);
        // The "(me)" is replaced by the object's name when the code is queued, while "(er)" passes
        // through unchanged, which gives "!A(er)!B t1".
        t.line(u"!POBJ t1.Code=!A(er)!B (me)"_qs);
        // A different name beforehand, so that the later check shows leaving the box made t1 the
        // current name.
        t.table().ObjCurName = u"other"_qs;
        QLineEdit* box = boxOf(t, 1);
        clickInto(box);
        QVERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, u"hello"_qs);
        QTest::keyClick(box, Qt::Key_Return);
        // Neither typing nor Return stores or queues anything; that waits until the focus leaves.
        QCOMPARE(t.buffer(), QString());
        QCOMPARE(t.table().record(1).value, QVariant(u"t1"_qs));
        clickBeside(t);
        QVERIFY(!box->hasFocus());
        QCOMPARE(t.buffer().count(u"!A(er)!B t1\r\n"_qs), 1);
        QCOMPARE(t.table().record(1).value, QVariant(u"hello"_qs));
        QCOMPARE(t.table().ObjCurName, QVariant(u"t1"_qs));
        // Leaving clears the flag, which is why the second visit below queues nothing.
        QVERIFY(!t->state().textObjChanged);
        // The buffer has to be emptied here, or the last check would find the "!A" queued by the
        // first visit.
        t.drain();
        // In and out again without typing: nothing.
        clickInto(box);
        clickBeside(t);
        QVERIFY(!t.buffer().contains(u"!A"_qs));
    }

    // Tab leaves a box even when nothing else on the window takes the focus (the plot page
    // hidden, the box alone on the object area): its code runs once, with what was typed.
    void tabOutOfALoneBox_data()
    {
        QTest::addColumn<QString>("creation");
        QTest::newRow("text box") << "!POBJ oText.B=10,50,30";
        QTest::newRow("drop-down") << "!POBJ oDrop.B=10,50,30,,,red,green";
    }
    void tabOutOfALoneBox()
    {
        QFETCH(QString, creation);
        ObjectFixture t;
        QVERIFY(onScreen(t));
        t.line(u"!PVIS OFF"_qs);
        t.line(creation);
        // XTAB is no known keyword, so the fixture lists each run of it, and the list at the end
        // shows that the code ran exactly once.
        t.line(u"!POBJ B.C=!XTAB"_qs);
        t->mainWindow().formResize();  // as the first tick after the window appeared: the strips laid out
        QWidget* box = t.table().record(1).widget();
        clickInto(box);
        // The focus may sit on a child of the object's widget, such as the edit field of a
        // drop-down, so the keys go to whatever really holds it.
        QWidget* typing = QApplication::focusWidget();
        QVERIFY(typing && (typing == box || box->isAncestorOf(typing)));
        t.drain();
        QTest::keyClick(typing, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(typing, u"typed"_qs);
        QTest::keyClick(typing, Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        // Having no focus widget at all passes too, since isAncestorOf is false for null.
        QVERIFY(now != box && !box->isAncestorOf(now));
        QCOMPARE(t.table().record(1).value, QVariant(u"typed"_qs));
        t.drain();
        QCOMPARE(t.unknownKeywordsRun(), QStringList{u"XTAB"_qs});
    }

    void focusInSelectsTheWholeText()
    {
        ObjectFixture t;
        QVERIFY(onScreen(t));
        t.line(u"!POBJ oText.t1=5,90,,,some text"_qs);
        QLineEdit* box = boxOf(t, 1);
        clickInto(box);
        QCOMPARE(box->selectedText(), u"some text"_qs);
        // The selection made on entry is what lets the first key replace the old text instead of
        // adding to it.
        QTest::keyClicks(box, u"new"_qs);
        QCOMPARE(box->text(), u"new"_qs);
    }

    // The changed flag is one for the whole program, not one per box. Whichever box is left next
    // while it is set queues its own code, even if the change was made in another box.
    void anyChangeMakesTheNextLeftBoxQueue()
    {
        ObjectFixture t;
        QVERIFY(onScreen(t));
        t.line(u"!POBJ oText.t1=5,90"_qs);
        t.line(u"!POBJ oText.t2=5,50"_qs);
        t.line(u"!POBJ t2.Code=!two"_qs);
        t.line(u"!POBJ t1.Code=!one"_qs);
        QLineEdit* second = boxOf(t, 2);
        second->setText(u"shown"_qs);  // the record's value stays "t2"
        clickInto(second);
        clickBeside(t);
        QVERIFY(t.buffer().contains(u"!two"_qs));
        QVERIFY(!t.buffer().contains(u"!one"_qs));
        QCOMPARE(t.table().record(2).value, QVariant(u"shown"_qs));
        // Empties the buffer so that the "!two" looked for below can only come from the second
        // visit.
        t.drain();
        // A SET of another box's text makes the next box left queue again.
        t.line(u"!POBJ t1.Set=new"_qs);
        clickInto(second);
        clickBeside(t);
        QVERIFY(t.buffer().contains(u"!two"_qs));
    }

    void removingTheFocusedBoxQueuesNothing_data()
    {
        QTest::addColumn<QString>("removal");
        QTest::newRow("delete") << "!POBJ t1.Delete";
        QTest::newRow("clear all") << "!POBJ Clear";
    }
    // The typed text would queue "!gone" on an ordinary leave. Removal also takes the focus away,
    // but must not count as leaving.
    void removingTheFocusedBoxQueuesNothing()
    {
        QFETCH(QString, removal);
        ObjectFixture t;
        QVERIFY(onScreen(t));
        t.line(u"!POBJ oText.t1=5,90"_qs);
        t.line(u"!POBJ t1.Code=!gone"_qs);
        QPointer<QLineEdit> box = boxOf(t, 1);
        clickInto(box);
        QTest::keyClicks(box, u"typed"_qs);
        QVERIFY(box->hasFocus());
        // The removal runs from the command buffer in a pass, and the events are processed
        // afterwards so that a late focus change would still show up in the buffer.
        t.queue(removal + u"\r\n"_qs);
        t.runPass();
        QCoreApplication::processEvents();
        QCOMPARE(t.table().ObjCount, 0);
        QVERIFY(!t.buffer().contains(u"!gone"_qs));
    }

    // Shift with the right button makes the pressed object current; with Ctrl held as well, the
    // press leaves the current object alone.
    void pressMakesTheEditGestureOnly()
    {
        ObjectFixture t;
        QVERIFY(onScreen(t));
        t.line(u"!POBJ oText.t1=5,90"_qs);
        t.line(u"!POBJ oSText.s1=5,70"_qs);
        t.line(u"!POBJ oLabel.l1=50,50"_qs);
        for (int i : {1, 2}) {
            // A scrolling text's presses land on its viewport.
            QWidget* w = t.table().record(i).widget();
            if (auto* area = qobject_cast<QPlainTextEdit*>(w))
                w = area->viewport();
            // The label's number serves as a marker that differs from both objects under test, so
            // any change shows.
            t.table().ObjCurrent = 3;
            QTest::mousePress(w, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, w->rect().center());
            QCOMPARE(t.table().ObjCurrent, 3);
            QTest::mouseRelease(w, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, w->rect().center());
            QTest::mousePress(w, Qt::RightButton, Qt::ShiftModifier, w->rect().center());
            QCOMPARE(t.table().ObjCurrent, i);
            QTest::mouseRelease(w, Qt::RightButton, Qt::ShiftModifier, w->rect().center());
        }
    }

    // Unlike a text box, a scrolling text only stores its text when left: its code is not queued
    // and the current name stays "other".
    void scrollTextStoresWhatItShowsWhenLeft()
    {
        ObjectFixture t;
        QVERIFY(onScreen(t));
        t.line(u"!POBJ oSText.log=5,95"_qs);
        t.line(u"!POBJ log.Code=!never"_qs);
        t.table().ObjCurName = u"other"_qs;
        QPlainTextEdit* area = areaOf(t, 1);
        clickInto(area);
        QVERIFY(area->hasFocus());
        // Entering a scrolling text selects nothing, so Ctrl+A is needed below to replace the
        // text.
        QCOMPARE(area->textCursor().selectedText(), QString());
        QTest::keyClick(area, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(area, u"line1"_qs);
        QTest::keyClick(area, Qt::Key_Return);
        QTest::keyClicks(area, u"line2"_qs);
        QCOMPARE(t.table().record(1).value, QVariant(u"log"_qs));
        clickBeside(t);
        QCOMPARE(t.table().record(1).value, QVariant(u"line1\\nline2"_qs));
        QVERIFY(!t.buffer().contains(u"!never"_qs));
        QCOMPARE(t.table().ObjCurName, QVariant(u"other"_qs));
        // In and out again stores the shown text again.
        area->setPlainText(u"x"_qs);
        clickInto(area);
        clickBeside(t);
        QCOMPARE(t.table().record(1).value, QVariant(u"x"_qs));
    }

    // appendScrollText turns line marks into breaks and brings the record's value up to date.
    // appendScrollLine adds its text and a closing break to the widget only, leaving the value as
    // it was.
    void appendingToAScrollText()
    {
        ObjectFixture t;
        t.line(u"!POBJ oSText.log=5,95,,,start"_qs);
        PlotObjRec& r = t.table().record(1);
        QPlainTextEdit* area = areaOf(t, 1);
        QVERIFY(isScrollText(r));
        appendScrollText(r, u" line one\\nline two"_qs);
        QCOMPARE(area->toPlainText(), u"start line one\nline two"_qs);
        QCOMPARE(r.value, QVariant(u"start line one\\nline two"_qs));
        // characterCount includes the document's closing block separator, so the end position is
        // one less: 23 characters shown, a count of 24, the cursor at 23.
        QCOMPARE(area->textCursor().position(), area->document()->characterCount() - 1);
        appendScrollLine(r, u"row"_qs);
        // No break is put before the added line, so "row" joins directly onto "line two".
        QCOMPARE(area->toPlainText(), u"start line one\nline tworow\n"_qs);
        QCOMPARE(r.value, QVariant(u"start line one\\nline two"_qs));
        // Past 32000 characters (a line break counting two) the last 30000 stay.
        const QString block = QString(98, u'x') + u"\\n"_qs;  // 100 characters shown
        // 320 blocks of 100 characters make exactly 32000, the largest length that is still left
        // whole.
        QString many;
        for (int i = 0; i < 320; ++i)
            many += block;
        r.control->setText(QString());
        appendScrollText(r, many);
        QCOMPARE(r.control->text().size(), 32000);
        // 32000 + 3 passes the limit, so the first 2003 characters go and 30000 stay, with the new
        // text at the end.
        appendScrollText(r, u"end"_qs);
        QCOMPARE(r.control->text().size(), 30000);
        QVERIFY(r.control->text().endsWith(u"x\r\nend"_qs));
        // The value follows the shortened text, not the full text that was appended.
        QCOMPARE(r.value.toString(), breaksToLineMarks(r.control->text()));
        // Other kinds are refused.
        t.line(u"!POBJ oText.t1=5,90"_qs);
        QVERIFY(!isScrollText(t.table().record(2)));
        QVERIFY_THROWS_EXCEPTION(std::exception, appendScrollText(t.table().record(2), u"x"_qs));
    }

    // A click on these areas must be able to take the focus out of a text object, since leaving is
    // what stores the typed text. ClickFocus also keeps them out of the Tab order.
    void picturAreasTakeTheFocusOnAClick()
    {
        ObjectFixture t;
        ObjectHost& host = t->objectHost();
        for (PictureBox* p : {host.PicBack(), host.picPic(), host.picAsp()})
            QCOMPARE(p->focusPolicy(), Qt::ClickFocus);
    }
};

// Supplies a main with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestTextKinds)
#include "tst_textkinds.moc"
