// The object editor window: created at its first touch, its pages and places, the toolbar's
// toggle, coming to the front for an object, closing, layout rules, the entry list and the
// choice of an entry, showing an object's common fields, and the drags of its palette.

#include "EditorFixture.h"
#include "app/MainWindow.h"
#include "core/Palette.h"
#include "core/Twips.h"
#include "macro/MacroEngine.h"
#include "objects/ObjectDrag.h"
#include "plot/PictureBox.h"
#include "ui/TabRows.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QFrame>
#include <QGroupBox>
#include <QListWidget>
#include <QProgressBar>
#include <QImage>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <functional>

using namespace tw;
using namespace tw::test;

namespace {

QRect twips(int l, int t, int w, int h)
{
    return {twipsToPixels(l), twipsToPixels(t), twipsToPixels(w), twipsToPixels(h)};
}

// Drops `data` on the object area at pixel `at`, as the window system delivers a drop.
void dropOnArea(EditorFixture& t, const QMimeData* data, QPoint at)
{
    PictureBox* area = t->objectHost().PicBack();
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(area, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(area, &drop);
}

// Calls `seen` for every event of one type that reaches a widget.
class EventWatch : public QObject {
public:
    EventWatch(QWidget* w, QEvent::Type type, std::function<void()> seen) : m_type(type), m_seen(std::move(seen))
    {
        w->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == m_type)
            m_seen();
        return false;
    }

private:
    QEvent::Type m_type;
    std::function<void()> m_seen;
};

}  // namespace

class TestObjectEditor : public QObject {
    Q_OBJECT
private slots:
    void createdHiddenAtTheFirstTouchOnTheConfigPage()
    {
        EditorFixture t;
        QVERIFY(!t->objectEditorExists());
        ObjectEditor& e = t.ed();
        QVERIFY(e.isHidden());
        QCOMPARE(e.windowTitle(), u"Plot Object Configuration Editor"_qs);
        QCOMPARE(e.size(), QSize(twipsToPixels(7365), twipsToPixels(8010)));
        QCOMPARE(e.SSTab1->count(), 4);
        QCOMPARE(e.SSTab1->tabText(0), u"Objects"_qs);
        QCOMPARE(e.SSTab1->tabText(2), u"Col/Val"_qs);
        QCOMPARE(e.SSTab1->currentIndex(), 3);
        QCOMPARE(e.Label6->text(), u"Additonal Controls"_qs);
        QCOMPARE(e.oHBar->value(), 75);
        QCOMPARE(e.oVBar->value(), 75);
        QCOMPARE(e.oList->item(0)->text(), u"oList"_qs);
        QCOMPARE(e.oMeter->toolTip(), u"Meter Object"_qs);
        QCOMPARE(e.txtObj[4]->geometry(), twips(3855, 1500, 1290, 285));
        QCOMPARE(e.txtObj[9]->geometry(), twips(3840, 3285, 1290, 285));
        QCOMPARE(e.lblObj[10]->geometry(), twips(2880, 3660, 945, 255));
        QCOMPARE(e.picColor[9]->geometry(), twips(420, 960, 255, 315));
        QCOMPARE(e.txtObj[0]->toolTip(), u"Use direction arrow keys to position object. Hold SHIFT for small change"_qs);
        // Swatch 7 shows the system button colour, its tag stays "7".
        QCOMPARE(e.picColor[7]->palette().color(QPalette::Window), toQColor(t->objectHost().buttonFace()));
        QCOMPARE(e.picColor[7]->property("tag").toString(), u"7"_qs);
        QCOMPARE(e.picColor[12]->palette().color(QPalette::Window), toQColor(qbColor(12)));
        // No objects: the rebuild keeps no selection, so the code frame stands.
        QCOMPARE(t.entries(), (QStringList{u"oTimers"_qs, u"oBack"_qs, u"oAnalog"_qs, u"oMessage"_qs, u"oReset"_qs}));
        QCOMPARE(e.drpObjects->currentIndex(), -1);
        QCOMPARE(t.table().ObjCurrent, -4);
        QVERIFY(t.shown(e.frmCode));
        QVERIFY(!t.shown(e.frmoBack));
        QCOMPARE(t.editorLogLines(), 0);
    }

    void toolbarShowsHidesAndRestores()
    {
        EditorFixture t;
        QVERIFY(t.sizeArea(true));
        t.line(u"!POBJ oButton.B1=10,50"_qs);
        t.line(u"!POBJ oCheck.C1=40,90"_qs);
        QVERIFY(t->objectEditorExists());  // the rebuild after each creation made it
        t.toolbarPOBJ();
        ObjectEditor& e = t.ed();
        QVERIFY(e.isVisible());
        QCOMPARE(e.SSTab1->currentIndex(), 3);
        QCOMPARE(t.entries(), (QStringList{u"oTimers"_qs, u"oBack"_qs, u"oAnalog"_qs, u"oMessage"_qs, u"oReset"_qs,
                                           u"B1--OBUTTON"_qs, u"C1--OCHECK"_qs}));
        QCOMPARE(e.drpObjects->currentText(), u"oTimers"_qs);
        QVERIFY(t.shown(e.frmoBack));
        QVERIFY(!t.shown(e.frmCode));
        QCOMPARE(t.table().ObjCurrent, 0);
        t.toolbarPOBJ();
        QVERIFY(!e.isVisible());
        t.toolbarPOBJ();
        QVERIFY(e.isVisible());
        e.showMinimized();
        QVERIFY(e.isMinimized());
        t.toolbarPOBJ();
        QVERIFY(!e.isMinimized());
        QVERIFY(e.isVisible());
    }

    void toolbarsFirstTouchLoadsAfterClearingTheCurrent()
    {
        EditorFixture t;
        QVERIFY(t.sizeArea(true));
        t.table().ObjCurrent = 3;
        t.toolbarPOBJ();
        QVERIFY(t->objectEditorExists());
        QVERIFY(t.ed().isVisible());
        // The loading ran after the toolbar's 0: it stands on its own choice, "oTimers".
        QCOMPARE(t.table().ObjCurrent, -4);
        QVERIFY(t.shown(t.ed().frmCode));  // no objects: no selection
    }

    void closingOnlyHidesAndKeepsEverything()
    {
        EditorFixture t;
        t.line(u"!POBJ oButton.B1=10,50"_qs);
        ObjectEditor& e = t.ed();
        e.show();
        e.SSTab1->setCurrentIndex(1);
        t.choose(5);
        QVERIFY(e.close() == false || e.isHidden());
        QVERIFY(e.isHidden());
        QVERIFY(t->objectEditorExists());
        t.toolbarPOBJ();
        QVERIFY(e.isVisible());
        QCOMPARE(e.SSTab1->currentIndex(), 1);
        QCOMPARE(e.drpObjects->currentText(), u"B1--OBUTTON"_qs);
        QCOMPARE(e.txtObjName->text(), u"B1"_qs);
        // The program's end asks it to unload: it hides only.
        t->mainWindow().hooks.unloadForm.value(u"frmObjSet"_qs)();
        QVERIFY(e.isHidden());
        QVERIFY(t->objectEditorExists());
    }

    void unloadAtTheEndMakesNoEditor()
    {
        EditorFixture t;
        t->mainWindow().hooks.unloadForm.value(u"frmObjSet"_qs)();
        QVERIFY(!t->objectEditorExists());
    }

    void choosingAnEntryShowsItsFrame_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("frame");
        QTest::newRow("oTimers") << 0 << -4 << "frmoBack";
        QTest::newRow("oBack") << 1 << -3 << "frmBack";
        QTest::newRow("oAnalog") << 2 << -2 << "frmOAnalog";
        QTest::newRow("oMessage") << 3 << -1 << "frmoMessage";
        QTest::newRow("oReset") << 4 << 0 << "frmReset";
        QTest::newRow("object") << 5 << 1 << "frmCode";
    }
    void choosingAnEntryShowsItsFrame()
    {
        QFETCH(int, entry);
        QFETCH(int, current);
        QFETCH(QString, frame);
        EditorFixture t;
        t.line(u"!POBJ oButton.B1=10,50"_qs);
        t.line(u"!POBJ oReset.code=!R1(ER)!R2"_qs);
        ObjectEditor& e = t.ed();
        if (entry == 0)
            t.choose(1);  // stand somewhere else first
        t.choose(entry);
        QCOMPARE(e.drpObjects->currentIndex(), entry);
        QCOMPARE(t.table().ObjCurrent, current);
        const QStringList frames{u"frmoBack"_qs, u"frmBack"_qs, u"frmOAnalog"_qs, u"frmoMessage"_qs, u"frmReset"_qs, u"frmCode"_qs};
        for (const QString& f : frames)
            QCOMPARE(t.shown(e.findChild<QWidget*>(f)), f == frame);
        // Object fields only for an object.
        QCOMPARE(t.shown(e.txtObj[0]), entry == 5);
        QCOMPARE(t.shown(e.txtObjName), entry == 5);
        // The special boxes are refilled whatever was chosen.
        QCOMPARE(e.txtReset->toPlainText(), u"!R1\n!R2"_qs);
    }

    void timersShowTheirCodeAndInterval()
    {
        EditorFixture t;
        t.line(u"!POBJ oTimer0.code=!A(ER)!B"_qs);
        t.line(u"!POBJ oTimer0=2.5"_qs);
        t.line(u"!POBJ oTimer1=10"_qs);
        ObjectEditor& e = t.ed();
        t.choose(1);
        t.choose(0);
        QCOMPARE(e.txtTimer0T->text(), u"2.5"_qs);
        QCOMPARE(e.txtTimer1T->text(), u"10"_qs);
        QCOMPARE(e.txtTimer0->toPlainText().split(u'\n'), (QStringList{u"!A"_qs, u"!B"_qs}));
    }

    void backShowsItsPictureOrColour()
    {
        EditorFixture t;
        QImage sky(8, 8, QImage::Format_RGB32);
        sky.fill(Qt::blue);
        QDir().mkpath(t.programDir() + u"Media"_qs);
        QVERIFY(sky.save(t.programDir() + u"Media/sky.jpg"_qs, "JPG"));
        t.line(u"!POBJ oBack=sky.jpg"_qs);
        ObjectEditor& e = t.ed();
        t.choose(1);
        QCOMPARE(e.txtBackColor->text(), u"sky.jpg"_qs);
        t.line(u"!POBJ oBack=12"_qs);
        t.choose(0);
        t.choose(1);
        QCOMPARE(e.txtBackColor->text(), u"12"_qs);
        // The button face shows as 7.
        t->objectHost().PicBack()->setBackColor(t->objectHost().buttonFace());
        t.choose(0);
        t.choose(1);
        QCOMPARE(e.txtBackColor->text(), u"7"_qs);
    }

    void shiftRightReleaseShowsTheObject()
    {
        EditorFixture t;
        QVERIFY(t.sizeArea(true));
        t.line(u"!POBJ oButton.B1=10,50"_qs);
        t.line(u"!POBJ B1.UPDATE=(PATH)x"_qs);
        t.line(u"!POBJ B1.CODE=!A(ER)!B"_qs);
        QWidget* b1 = t.table().record(1).widget();
        QTest::mouseClick(b1, Qt::RightButton, Qt::ShiftModifier, b1->rect().center());
        ObjectEditor& e = t.ed();
        QVERIFY(e.isVisible());
        QCOMPARE(t.table().ObjCurrent, 1);
        QCOMPARE(e.drpObjects->currentText(), u"B1--OBUTTON"_qs);
        QCOMPARE((QStringList{e.txtObj[0]->text(), e.txtObj[1]->text(), e.txtObj[2]->text(), e.txtObj[3]->text()}),
                 (QStringList{u"10.0"_qs, u"50.0"_qs, u"10.0"_qs, u"5.0"_qs}));
        QVERIFY(e.chkVisible->isChecked());
        QCOMPARE(t.shownSlots(), QStringList{u"Text:=B1"_qs});
        QVERIFY(t.shown(e.txtFont) && t.shown(e.cmdFont) && t.shown(e.lblFont));
        QVERIFY(!t.shown(e.cmdClrList) && !t.shown(e.chkGrid) && !t.shown(e.picImgU));
        QCOMPARE(e.lblUpdate->text(), u"Update .Set=text"_qs);
        QCOMPARE(e.txtObjName->text(), u"B1"_qs);
        QString path = u"PATH"_qs;
        QCOMPARE(e.txtObjUpdate->text(), t->macro().macValues(path) + u"x"_qs);
        QCOMPARE(e.txtObjCode->toPlainText(), u"!A\n!B"_qs);
        QVERIFY(t.shown(e.txtObjCode) && t.shown(e.Label1));
        QCOMPARE(t.editorLogLines(), 0);
        // A hidden widget shows the box unticked.
        t.line(u"!POBJ B1.VISIBLE=0"_qs);
        t.ed().Load_object(0);
        QVERIFY(!e.chkVisible->isChecked());
    }

    // Loaded for an object while the main window lies over it, the editor comes to the front
    // and takes the keyboard, by every road that shows it: the gesture on an object and on the
    // object area, and an add-in's call.
    void shownInFrontOfTheMainWindow_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("entry");  // the entry the editor shows then
        QTest::newRow("gesture on another object") << "object" << "B2--OBUTTON";
        QTest::newRow("gesture on the object area") << "area" << "B1--OBUTTON";
        QTest::newRow("an add-in loads another object") << "add-in" << "B2--OBUTTON";
    }
    void shownInFrontOfTheMainWindow()
    {
        QFETCH(QString, road);
        QFETCH(QString, entry);
        EditorFixture t;
        QVERIFY(onScreen(t));
        t.line(u"!POBJ oButton.B1=10,50"_qs);
        t.line(u"!POBJ oButton.B2=40,50"_qs);
        t.line(u"!POBJ TestCtl_obj.T1=70,50"_qs);
        ObjectEditor& e = t.ed();
        QWidget* b1 = t.table().record(1).widget();
        QTest::mouseClick(b1, Qt::RightButton, Qt::ShiftModifier, b1->rect().center());
        QVERIFY(e.isVisible());
        QCOMPARE(e.drpObjects->currentText(), u"B1--OBUTTON"_qs);
        // The user goes back to the main window, which comes over the editor.
        QWidget& main = t->mainWindow();
        main.raise();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        // A raise tells the window that its place in the stack changed.
        int raised = 0;
        EventWatch watch(&e, QEvent::ZOrderChange, [&] { ++raised; });
        if (road == u"object") {
            QWidget* b2 = t.table().record(2).widget();
            QTest::mouseClick(b2, Qt::RightButton, Qt::ShiftModifier, b2->rect().center());
        } else if (road == u"area") {
            PictureBox* area = t->objectHost().PicBack();
            QTest::mouseClick(area, Qt::RightButton, Qt::ShiftModifier, QPoint(area->width() - 5, area->height() - 5));
        } else {
            QVERIFY(t.objects().addinHooks.setcontrolprop(3, u"LoadEdit"_qs, u"2"_qs));
        }
        QTRY_COMPARE(QApplication::activeWindow(), &e);
        QVERIFY(raised > 0);
        QVERIFY(e.isVisible());
        QCOMPARE(e.drpObjects->currentText(), entry);
        QCOMPARE(t.editorLogLines(), 0);
    }

    void activationTakesTheObjectNamedInTheNameBox()
    {
        EditorFixture t;
        t.line(u"!POBJ oButton.B1=10,50"_qs);
        t.line(u"!POBJ oButton.B2=30,50"_qs);
        ObjectEditor& e = t.ed();
        t.choose(6);
        QCOMPARE(e.txtObjName->text(), u"B2"_qs);
        t.choose(2);
        QCOMPARE(t.table().ObjCurrent, -2);
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&e, &activate);
        QCOMPARE(t.table().ObjCurrent, 2);
        QVERIFY(t.shown(e.frmOAnalog));  // nothing redisplayed
        // With a current object nothing happens; with no name matching, the index stays.
        e.txtObjName->setText(u"B1"_qs);
        QApplication::sendEvent(&e, &activate);
        QCOMPARE(t.table().ObjCurrent, 2);
        t.choose(3);
        e.txtObjName->setText(u"nobody"_qs);
        QApplication::sendEvent(&e, &activate);
        QCOMPARE(t.table().ObjCurrent, -1);
    }

    void creationRebuildsTheListOnTimers()
    {
        EditorFixture t;
        t.line(u"!POBJ oButton.B1=10,50"_qs);
        ObjectEditor& e = t.ed();
        t.choose(5);
        QCOMPARE(t.table().ObjCurrent, 1);
        e.editPending = true;
        t.line(u"!POBJ TestCtl_obj.d1=10,80"_qs);
        QCOMPARE(t.entries().mid(5), (QStringList{u"B1--OBUTTON"_qs, u"d1--TESTCTL_OBJ"_qs}));
        QCOMPARE(e.drpObjects->currentIndex(), 0);
        QCOMPARE(t.table().ObjCurrent, -4);
        QVERIFY(!e.editPending);
        QVERIFY(t.shown(e.frmoBack));
        QVERIFY(!t.shown(e.txtObjName));
    }

    void choosingDropsPendingEdits()
    {
        EditorFixture t;
        t.line(u"!POBJ oButton.B1=10,50"_qs);
        ObjectEditor& e = t.ed();
        t.choose(5);
        e.editPending = true;
        t.choose(0);
        QVERIFY(!e.editPending);
        QCOMPARE(t.table().record(1).name, u"B1"_qs);
    }

    void aStaleIndexIsLoggedAndTheFieldsStay()
    {
        EditorFixture t;
        t.line(u"!POBJ oButton.B1=10,50"_qs);
        ObjectEditor& e = t.ed();
        t.choose(5);
        const int before = t.errorLogLines(u"frmObjSet Load_Object  "_qs);
        t.table().ObjCurrent = 7;
        e.Load_object(0);
        QVERIFY(t.errorLogLines(u"frmObjSet Load_Object  "_qs) > before);
        QCOMPARE(e.txtObjName->text(), u"B1"_qs);
        QCOMPARE(e.txtObj[0]->text(), u"10.0"_qs);
        QVERIFY(!e.listFilling);
        QCOMPARE(t.table().ObjCurrent, 7);
    }

    void resetEndsTheShowingAtOnce()
    {
        EditorFixture t;
        t.line(u"!POBJ oButton.B1=10,50"_qs);
        ObjectEditor& e = t.ed();
        e.FrmObjOCX->show();
        e.cmdClrList->show();
        t.choose(4);
        QCOMPARE(t.table().ObjCurrent, 0);
        QVERIFY(!t.shown(e.FrmObjOCX));
        QVERIFY(!t.shown(e.cmdClrList));
        QVERIFY(!t.shown(e.txtObj[0]));
    }

    void layoutFollowsTheWindowAndRefusesNegativeSizes()
    {
        EditorFixture t;
        t.line(u"!POBJ oButton.B1=10,50"_qs);
        t.line(u"!POBJ oCheck.C1=10,30"_qs);
        ObjectEditor& e = t.ed();
        e.show();  // a hidden window lays out at its showing
        t.choose(5);
        t.outerSize(9000, 9000);
        QCOMPARE(e.widthTwips(), 9000);
        QCOMPARE(widthTwipsOf(e.frmCode), 8700);
        QCOMPARE(widthTwipsOf(e.txtObjCode), 7300);
        QCOMPARE(widthTwipsOf(e.txtObj[4]), 5000);  // the button's text box
        QCOMPARE(widthTwipsOf(e.txtObj[0]), 525);
        QCOMPARE(widthTwipsOf(e.txtObj[10]), 1290);
        QCOMPARE(widthTwipsOf(e.drpProps), 9000 - 3300 - 150);
        t.choose(6);  // the check box: text widened, its 200 and 500 boxes kept
        QCOMPARE(widthTwipsOf(e.txtObj[4]), 5000);
        QCOMPARE(widthTwipsOf(e.txtObj[5]), 200);
        QCOMPARE(widthTwipsOf(e.txtObj[6]), 500);
        t.outerSize(5400, 9000);
        t.choose(5);
        QCOMPARE(widthTwipsOf(e.txtObj[4]), 1300);
        // Too small: the rules that would give a negative size are refused and logged.
        const int before = t.errorLogLines(u"frmObjSet Form_Resize  "_qs);
        t.outerSize(3000, 3000);
        QVERIFY(t.errorLogLines(u"frmObjSet Form_Resize  "_qs) > before);
        QCOMPARE(widthTwipsOf(e.frmCode), 5100);
        QCOMPARE(widthTwipsOf(e.txtTimer0), 1800);  // its own rule still ran
    }

    void pressOnASampleDragsItsHeadAndTheAreaCreatesIt()
    {
        EditorFixture t;
        QVERIFY(t.sizeArea(true));
        ObjectEditor& e = t.ed();
        QList<ObjectDrag> dragged;
        QList<bool> withIcon;
        std::unique_ptr<QMimeData> last;
        e.startDrag = [&](QWidget*, std::unique_ptr<QMimeData> data, const QPixmap& icon) {
            dragged << ObjectDrag::read(data.get());
            withIcon << !icon.isNull();
            last = std::move(data);
        };
        QTest::mousePress(e.oButton, Qt::LeftButton);
        QTest::mouseRelease(e.oButton, Qt::LeftButton);
        QCOMPARE(dragged.size(), 1);
        QCOMPARE(dragged[0].source, ObjectDrag::Source::Sample);
        QCOMPARE(dragged[0].text, u"oButton."_qs);
        QVERIFY(withIcon[0]);
        // The drop makes the object.
        dropOnArea(t, last.get(), QPoint(400, 300));
        QCOMPARE(t.table().ObjCount, 1);
        QCOMPARE(t.table().record(1).name, u"Obj1"_qs);
        QCOMPARE(t.table().record(1).kind, u"POBJ:OBUTTON"_qs);
        // A right press starts nothing; the list sample drags as a whole from its inside too.
        QTest::mousePress(e.oCheck, Qt::RightButton);
        QCOMPARE(dragged.size(), 1);
        QTest::mousePress(e.oList->viewport(), Qt::LeftButton);
        QCOMPARE(dragged.size(), 2);
        QCOMPARE(dragged[1].text, u"olist."_qs);
        // A swatch drags its tag; the area takes nothing from it.
        QTest::mousePress(e.picColor[7], Qt::LeftButton);
        QCOMPARE(dragged.size(), 3);
        QCOMPARE(dragged[2].source, ObjectDrag::Source::Swatch);
        QCOMPARE(dragged[2].text, u"7"_qs);
        dropOnArea(t, last.get(), QPoint(100, 100));
        QCOMPARE(t.table().ObjCount, 1);
    }

    // A drop leaves the new object's name box with the focus, and the next drop's rebuild of the
    // entry list takes that box out of sight: the editor hiding its own field is no leaving of
    // it. Drops that work, and a click on the page's tab, report nothing; a drop that fails
    // reports once.
    void dropsFromTheOpenObjectsPageReportOnlyTheirFailures()
    {
        EditorFixture t;
        QVERIFY(t.sizeArea(true));
        t.toolbarPOBJ();
        ObjectEditor& e = t.ed();
        QVERIFY(QTest::qWaitForWindowExposed(&e));
        auto* tabs = e.findChild<TabRows*>();
        QVERIFY(tabs);
        const QPoint objectsTab = tabs->tabRect(0).center();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, objectsTab);
        QCOMPARE(e.SSTab1->currentIndex(), 0);

        const QString errorLog = t->errors().errorLogPath();
        dropOnArea(t, e.dragData(e.oImage).get(), QPoint(600, 300));
        QCOMPARE(QApplication::focusWidget(), e.txtObjName);
        dropOnArea(t, e.dragData(e.oMeter).get(), QPoint(100, 100));
        dropOnArea(t, e.dragData(e.oPLOT).get(), QPoint(400, 300));
        QTest::mouseClick(tabs, Qt::LeftButton, {}, objectsTab);
        QCOMPARE(t.messageBoxes, QStringList());
        QCOMPARE(t.readFile(errorLog), QByteArray());
        QCOMPARE(t.table().ObjCount, 3);
        const char* const kinds[] = {"POBJ:OIMAGE", "POBJ:OMETER", "POBJ:OPLOT"};
        for (int i = 1; i <= 3; ++i) {
            QCOMPARE(t.table().record(i).kind, QLatin1String(kinds[i - 1]));
            QCOMPARE(t.table().record(i).name, u"Obj"_qs + QString::number(i));
        }
        // Nothing was applied behind the user's back: an apply of the meter would have put its
        // value at the middle of its scale.
        QCOMPARE(t.table().record(2).value, QVariant(u"0"_qs));
        QCOMPARE(e.drpObjects->currentText(), u"Obj3--OPLOT"_qs);
        QCOMPARE(e.txtObjName->text(), u"Obj3"_qs);
        QCOMPARE(QApplication::focusWidget(), e.txtObjName);

        // An add-in file that makes no control: the instruction's one report.
        const qsizetype lines = t.logLines().size();
        dropOnArea(t, ObjectDrag::addinFile(u"gone.so"_qs).get(), QPoint(100, 100));
        QCOMPARE(t.logLines().size(), lines + 1);
        QVERIFY2(t.logLines().last().endsWith(u"Object Error: gone_OBJ.Obj4=12,84"_qs), qPrintable(t.logLines().last()));
        QCOMPARE(t.messageBoxes, QStringList());
        QCOMPARE(t.editorLogLines(), 0);
        QCOMPARE(t.table().ObjCount, 3);
    }

    // Every palette sample drags the head of its kind, and the area makes an object of that kind
    // from each.
    void everySampleNamesItsHead()
    {
        EditorFixture t;
        QVERIFY(t.sizeArea(true));
        ObjectEditor& e = t.ed();
        const std::pair<QWidget*, const char*> samples[] = {
            {e.oLabel, "oLabel."},   {e.oButton, "oButton."}, {e.oText, "oText."},     {e.objBanner, "oBanner."},
            {e.objoSText, "oSText."}, {e.oDrop, "odrop."},     {e.oVSlider, "oVSlider."}, {e.oHBar, "oHBar."},
            {e.oCheck, "oCheck."},   {e.oPLOT, "oPlot."},     {e.oVBar, "oVBar."},       {e.oMeter, "oMeter."},
            {e.oGauge, "oGauge."},   {e.oImgBut, "oImgBut."}, {e.oImage, "oImage."},     {e.oHSlider, "oHSlider."},
            {e.oList, "olist."}};
        for (const auto& [w, head] : samples) {
            const ObjectDrag d = ObjectDrag::read(e.dragData(w).get());
            QCOMPARE(d.source, ObjectDrag::Source::Sample);
            QCOMPARE(d.text, QLatin1String(head));
            const int before = t.table().ObjCount;
            dropOnArea(t, e.dragData(w).get(), QPoint(400, 300));
            QCOMPARE(t.table().ObjCount, before + 1);
            QCOMPARE(t.table().record(before + 1).kind,
                     u"POBJ:"_qs + QLatin1String(head).chopped(1).toString().toUpper());
        }
    }
};

QTEST_MAIN(TestObjectEditor)
#include "tst_objecteditor.moc"
