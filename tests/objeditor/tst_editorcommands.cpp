// The editor's commands, the special objects' boxes and the Config tab, the media tab and the
// reference lists, and add-in controls in the editor: real clicks, keys, focus changes and
// drops; questions and the font dialog answered by the tests' answerers.

#include "EditorFixture.h"
#include "app/MainWindow.h"
#include "core/Dialogs.h"
#include "core/Paths.h"
#include "core/ProgramState.h"
#include "core/Shell.h"
#include "link/ReceiveBuffer.h"
#include "maceditor/MacroEditor.h"
#include "objects/ObjectDrag.h"
#include "platform/Sound.h"
#include "plot/PictureBox.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QGroupBox>
#include <QRadioButton>

using namespace tw;
using namespace tw::test;

namespace {

// Drops `data` on `w` as the window system delivers a drop.
void dropOn(QWidget* w, std::unique_ptr<QMimeData> data)
{
    // Both events borrow the same data; the unique_ptr parameter frees it when the helper returns,
    // after the drop has been handled. The drop is sent whatever the widget answered to the drag
    // enter, so an ignored drop has to be recognised from the widget's unchanged state.
    const QPoint at(2, 2);
    QDragEnterEvent enter(at, Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(w, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, data.get(), Qt::LeftButton, {});
    QApplication::sendEvent(w, &drop);
}

// Clicks the first item whose whole text equals `text`. A failed QVERIFY2 in here returns from
// this helper alone: the failure is recorded, but the calling test runs on to its next line.
void clickItem(QListWidget* list, const QString& text, bool twice = false)
{
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    // Mouse events go to the viewport, so the point must be in viewport coordinates, which is what
    // visualItemRect gives.
    const QPoint at = list->visualItemRect(found.first()).center();
    list->setCurrentItem(found.first());
    if (twice) {
        // As the window system delivers it: a click, then the second press as a double click.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }
    else
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
}

// Writes an 8 by 8 red picture, making its folder first because QImage::save does not create
// folders. The format is passed apart from the path, so a file's suffix and its real contents can
// differ.
void picture(const QString& path, const char* format)
{
    QDir().mkpath(QFileInfo(path).path());
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QVERIFY(img.save(path, format));
}

// The text now waiting in the receive buffer. Tests compare it whole, line ends included, since
// some commands end their lines with CR and others with CR LF.
QString buffer(EditorFixture& t) { return t->rawdatain().text(); }

}  // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test builds its own EditorFixture, so objects, buffer and program
// folder are set up afresh and the tests do not depend on their order.
class TestEditorCommands : public QObject {
    Q_OBJECT
private slots:
    // --- Special objects and the Config tab ---------------------------------------------------

    void timersQueueTimerOnesPairFirst()
    {
        EditorFixture t;
        ObjectEditor& e = t.ed();
        e.txtTimer0->setPlainText(u"a\nb"_qs);
        e.txtTimer0T->setText(u"2"_qs);
        e.txtTimer1->setPlainText(QString());
        e.txtTimer1T->setText(u"0"_qs);
        // A line already waiting in the buffer shows on which side of it the new lines land.
        t->rawdatain().setText(u"10,20\r"_qs);
        QTest::mouseClick(e.cmdTimers, Qt::LeftButton);
        // Timer 1's pair stands ahead of timer 0's, and within a pair the code comes before the
        // interval. The line break typed between a and b travels as (ER), because a real CR would
        // end the command. The waiting 10,20 stays last.
        QCOMPARE(buffer(t), u"!POBJ oTimer1.code=\r!POBJ oTimer1=0\r!POBJ oTimer0.code=a(ER)b\r!POBJ oTimer0=2\r10,20\r"_qs);
        // Leaving any of the four boxes queues all four lines again, changed or not.
        t->rawdatain().clear();
        EditorFixture::leave(e.txtTimer1T);
        QCOMPARE(buffer(t).count(u"!POBJ oTimer"_qs), 4);
        // An interval box selects its text on focus and drops pending edits.
        e.editPending = true;
        // The focus event is sent straight to the box, so the check does not depend on the window
        // system making the window active.
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(e.txtTimer0T, &in);
        QCOMPARE(e.txtTimer0T->selectedText(), u"2"_qs);
        QVERIFY(!e.editPending);
    }

    void codeBoxesStoreOnLeaving()
    {
        EditorFixture t;
        ObjectEditor& e = t.ed();
        e.txtReset->setPlainText(u"x\ny"_qs);
        // Set by hand to see what leaving does with it: the reset box drops the pending mark,
        // while the background code box further down keeps it.
        e.editPending = true;
        EditorFixture::leave(e.txtReset);
        QCOMPARE(t.objects().oResetCode, u"x(ER)y"_qs);
        QVERIFY(!e.editPending);
        e.txtBackCode->setPlainText(u"!B1\n!B2"_qs);
        e.editPending = true;
        EditorFixture::leave(e.txtBackCode);
        QCOMPARE(t.objects().oBackCode, u"!B1(ER)!B2"_qs);
        // Unlike the reset box, leaving this one stores the code and leaves the pending mark
        // standing.
        QVERIFY(e.editPending);
        e.txtoAnalogCode->setPlainText(u"!A"_qs);
        EditorFixture::leave(e.txtoAnalogCode);
        e.txtoMessageCode->setPlainText(u"!M"_qs);
        EditorFixture::leave(e.txtoMessageCode);
        QCOMPARE(t.objects().oAnalogCode, u"!A"_qs);
        QCOMPARE(t.objects().oMessageCode, u"!M"_qs);
        // The four code boxes write straight into the objects' fields; none of them sends a !POBJ
        // line through the buffer.
        QVERIFY(buffer(t).isEmpty());
    }

    void backgroundBoxQueuesOnLeavingAndOnDrops()
    {
        EditorFixture t;
        picture(t.programDir() + u"Media/pump.bmp"_qs, "BMP");
        ObjectEditor& e = t.ed();
        e.txtBackColor->setText(u"3"_qs);
        EditorFixture::leave(e.txtBackColor);
        // Leaving a second time with the same text queues the same line again: the box does not
        // compare with what it sent before.
        EditorFixture::leave(e.txtBackColor);
        QCOMPARE(buffer(t), u"!POBJ oBack=3\r\n!POBJ oBack=3\r\n"_qs);
        t->rawdatain().clear();
        dropOn(e.txtBackColor, ObjectDrag::swatch(u"12"_qs));
        QCOMPARE(e.txtBackColor->text(), u"12"_qs);
        // The drop alone queues the line; the box need not be left for it.
        QCOMPARE(buffer(t), u"!POBJ oBack=12\r\n"_qs);
        t->rawdatain().clear();
        // A reference name changes only the box.
        dropOn(e.txtBackColor, ObjectDrag::reference(u"AINVAL"_qs));
        QCOMPARE(e.txtBackColor->text(), u"AINVAL"_qs);
        QVERIFY(buffer(t).isEmpty());
        // A picture of the media folder by its name there, from the file list's drag.
        clickItem(e.File1, u"pump.bmp"_qs);
        dropOn(e.txtBackColor, e.dragData(e.File1));
        // The line holds the bare file name and not its path, since the picture lies directly in
        // the media folder.
        QCOMPARE(buffer(t), u"!POBJ oBack=pump.bmp\r\n"_qs);
    }

    void percentRowsGoInFrontUnchecked()
    {
        EditorFixture t;
        ObjectEditor& e = t.ed();
        t->rawdatain().setText(u"1,2\r"_qs);
        QTest::mouseClick(e.cmdFPER, Qt::LeftButton);
        // Nothing was typed, so 100,100 is what the two boxes hold at the start. The row ends with
        // a lone CR and goes ahead of the waiting 1,2.
        QCOMPARE(buffer(t), u"!APER 100,100\r1,2\r"_qs);
        e.txtPPERX->setText(u"abc"_qs);
        e.txtPPERY->setText(u"50"_qs);
        QTest::mouseClick(e.cmdPPER, Qt::LeftButton);
        // The text abc is passed on as typed, with no check for a number, and the newer !PPER row
        // goes ahead of the earlier !APER row.
        QVERIFY(buffer(t).startsWith(u"!PPER abc,50\r!APER"_qs));
    }

    // --- Commands ----------------------------------------------------------------------------

    void deleteAfterTheQuestion()
    {
        EditorFixture t;
        // Makes B1 to B5 at heights 10, 20, 30, 40 and 50, so that a deletion in the middle leaves
        // records behind it to move.
        for (int i = 1; i <= 5; ++i)
            t.line(u"!POBJ oButton.B%1=10,%2"_qs.arg(i).arg(10 * i));
        ObjectEditor& e = t.ed();
        // Five fixed entries fill the list's indexes 0 to 4, so object n stands at 4 + n: index 7
        // is object 3, B3.
        t.choose(4 + 3);
        QCOMPARE(t.table().ObjCurrent, 3);
        QStringList asked;
        bool yes = false;
        // The answerer captures `yes` by reference, so the same one can say No to the first click
        // and Yes to the second.
        t->dialogs().setYesNoAnswerer([&](const QString& text, const QString&) {
            asked << text;
            return yes;
        });
        QTest::mouseClick(e.cmdDel, Qt::LeftButton);
        QCOMPARE(asked, QStringList{u"Delete listed object?"_qs});
        // No leaves the table as it was.
        QCOMPARE(t.table().ObjCount, 5);
        yes = true;
        QTest::mouseClick(e.cmdDel, Qt::LeftButton);
        QCOMPARE(t.table().ObjCount, 4);
        // The copy of the count has to follow the count itself when an object goes.
        QCOMPARE(t.table().ObjCountCopy, 4);
        QStringList names;
        for (int i = 1; i <= 4; ++i)
            names << t.table().record(i).name;
        // B4 and B5 have each moved down one record, from 4 and 5 to 3 and 4, so the records stay
        // without a gap.
        QCOMPARE(names, (QStringList{u"B1"_qs, u"B2"_qs, u"B4"_qs, u"B5"_qs}));
        // The record freed at the end must be emptied, name and control both, or it would still
        // look like a second B5.
        QVERIFY(t.table().record(5).name.isEmpty());
        QVERIFY(!t.table().record(5).control);
        // The choice goes to the last object, B5 at record 4, and not to B4, which moved into the
        // deleted object's record 3.
        QCOMPARE(t.table().ObjCurrent, 4);
        QCOMPARE(e.txtObjName->text(), u"B5"_qs);
        // Five fixed entries and the four objects left make 9.
        QCOMPARE(e.drpObjects->count(), 9);
    }

    // Lines that run while "Delete listed object?" waits may set values, make, delete or rename
    // objects and rebuild the list: Yes deletes the object that was listed when it was asked,
    // wherever it now stands, and nothing once it is gone, also where another took its name or
    // its place meanwhile.
    void deleteGoesToTheObjectAsked_data()
    {
        QTest::addColumn<QString>("meanwhile");  // the board's lines while the question waits
        QTest::addColumn<QStringList>("left");   // the objects after Yes
        QTest::newRow("nothing") << QString() << QStringList{"L1", "L3"};
        QTest::newRow("a value set") << "!POBJ L1=5" << QStringList{"L1", "L3"};
        QTest::newRow("an object made") << "!POBJ oLabel.L4=10,80" << QStringList{"L1", "L3", "L4"};
        // Deleting L1 moves L2 from record 2 to record 1. Using the old number would delete L3,
        // which now stands at 2.
        QTest::newRow("an object before it deleted") << "!POBJ L1.DELETE" << QStringList{"L3"};
        // L3 has moved into record 2 by the time Yes is answered, so deleting by the remembered
        // place would take the wrong object.
        QTest::newRow("it deleted") << "!POBJ L2.DELETE" << QStringList{"L1", "L3"};
        // The new L2 is added behind L3, giving L1, L3, L2. It bears the name that was asked about
        // but is another object, so deleting by name would be wrong as well.
        QTest::newRow("it deleted, another made under its name")
            << "!POBJ L2.DELETE\r\n!POBJ oLabel.L2=10,80" << QStringList{"L1", "L3", "L2"};
        // Here the new L2 has both the old name and the old place, 2, and still must stay: neither
        // of them, nor the two together, tells which object was meant.
        QTest::newRow("all cleared and made again")
            << "!POBJ Clear\r\n!POBJ oLabel.L1=10,20\r\n!POBJ oLabel.L2=10,40\r\n!POBJ oLabel.L3=10,60"
            << QStringList{"L1", "L2", "L3"};
    }
    void deleteGoesToTheObjectAsked()
    {
        QFETCH(QString, meanwhile);
        QFETCH(QStringList, left);
        EditorFixture t;
        for (int i = 1; i <= 3; ++i)
            t.line(u"!POBJ oLabel.L%1=10,%2"_qs.arg(i).arg(20 * i));
        // Index 4 + 2 is the second object, L2, which is the one the question will be about.
        t.choose(4 + 2);
        QCOMPARE(t.ed().txtObjName->text(), u"L2"_qs);
        QStringList asked;
        // The board's lines run inside the answerer, that is, while the click on cmdDel is still
        // being handled. The table may therefore have changed under that handler when it gets its
        // answer.
        t->dialogs().setYesNoAnswerer([&](const QString& text, const QString&) {
            asked << text;
            if (!meanwhile.isEmpty())
                t.line(meanwhile);
            return true;
        });
        QTest::mouseClick(t.ed().cmdDel, Qt::LeftButton);
        QCOMPARE(asked, QStringList{u"Delete listed object?"_qs});
        QStringList names;
        for (int i = 1; i <= t.table().ObjCount; ++i)
            names << t.table().record(i).name;
        // Compares the names in record order, so a wrong move of records shows as well as a wrong
        // deletion.
        QCOMPARE(names, left);
        // Nothing failed on the way: no record that was not there was reached for.
        const QByteArray errorLog = TestApp::readFile(t->errors().errorLogPath());
        // The log's text is given as the failure message, so a failing run shows what was
        // reported.
        QVERIFY2(!errorLog.contains("cmdDel"), errorLog.constData());
    }

    void deletingTheLastObjectStandsOnReset()
    {
        EditorFixture t;
        t.line(u"!POBJ oButton.B1=10,50"_qs);
        ObjectEditor& e = t.ed();
        // Index 5 is the first object, just behind the five fixed entries.
        t.choose(5);
        e.editPending = true;  // typed edits of the deleted object go nowhere
        t->dialogs().setYesNoAnswerer([](const QString&, const QString&) { return true; });
        QTest::mouseClick(e.cmdDel, Qt::LeftButton);
        QCOMPARE(t.table().ObjCount, 0);
        // Records count from 1, so 0 stands for no current object.
        QCOMPARE(t.table().ObjCurrent, 0);
        QCOMPARE(t.entries(), (QStringList{u"oTimers"_qs, u"oBack"_qs, u"oAnalog"_qs, u"oMessage"_qs, u"oReset"_qs}));
        // Index 4 is oReset, the last entry left once the objects are gone, and its frame must be
        // the one on show.
        QCOMPARE(e.drpObjects->currentIndex(), 4);
        QVERIFY(t.shown(e.frmReset));
        // Nothing left: Yes changes nothing.
        QTest::mouseClick(e.cmdDel, Qt::LeftButton);
        QCOMPARE(t.table().ObjCount, 0);
    }

    void deletingAnAddinRemovesItsWidget()
    {
        EditorFixture t;
        // The add-in is made first so that it gets record 1 and add-in slot 1; the button then
        // takes record 2 and no add-in slot.
        t.line(u"!POBJ TestCtl_obj.T1=10,80"_qs);
        t.line(u"!POBJ oButton.B1=10,50"_qs);
        QVERIFY(t.objects().AddinControls[1]);
        t.choose(5);
        t->dialogs().setYesNoAnswerer([](const QString&, const QString&) { return true; });
        QTest::mouseClick(t.ed().cmdDel, Qt::LeftButton);
        QCOMPARE(t.table().ObjCount, 1);
        // The button has moved down into record 1, so record numbers and add-in slots no longer
        // run in step.
        QCOMPARE(t.table().record(1).name, u"B1"_qs);
        QVERIFY(!t.objects().AddinControls[1]);
        // The slot is emptied but the count stays at 1: the add-in slots are not closed up the way
        // the records are. Code that walks up to AddinCount must expect empty slots.
        QCOMPARE(t.objects().AddinCount, 1);
        // The control's widget must be gone from the plot area too, and not merely dropped from
        // the table.
        QVERIFY(!t->objectHost().PicBack()->findChild<QWidget*>(u"objc1"_qs));
    }

    void buildMacroShowsTheMacroEditor()
    {
        EditorFixture t;
        QTest::mouseClick(t.ed().cmdSave, Qt::LeftButton);
        QVERIFY(t->macroEditor().isVisible());
    }

    void clearAllAsksAndQueuesInFront()
    {
        EditorFixture t;
        ObjectEditor& e = t.ed();
        bool yes = false;
        QString asked;
        t->dialogs().setYesNoAnswerer([&](const QString& text, const QString&) {
            asked = text;
            return yes;
        });
        // A value other than 100 is needed here: it shows that No leaves the percent boxes alone
        // and that Yes puts them back to 100.
        e.txtPPERX->setText(u"50"_qs);
        t->rawdatain().setText(u"10,20\r"_qs);
        QTest::mouseClick(e.cmdDelPOBJ, Qt::LeftButton);
        QCOMPARE(asked, u"Clear all Plot Objects?"_qs);
        // After No the buffer and the boxes are untouched.
        QCOMPARE(buffer(t), u"10,20\r"_qs);
        QCOMPARE(e.txtPPERX->text(), u"50"_qs);
        yes = true;
        QTest::mouseClick(e.cmdDelPOBJ, Qt::LeftButton);
        // This line ends with CR LF, unlike the lock and percent rows, and goes in front so that
        // it runs before the waiting data.
        QCOMPARE(buffer(t), u"!POBJ Clear\r\n10,20\r"_qs);
        QCOMPARE(e.txtPPERX->text(), u"100"_qs);
        QCOMPARE(e.txtPPERY->text(), u"100"_qs);
    }

    void unlockAndLockGoInFrontWithCR()
    {
        EditorFixture t;
        ObjectEditor& e = t.ed();
        t->rawdatain().setText(u"7\r"_qs);
        // The click ticks the box and queues unlock; the next click clears it and queues lock.
        QTest::mouseClick(e.chkUnlock, Qt::LeftButton);
        QCOMPARE(buffer(t), u"!POBJ unlock\r7\r"_qs);
        QTest::mouseClick(e.chkUnlock, Qt::LeftButton);
        // Each new line goes to the very front, so the newest is read first: lock, then unlock,
        // then the waiting 7.
        QCOMPARE(buffer(t), u"!POBJ lock\r!POBJ unlock\r7\r"_qs);
    }

    void clearEmptiesAListsItems()
    {
        EditorFixture t;
        // The rest of the test reads the list's control, so it is skipped where that kind is not
        // built.
        if (!t.kindBuilt("OLIST"))
            QSKIP("list kind not built");
        t.line(u"!POBJ oList.L1=10,50"_qs);
        t.line(u"!POBJ L1.ADD=one"_qs);
        t.line(u"!POBJ L1.ADD=two"_qs);
        // Two entries are confirmed first, so that the empty list at the end can come from the
        // button alone.
        QCOMPARE(t.table().record(1).control->entries().size(), 2);
        t.choose(5);
        QVERIFY(t.shown(t.ed().cmdClrList));
        QTest::mouseClick(t.ed().cmdClrList, Qt::LeftButton);
        QVERIFY(t.table().record(1).control->entries().isEmpty());
    }

    void fontDialogPresetsAndCancelKeeps()
    {
        EditorFixture t;
        ObjectEditor& e = t.ed();
        e.chkAutoSet->setChecked(false);
        QFont start = e.txtFont->font();
        // A size set here lets the test recognise the box's own font when the dialog receives it.
        start.setPointSize(11);
        e.txtFont->setFont(start);
        QFont seen;
        bool ok = false;
        // The font comes in by reference as the dialog's preset and goes out as its choice; the
        // return value stands for OK (true) or Cancel (false).
        t->dialogs().setFontAnswerer([&](QFont& f) {
            seen = f;
            if (ok) {
                f.setPointSize(20);
                f.setBold(true);
            }
            return ok;
        });
        QTest::mouseClick(e.cmdFont, Qt::LeftButton);
        // The dialog was opened with the box's present font, size 11.
        QCOMPARE(seen.pointSize(), 11);
        QCOMPARE(e.txtFont->font().pointSize(), 11);
        ok = true;
        QTest::mouseClick(e.cmdFont, Qt::LeftButton);
        QCOMPARE(e.txtFont->font().pointSize(), 20);
        QVERIFY(e.txtFont->font().bold());
    }

    void analogBoxMirrorsTheMenuOption()
    {
        EditorFixture t;
        ObjectEditor& e = t.ed();
        Shell& shell = t->shell();
        const bool before = shell.isChecked(u"mnuUseA"_qs);
        // The box is first brought level with the menu's mark, so that one click must flip the
        // mark whichever state the option starts in.
        e.chkUseA->setChecked(before);
        QTest::mouseClick(e.chkUseA, Qt::LeftButton);
        QCOMPARE(shell.isChecked(u"mnuUseA"_qs), !before);
        // The menu command sets the box; the box sets the mark back to the same value.
        t->mainWindow().menuItem(u"mnuUseA"_qs)->trigger();
        // The click made the mark !before and the trigger brings it back to `before`. If the box's
        // answer to being set counted as one more flip, the mark would end up at !before.
        QCOMPARE(shell.isChecked(u"mnuUseA"_qs), before);
        QCOMPARE(e.chkUseA->isChecked(), before);
    }

    void folderShortcutsAndTheirFallbacks()
    {
        EditorFixture t;
        QDir().mkpath(t.programDir() + u"Macro/sub"_qs);
        // The data folder in whatever case it has.
        const QString data = Paths::resolveCase(t.programDir() + u"data"_qs);
        QDir().mkpath(data);
        // The file is empty; it is there to be found in the file list after the shortcut.
        QFile f(data + u"/run1.dat"_qs);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        t.writeProgramFile(u"Macro/sub/m.twm"_qs, "x");
        ObjectEditor& e = t.ed();
        QTest::mouseClick(e.Command3, Qt::LeftButton);
        // Canonical paths are compared so that symbolic links or redundant parts in either path do
        // not matter.
        QCOMPARE(QFileInfo(e.fileFolder()).canonicalFilePath(), QFileInfo(data).canonicalFilePath());
        QCOMPARE(e.File1->item(0)->text(), u"run1.dat"_qs);
        // No macro file: the program's Macro folder.
        t->shell().CommonDialog2.FileName.clear();
        QTest::mouseClick(e.Command1, Qt::LeftButton);
        QCOMPARE(QFileInfo(e.fileFolder()).canonicalFilePath(), QFileInfo(t.programDir() + u"Macro"_qs).canonicalFilePath());
        // The current macro's folder, found whatever the case of its upper-cased name.
        t->shell().CommonDialog2.FileName = t.programDir() + u"Macro/sub/m.twm"_qs;
        // The same button now goes to the macro's own folder, Macro/sub, because a current macro
        // file is named.
        QTest::mouseClick(e.Command1, Qt::LeftButton);
        QCOMPARE(QFileInfo(e.fileFolder()).canonicalFilePath(), QFileInfo(t.programDir() + u"Macro/sub"_qs).canonicalFilePath());
        QTest::mouseClick(e.Command2, Qt::LeftButton);
        QCOMPARE(QFileInfo(e.fileFolder()).canonicalFilePath(),
                 QFileInfo(Paths::resolveCase(t.programDir() + u"media"_qs)).canonicalFilePath());
        // Neither folder there: the fallback's failure is logged and the lists stay.
        QVERIFY(QDir(t.programDir() + u"Macro"_qs).removeRecursively());
        t->shell().CommonDialog2.FileName.clear();
        // The lists stand on the media folder at this point, from the Command2 click, and must
        // still stand there after the failed Command1.
        const QString before = e.fileFolder();
        QTest::mouseClick(e.Command1, Qt::LeftButton);
        // Exactly one line is expected: the failure is reported once, not once for each folder
        // tried.
        QCOMPARE(t.errorLogLines(u"frmObjSet Command1  "_qs), 1);
        QCOMPARE(e.fileFolder(), before);
    }

    // --- Media tab and reference lists ---------------------------------------------------------

    void clickingAFilePreviewsAndCopiesItsName()
    {
        EditorFixture t;
        const QString media = t.programDir() + u"Media/"_qs;
        picture(media + u"level.JPG"_qs, "JPG");
        picture(media + u"photo.jpeg"_qs, "JPG");
        picture(media + u"sub/file.gif"_qs, "PNG");  // any readable picture
        t.writeProgramFile(u"Media/bad.bmp"_qs, "not a picture");
        t.writeProgramFile(u"Media/ALARM.WAV"_qs, "RIFF");
        ObjectEditor& e = t.ed();
        QClipboard* cb = QGuiApplication::clipboard();
        // For each file: its name, whether it is previewed, and the text the click leaves on the
        // clipboard. Both hold JPEG data, yet .JPG is previewed and .jpeg is not, so the suffix
        // decides, and its case does not matter.
        const struct {
            QString name;
            bool preview;
            QString copied;
        } cases[] = {{u"level.JPG"_qs, true, u"level.JPG"_qs}, {u"photo.jpeg"_qs, false, u"photo.jpeg"_qs}};
        for (const auto& c : cases) {
            // Cleared before each click, or the preview of level.JPG would still be there for
            // photo.jpeg and pass for its own.
            e.PicImage->clear();
            clickItem(e.File1, c.name);
            QCOMPARE(!e.PicImage->pixmap().isNull(), c.preview);
            QCOMPARE(cb->text(), c.copied);
        }
        // A picture that cannot be read: the message, the clipboard kept.
        QStringList shown;
        t->dialogs().setRecorder([&](const QString& text, const QString&) { shown << text; });
        clickItem(e.File1, u"bad.bmp"_qs);
        QCOMPARE(shown, QStringList{u"An error occurred loading the file"_qs});
        // Still the name from the loop's last click: a failed load copies nothing.
        QCOMPARE(cb->text(), u"photo.jpeg"_qs);
        // A sound plays on a double click; a picture does not.
        const qsizetype before = t->sound().requests().size();
        clickItem(e.File1, u"level.JPG"_qs, true);
        QCOMPARE(t->sound().requests().size(), before);
        int dbl = 0;
        // Counts the list's own double-click signals, proving that the helper's click and second
        // press arrive as one double click, so the single sound request below is not one of two.
        QObject::connect(e.File1, &QListWidget::itemDoubleClicked, [&] { ++dbl; });
        clickItem(e.File1, u"ALARM.WAV"_qs, true);
        QCOMPARE(dbl, 1);
        QCOMPARE(t->sound().requests().size(), before + 1);
        // Only the start is compared; the request may carry more behind the path.
        QVERIFY(t->sound().requests().last().startsWith(media + u"ALARM.WAV"_qs));
        // A sub-folder of the media folder gives its name there; elsewhere the full path.
        e.setMediaFolder(media + u"sub"_qs);
        clickItem(e.File1, u"file.gif"_qs);
        QCOMPARE(cb->text(), u"sub/file.gif"_qs);
        t.writeProgramFile(u"other/readme.txt"_qs, "x");
        e.setMediaFolder(t.programDir() + u"other"_qs);
        clickItem(e.File1, u"readme.txt"_qs);
        // The folder lies outside the media folder, so no name relative to it would do and the
        // absolute path is copied.
        QCOMPARE(cb->text(), QDir(t.programDir() + u"other"_qs).absolutePath() + u"/readme.txt"_qs);
    }

    void referenceListsNamesDescriptionsAndForms()
    {
        EditorFixture t;
        // Of these four lines JUNK has no colon and makes no entry, which gives the count of 3
        // below. AINVAL stands in all three files with different descriptions, so the text shown
        // tells which file is in use.
        t.writeProgramFile(u"macvalues.txt"_qs, "JUNK\nX:first:second\nY:one, two\nAINVAL:analog value\n");
        t.writeProgramFile(u"math.txt"_qs, "AINVAL:in math\n");
        t.writeProgramFile(u"control.txt"_qs, "AINVAL:an instruction\r\n");
        ObjectEditor& e = t.ed();
        // Filled with "Values" when the window loads.
        QCOMPARE(e.lstValue->count(), 3);
        QTest::mouseClick(e.optList[1], Qt::LeftButton);
        // Choosing another option replaces the list: 1 entry from math.txt instead of 3, and not 4
        // together.
        QCOMPARE(e.lstValue->count(), 1);
        QTest::mouseClick(e.optList[0], Qt::LeftButton);
        QStringList names;
        for (int i = 0; i < e.lstValue->count(); ++i)
            names << e.lstValue->item(i)->text();
        QCOMPARE(names, (QStringList{u"X"_qs, u"Y"_qs, u"AINVAL"_qs}));
        clickItem(e.lstValue, u"X"_qs);
        // The line is split at its first colon; later colons belong to the description.
        QCOMPARE(e.txtValInst->toPlainText(), u"first:second"_qs);
        clickItem(e.lstValue, u"Y"_qs);
        QCOMPARE(e.txtValInst->toPlainText(), u"one, two"_qs);
        QClipboard* cb = QGuiApplication::clipboard();
        // The option decides the form in which a name is copied: in parentheses for 0, in square
        // brackets for 1, after an exclamation mark for 2.
        const std::pair<int, QString> forms[] = {{0, u"(AINVAL)"_qs}, {1, u"[AINVAL]"_qs}, {2, u"!AINVAL"_qs}};
        for (const auto& [option, form] : forms) {
            QTest::mouseClick(e.optList.at(size_t(option)), Qt::LeftButton);
            clickItem(e.lstValue, u"AINVAL"_qs);
            QCOMPARE(cb->text(), form);
        }
        // The loop ended on option 2, so this is the text from control.txt, without the CR of its
        // CR LF line end.
        QCOMPARE(e.txtValInst->toPlainText(), u"an instruction"_qs);
        QTest::mouseClick(e.optList[3], Qt::LeftButton);
        QCOMPARE(e.lstValue->count(), 0);
    }

    // A reference file is single-byte text with any of the line ends, as the program's other
    // text files: a name and a description with letters beyond ASCII show and copy as written.
    void referenceListsReadSingleByteText()
    {
        EditorFixture t;
        // The literal is cut after \xDF because a hex escape takes in every hex digit that
        // follows, and the e would become part of it. The four lines end in CR LF, LF, CR and
        // nothing. Byte 80 is the euro sign in Windows-1252 but a control character in Latin-1, so
        // it tells the two encodings apart.
        t.writeProgramFile(u"macvalues.txt"_qs, "Gr\xF6\xDF" "e:size in \x80\r\nLF:line feed\nCR:return\rLast:no end");
        ObjectEditor& e = t.ed();
        QStringList names;
        for (int i = 0; i < e.lstValue->count(); ++i)
            names << e.lstValue->item(i)->text();
        // Four names show that each line end separates lines and that the unfinished last line
        // still counts.
        QCOMPARE(names, (QStringList{u"Gr\u00F6\u00DFe"_qs, u"LF"_qs, u"CR"_qs, u"Last"_qs}));
        clickItem(e.lstValue, u"Gr\u00F6\u00DFe"_qs);
        QCOMPARE(QGuiApplication::clipboard()->text(), u"(Gr\u00F6\u00DFe)"_qs);
        QCOMPARE(e.txtValInst->toPlainText(), u"size in \u20AC"_qs);
        clickItem(e.lstValue, u"LF"_qs);
        QCOMPARE(e.txtValInst->toPlainText(), u"line feed"_qs);
    }

    void picturesDroppedOnTheImageBoxes()
    {
        EditorFixture t;
        const QString media = t.programDir() + u"Media/"_qs;
        picture(media + u"up.png"_qs, "PNG");
        t.writeProgramFile(u"Media/broken.gif"_qs, "no");
        ObjectEditor& e = t.ed();
        e.chkAutoSet->setChecked(false);
        clickItem(e.File1, u"up.png"_qs);
        dropOn(e.picImgU, e.dragData(e.File1));
        // An image box's field gets the full path, unlike the clipboard, which gets the name
        // within the media folder.
        QCOMPARE(e.txtObj[4]->text(), QDir(media).absolutePath() + u"/up.png"_qs);
        QVERIFY(!e.picImgU->pixmap().isNull());
        // A file that is no picture: the field holds it, the box keeps its picture, reported.
        QStringList reports;
        // The hook keeps just the context text, which is what the checks below look at.
        t->errors().hooks.show = [&](const QString&, const QString&, const QString& context) { reports << context; };
        clickItem(e.File1, u"broken.gif"_qs);
        // The drag starts from the preview and not from the file list: it carries the chosen file
        // too, even though that file could not be shown.
        dropOn(e.picImgD, e.dragData(e.PicImage));
        QCOMPARE(e.txtObj[6]->text(), QDir(media).absolutePath() + u"/broken.gif"_qs);
        QVERIFY(e.picImgD->pixmap().isNull());
        QCOMPARE(reports.size(), 1);
        QVERIFY(reports[0].endsWith(u": Invalid picture source"_qs));
        // The text ": Invalid picture source" is 24 characters long, so exactly 8 characters stand
        // in front of it.
        QCOMPARE(reports[0].size(), 8 + 24);
        // Other drops are ignored.
        dropOn(e.picImgU, ObjectDrag::swatch(u"3"_qs));
        // A colour swatch leaves the field with the path from the first drop.
        QCOMPARE(e.txtObj[4]->text(), QDir(media).absolutePath() + u"/up.png"_qs);
    }

    // --- Add-ins --------------------------------------------------------------------------------

    void addinFilesAskOnceAndPreview()
    {
        EditorFixture t;
        ObjectEditor& e = t.ed();
        QVERIFY(!e.lstControlFiles->findItems(u"testctl.so"_qs, Qt::MatchExactly).isEmpty());
        // The question depends on this option, which is on from the start; the next test turns it
        // off.
        QVERIFY(t->shell().isChecked(u"mnuReqApp"_qs));
        // The preview area waits, hidden, for a file to be chosen.
        QVERIFY(!t.shown(e.picControl));
        int asked = 0;
        bool yes = false;
        QString question;
        t->dialogs().setYesNoAnswerer([&](const QString& text, const QString&) {
            ++asked;
            question = text;
            return yes;
        });
        clickItem(e.lstControlFiles, u"testctl.so"_qs);
        QCOMPARE(asked, 1);
        QCOMPARE(question, u"Using controls from other sources\r\nmay risk security of your system. \r\nUse controls?"_qs);
        QVERIFY(!e.addinPreview);
        QVERIFY(!t.shown(e.picControl));
        clickItem(e.lstControlFiles, u"testctl.so"_qs);
        // A No is not remembered: the next click on the file asks again.
        QCOMPARE(asked, 2);
        yes = true;
        clickItem(e.lstControlFiles, u"testctl.so"_qs);
        QCOMPARE(asked, 3);
        // Yes sets AddinWarned, and that is what keeps the fourth click from asking, so the count
        // stays at 3.
        QVERIFY(e.AddinWarned);
        QVERIFY(e.addinPreview);
        QCOMPARE(e.addinPreview->objectName(), u"test1"_qs);
        QCOMPARE(e.addinPreview->parentWidget(), static_cast<QWidget*>(e.picControl));
        QVERIFY(t.shown(e.picControl));
        // The preview is a widget in picControl and nothing more: it takes no record in the object
        // table.
        QCOMPARE(t.table().ObjCount, 0);
        clickItem(e.lstControlFiles, u"testctl.so"_qs);
        QCOMPARE(asked, 3);
        // Leaving the list removes the preview.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(e.lstControlFiles, &out);
        QVERIFY(!e.addinPreview);
        QVERIFY(!t.shown(e.picControl));
        // The widget is gone at once. One merely marked with deleteLater would still be found
        // here, as control has not been back to the event loop.
        QVERIFY(!e.findChild<QWidget*>(u"test1"_qs));
    }

    void addinFilesWithoutTheSecurityOption()
    {
        EditorFixture t;
        ObjectEditor& e = t.ed();
        // With the option off the file is loaded without a question, and AddinWarned stays false
        // because nothing was agreed to.
        t->shell().setChecked(u"mnuReqApp"_qs, false);
        int asked = 0;
        // The comma expression counts the call and then answers Yes, so an unwanted question shows
        // in the count.
        t->dialogs().setYesNoAnswerer([&](const QString&, const QString&) { return ++asked, true; });
        clickItem(e.lstControlFiles, u"testctl.so"_qs);
        QCOMPARE(asked, 0);
        QVERIFY(!e.AddinWarned);
        QVERIFY(e.addinPreview);
    }

    void anAddinFileDroppedOnTheAreaMakesItsObject()
    {
        EditorFixture t;
        QVERIFY(t.sizeArea());
        ObjectEditor& e = t.ed();
        clickItem(e.lstControlFiles, u"testctl.so"_qs);
        std::unique_ptr<QMimeData> data = e.dragData(e.lstControlFiles);
        QVERIFY(data);
        // The data is handed over to dropOn, which frees it after the drop; it must not be used
        // afterwards.
        dropOn(t->objectHost().PicBack(), std::move(data));
        QCOMPARE(t.table().ObjCount, 1);
        QVERIFY(t.table().record(1).kind.startsWith(u"POCX:"_qs));
    }

    void propertyPanelByType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("tip");
        // The object name of the one value widget that should be visible; empty means that none
        // is.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("choices");
        QTest::newRow("text") << 1 << "" << "the tip" << "txtObjText" << 0;
        QTest::newRow("check") << 2 << "" << "" << "chkObjCheck" << 0;
        QTest::newRow("typed list") << 3 << "a,b,c" << "t" << "cboObjList" << 3;
        // Three parts with an empty one in the middle give 2 entries, not 3.
        QTest::newRow("fixed list, gap") << 4 << "a,,b" << "t" << "cboObjListOnly" << 2;
        QStringList sixty;
        for (int i = 1; i <= 60; ++i)
            sixty << u"c%1"_qs.arg(i);
        // Of 60 entries the box takes 51; the rest are left out.
        QTest::newRow("fixed list, 60") << 4 << sixty.join(u',') << "t" << "cboObjListOnly" << 51;
        QTest::newRow("special") << 5 << "" << "t" << "txtSpecialObj" << 0;
        QTest::newRow("none") << 0 << "" << "t" << "" << 0;
    }
    void propertyPanelByType()
    {
        QFETCH(int, type);
        QFETCH(QString, list);
        QFETCH(QString, tip);
        QFETCH(QString, shown);
        QFETCH(int, choices);
        EditorFixture t;
        // The four lists run side by side: place 0 describes Level, a plain text property, and
        // place 1 describes P, the property under test. They are set before the next line makes
        // T1, so that the control is made with them.
        AddinFixture::properties({u"Level"_qs, u"P"_qs}, {u"1"_qs, QString::number(type)}, {QString(), list},
                                 {QString(), tip});
        t.line(u"!POBJ TestCtl_obj.T1=10,80"_qs);
        t.choose(5);
        ObjectEditor& e = t.ed();
        clickItem(e.drpProps, u"P"_qs);
        QCOMPARE(e.addinPropName, u"P"_qs);
        // Checks all five widgets in each row, so one left visible beside the right one fails too.
        // For the row "none" the name is empty and all five must be hidden.
        for (QWidget* w : std::initializer_list<QWidget*>{e.txtObjText, e.chkObjCheck, e.cboObjList, e.cboObjListOnly,
                                                          e.txtSpecialObj})
            QCOMPARE(t.shown(w), w->objectName() == shown);
        QCOMPARE(t.shown(e.cmdCallSpecial), type == 5);
        QCOMPARE(e.txtobjectTip->toPlainText(), tip.isEmpty() ? u"No Tip Available"_qs : tip);
        if (type == 3)
            QCOMPARE(e.cboObjList->count(), choices);
        if (type == 4) {
            QCOMPARE(e.cboObjListOnly->count(), choices);
            // A fixed list opens with nothing chosen, so filling it does not by itself pick a
            // value for the control.
            QCOMPARE(e.cboObjListOnly->currentIndex(), -1);
        }
        if (type == 2)
            QCOMPARE(e.chkObjCheck->text(), u"P"_qs);
    }

    void valueWidgetsPassEditsToTheControl()
    {
        EditorFixture t;
        t.line(u"!POBJ TestCtl_obj.T1=10,80"_qs);
        t.choose(5);
        ObjectEditor& e = t.ed();
        QCOMPARE(e.addinPropName, u"Level"_qs);  // the first property, chosen when shown
        QVERIFY(t.shown(e.txtObjText));
        e.txtObjText->setText(u"42"_qs);
        QTest::keyClick(e.txtObjText, Qt::Key_Return);
        // The control's recorded calls show that the edit arrived as a set of Level, and the next
        // line reads the value back from the control.
        QVERIFY(t.calls(1).contains(u"setcontrolprop(Level,42)"_qs));
        QCOMPARE(t.addin(1).GetControlProp(u"Level"_qs).toString(), u"42"_qs);
        e.txtObjText->setText(u"7"_qs);
        // Leaving the box passes the text as well, with no Enter pressed.
        EditorFixture::leave(e.txtObjText);
        QCOMPARE(t.addin(1).GetControlProp(u"Level"_qs).toString(), u"7"_qs);
        // The fixed list of "Mode": choosing an entry passes it.
        clickItem(e.drpProps, u"Mode"_qs);
        QVERIFY(t.shown(e.cboObjListOnly));
        e.cboObjListOnly->setFocus();
        QTest::keyClick(e.cboObjListOnly, Qt::Key_Down);
        // Compared with whatever entry the key reached, so the test does not depend on the order
        // of Mode's choices.
        QCOMPARE(t.addin(1).GetControlProp(u"Mode"_qs).toString(), e.cboObjListOnly->currentText());
    }

    // A drop on the add-in's value box replaces its text with a file's path or the dragged
    // widget's tag; the control gets it only on Enter.
    void dropsOnTheAddinValueBox_data()
    {
        // The object name of the widget the drag starts from; the test looks it up with findChild.
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("text");  // "(path)": the media file's full path
        QTest::newRow("media file list") << "File1" << "(path)";
        QTest::newRow("media picture") << "PicImage" << "(path)";
        QTest::newRow("colour swatch: its tag") << "picColor(12)" << "12";
        // A source without a tag leaves the text already in the box, Text1, as it was.
        QTest::newRow("reference name: no tag") << "lstValue" << "Text1";
        QTest::newRow("palette sample: no tag") << "oMeter" << "Text1";
    }
    void dropsOnTheAddinValueBox()
    {
        QFETCH(QString, source);
        QFETCH(QString, text);
        EditorFixture t;
        picture(t.programDir() + u"Media/pump.bmp"_qs, "BMP");
        t.line(u"!POBJ TestCtl_obj.T1=10,80"_qs);
        t.choose(5);
        ObjectEditor& e = t.ed();
        QVERIFY(t.shown(e.txtObjText));
        clickItem(e.File1, u"pump.bmp"_qs);
        // The list needs a current entry before a drag can start from it, and this test writes no
        // reference files to fill it.
        e.lstValue->addItem(u"AINVAL"_qs);
        e.lstValue->setCurrentRow(0);
        const QString path = Paths::join(e.fileFolder(), u"pump.bmp"_qs);
        if (text == u"(path)"_qs)
            text = path;
        e.txtObjText->setText(u"Text1"_qs);
        // Taken just before the drop: an unchanged number of calls afterwards proves that the drop
        // changed the box and did not reach the control.
        const qsizetype calls = t.calls(1).size();

        dropOn(e.txtObjText, e.dragData(e.findChild<QWidget*>(source)));
        QCOMPARE(e.txtObjText->text(), text);
        QCOMPARE(t.calls(1).size(), calls);
        QTest::keyClick(e.txtObjText, Qt::Key_Return);
        // After Enter the control holds exactly what the box shows, also in the rows where the
        // drop changed nothing and that is Text1.
        QCOMPARE(t.addin(1).GetControlProp(u"Level"_qs).toString(), text);
    }
};

// Makes the application object that widgets need and runs the slots. The moc file included after
// it is required because the Q_OBJECT class is declared in a .cpp file and not in a header.
QTEST_MAIN(TestEditorCommands)
#include "tst_editorcommands.moc"
