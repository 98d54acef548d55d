// Object events on real buttons (click, Enter, Shift with the right button), the main window's
// public operations on objects, and the code that data and message lines queue.

#include "ObjectFixture.h"
#include "app/MainWindow.h"
#include "app/ObjectHostImpl.h"
#include "core/RunError.h"
#include "interpreter/Interpreter.h"
#include "link/ReceiveBuffer.h"
#include "ui/Toolbar.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace tw;
using namespace tw::test;

namespace {

QPushButton* buttonOf(ObjectFixture& t, int index)
{
    return qobject_cast<QPushButton*>(t.table().record(index).widget());
}

// What the editor was asked to do.
struct EditorCalls {
    QList<int> loaded;
    int shown = 0;
};

void watchEditor(ObjectFixture& t, EditorCalls& calls)
{
    MainObjectHost& host = t->mainObjectHost();
    host.editor.Load_object = [&calls](int& index) { calls.loaded << index; };
    host.editor.show = [&calls] { ++calls.shown; };
}

// Buttons named and given their code by "!POBJ" lines, in this order.
void buttons(ObjectFixture& t, std::initializer_list<std::pair<const char*, const char*>> nameAndCode)
{
    for (const auto& [name, code] : nameAndCode)
        t.line(u"!POBJ oButton."_qs + QLatin1String(name));
    for (const auto& [name, code] : nameAndCode)
        t.line(u"!POBJ %1.C=%2"_qs.arg(QLatin1String(name), QLatin1String(code)));
}

// Whether a pop-up opened while `act` ran. It is closed again; one that waits for the user is
// closed by a timer, so that the test never waits on it.
bool popupDuring(const std::function<void()>& act)
{
    bool seen = false;
    const auto closeOne = [&seen] {
        if (QWidget* p = QApplication::activePopupWidget()) {
            seen = true;
            p->close();
        }
    };
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, closeOne);
    watch.start();
    act();
    QCoreApplication::processEvents();
    closeOne();
    return seen;
}

// Analog lines take the plotting road.
void plotting(ObjectFixture& t)
{
    t.check(u"mnuPlotData"_qs);
    t->mainWindow().tbToolBar->setValue(u"Plot"_qs, 1);
}

}  // namespace

class TestObjectEvents : public QObject {
    Q_OBJECT
private slots:
    void clickQueuesTheCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("queued");
        QTest::newRow("two lines") << "!BELL(ER)!BEEP" << "!BELL\r!BEEP\r\n";
        QTest::newRow("line mark in capitals only, own name in any case") << "a(er)b(me)" << "a(er)bGo\r\n";
        QTest::newRow("own name in capitals") << "x(ME)y" << "xGoy\r\n";
        QTest::newRow("empty code, empty line") << "" << "\r\n";
    }
    void clickQueuesTheCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, queued);
        ObjectFixture t;
        t.line(u"!POBJ oButton.Go"_qs);
        t.line(u"!POBJ Go.C="_qs + code);
        QCOMPARE(t.table().record(1).code, code);
        t.line(u"!POBJ Other.C=x"_qs);  // ObjCurName := "Other"
        t->rawdatain().setText(u"waiting\r\n"_qs);
        QTest::mouseClick(buttonOf(t, 1), Qt::LeftButton);
        QCOMPARE(t->rawdatain().text(), queued + u"waiting\r\n"_qs);
        QCOMPARE(t.table().ObjCurName.toString(), u"Go"_qs);
    }

    // Every record of the control acts, not only the first; the later queued runs first.
    void clickActsForEveryRecordOfTheControl()
    {
        ObjectFixture t;
        t.line(u"!POBJ oButton.Go"_qs);
        t.line(u"!POBJ Go.C=!ZZZA"_qs);
        PlotObjRec twin = t.table().record(1);
        twin.name = u"Twin"_qs;
        twin.code = u"!ZZZB"_qs;
        t.table().add(std::move(twin));
        QTest::mouseClick(buttonOf(t, 1), Qt::LeftButton);
        QCOMPARE(t.table().ObjCurName.toString(), u"Twin"_qs);
        t.drain();
        QCOMPARE(t.unknownKeywordsRun(), (QStringList{"ZZZB", "ZZZA"}));
    }

    void enterPressesTheNewestButton()
    {
        ObjectFixture t;
        buttons(t, {{"First", "one"}, {"Second", "two"}});
        MainWindow& mw = t->mainWindow();
        t->rawdatain().setText(QString());
        QTest::keyClick(&mw, Qt::Key_Return);
        QCOMPARE(t->rawdatain().text(), u"two\r\n"_qs);
        QCOMPARE(t.table().ObjCurName.toString(), u"Second"_qs);
        QTest::keyClick(&mw, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(t->rawdatain().text(), u"two\r\ntwo\r\n"_qs);
        // With the newest one deleted Enter presses nothing.
        t.line(u"!POBJ Second.DEL"_qs);
        t->rawdatain().setText(QString());
        QTest::keyClick(&mw, Qt::Key_Return);
        QVERIFY(t->rawdatain().text().isEmpty());
        // A new button takes the role over.
        t.line(u"!POBJ oButton.Third"_qs);
        t.line(u"!POBJ Third.C=three"_qs);
        QTest::keyClick(&mw, Qt::Key_Return);
        QCOMPARE(t->rawdatain().text(), u"three\r\n"_qs);
    }

    void shiftAndRightButtonOpenTheEditor_data()
    {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<Qt::KeyboardModifiers>("keys");
        QTest::addColumn<bool>("toolbar");
        QTest::addColumn<bool>("made");
        QTest::newRow("toolbar hidden") << Qt::RightButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << true;
        QTest::newRow("toolbar shown") << Qt::RightButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << true;
        QTest::newRow("shift and ctrl") << Qt::RightButton
                                        << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier) << true << false;
        QTest::newRow("no shift") << Qt::RightButton << Qt::KeyboardModifiers() << true << false;
        QTest::newRow("left button") << Qt::LeftButton << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << false;
    }
    void shiftAndRightButtonOpenTheEditor()
    {
        QFETCH(Qt::MouseButton, button);
        QFETCH(Qt::KeyboardModifiers, keys);
        QFETCH(bool, toolbar);
        QFETCH(bool, made);
        ObjectFixture t;
        EditorCalls calls;
        watchEditor(t, calls);
        t.line(u"!POBJ oButton.A"_qs);
        t.line(u"!POBJ oButton.B"_qs);
        t.line(u"!POBJ oButton.C"_qs);
        t.table().ObjCurrent = 1;
        t->mainWindow().tbToolBar->setHidden(!toolbar);
        QTest::mouseClick(buttonOf(t, 2), button, keys);
        QCOMPARE(t.table().ObjCurrent, made ? 2 : 1);
        QCOMPARE(calls.loaded, made ? QList<int>{0} : QList<int>{});
        QCOMPARE(calls.shown, made && toolbar ? 1 : 0);
    }

    // Shift with the right button on an edit field opens the object editor, and only that: the
    // field's own menu (Undo, Cut, Paste …) stays for the right button alone.
    void editGestureOnAnEditFieldOpensNoMenu_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<bool>("byMouse");
        for (const char* line : {"!POBJ oText.F1=10,80", "!POBJ oSText.F1=10,80", "!POBJ oBanner.F1=10,80"}) {
            QTest::addRow("%s, Shift", line) << QString::fromLatin1(line) << true << true;
            QTest::addRow("%s, no Shift", line) << QString::fromLatin1(line) << false << true;
        }
        // The menu key with Shift held is no gesture.
        QTest::addRow("menu key with Shift") << u"!POBJ oText.F1=10,80"_qs << true << false;
    }
    void editGestureOnAnEditFieldOpensNoMenu()
    {
        QFETCH(QString, line);
        QFETCH(bool, shift);
        QFETCH(bool, byMouse);
        ObjectFixture t;
        QVERIFY(onScreen(t));
        t.line(line);
        EditorCalls calls;
        watchEditor(t, calls);
        QWidget* field = t.table().record(1).widget();
        QVERIFY(field && field->isVisible());
        // As the window system hands it on: the press, then the request for the menu, to the
        // widget under the pointer (a scrolling text's viewport).
        QWidget* under = field;
        if (auto* area = qobject_cast<QPlainTextEdit*>(field))
            under = area->viewport();
        const QPoint at = under->rect().center();
        const Qt::KeyboardModifiers keys = shift ? Qt::ShiftModifier : Qt::NoModifier;
        const bool menu = popupDuring([&] {
            if (byMouse)
                QTest::mousePress(under, Qt::RightButton, keys, at);
            QContextMenuEvent ask(byMouse ? QContextMenuEvent::Mouse : QContextMenuEvent::Keyboard, at,
                                  under->mapToGlobal(at), keys);
            QApplication::sendEvent(under, &ask);
            if (byMouse)
                QTest::mouseRelease(under, Qt::RightButton, keys, at);
        });
        const bool gesture = shift && byMouse;
        QCOMPARE(menu, !gesture);
        QCOMPARE(calls.loaded, gesture ? QList<int>{0} : QList<int>{});
    }

    void runControlCode()
    {
        ObjectFixture t;
        t.line(u"!POBJ oButton.Go"_qs);
        t.line(u"!POBJ Go.C=a(ER)b(er)(ME)(me)"_qs);
        t.line(u"!POBJ Other.C=x"_qs);
        t->rawdatain().setText(QString());
        t.objects().runControlCode(1);
        QCOMPARE(t->rawdatain().text(), u"a\rb(er)Go(me)\r\n"_qs);
        QCOMPARE(t.table().ObjCurName.toString(), u"Other"_qs);
        // A free record queues its empty code.
        t->rawdatain().setText(QString());
        t.objects().runControlCode(512);
        QCOMPARE(t->rawdatain().text(), u"\r\n"_qs);
        for (int bad : {-1, 513})
            QVERIFY_THROWS_EXCEPTION(RunError, t.objects().runControlCode(bad));
    }

    void countKindAndName()
    {
        ObjectFixture t;
        EditorCalls calls;
        watchEditor(t, calls);
        for (const char* n : {"A", "B", "C"})
            t.line(u"!POBJ oButton.%1"_qs.arg(QLatin1String(n)));
        t.line(u"!POBJ B.DEL"_qs);
        Objects& o = t.objects();
        QCOMPARE(o.getControlNum(), 2);
        QString kind = u"k"_qs, name = u"n"_qs;
        o.getControls(3, kind, name);
        QCOMPARE(kind, u"k"_qs);
        QCOMPARE(name, u"n"_qs);
        o.getControls(2, kind, name);
        QCOMPARE(kind, u"POBJ:OBUTTON"_qs);
        QCOMPARE(name, u"C"_qs);
        o.getControls(0, kind, name);
        QVERIFY(kind.isEmpty() && name.isEmpty());
        for (int bad : {-1, 513})
            QVERIFY_THROWS_EXCEPTION(RunError, o.getControls(bad, kind, name));
        o.Load_Obj_Edit(2);
        QCOMPARE(t.table().ObjCurrent, 2);
        QCOMPARE(calls.loaded, QList<int>{0});
        t.line(u"!POBJ CLEAR"_qs);
        QCOMPARE(o.getControlNum(), 0);
    }

    void controlLabelShowsItsIndex()
    {
        ObjectFixture t;
        t->mainWindow().oControlLabel_Click(3);
        QCOMPARE(t.messageBoxes, QStringList{u"3"_qs});
    }

    // Queued in front, the later first: the "DA_" objects from the highest index down, then the
    // arrival code, then the lines that were waiting.
    void analogLineRunsTheArrivalCodes()
    {
        ObjectFixture t;
        plotting(t);
        buttons(t, {{"DA_a", "!ZZZA"}, {"da_b", "!ZZZB(er)!ZZZ(me)"}, {"plain", "!ZZZP"}});
        t.line(u"!POBJ oAnalog.C=!ZZZX(er)!ZZZY"_qs);
        t.queue(u"1,2\r\n!ZZZW\r\n"_qs);
        t.drain();
        QCOMPARE(t.unknownKeywordsRun(), (QStringList{"ZZZB", "ZZZD", "ZZZA", "ZZZX", "ZZZY", "ZZZW"}));
    }

    // The objects found by name follow creation, deletion and renaming.
    void arrivalObjectsFollowTheTable()
    {
        ObjectFixture t;
        plotting(t);
        buttons(t, {{"x", "!ZZZX"}});
        t.queue(u"1\r\n"_qs);
        t.drain();
        QVERIFY(t.unknownKeywordsRun().isEmpty());
        t.table().rename(1, u"xDa_"_qs);
        buttons(t, {{"DA_new", "!ZZZN"}});
        t.queue(u"1\r\n"_qs);
        t.drain();
        QCOMPARE(t.unknownKeywordsRun(), (QStringList{"ZZZN", "ZZZX"}));
        t.line(u"!POBJ xDa_.DEL"_qs);
        t.queue(u"1\r\n"_qs);
        t.drain();
        QCOMPARE(t.unknownKeywordsRun().mid(2), QStringList{u"ZZZN"_qs});
    }

    void digitalLineRunsTheDigitalObjects()
    {
        ObjectFixture t;
        plotting(t);
        // Line marks in any case, the own name in capitals only.
        buttons(t, {{"db_1", "!ZZZA(er)!ZZZ(ME)(me)"}, {"DB_2", "!ZZZB"}, {"DA_3", "!ZZZC"}});
        t->rawdatain().setText(QString());
        t->interpreter().dataHooks.digitalArrival();
        QCOMPARE(t->rawdatain().text(), u"!ZZZB\r\n!ZZZA\r!ZZZdb_1(me)\r\n"_qs);
    }

    void messageLineRunsTheMessageCodes()
    {
        ObjectFixture t;
        buttons(t, {{"dm_1", "!ZZZA"}, {"DM_2", "!ZZZB(ER)!ZZZC"}});
        t.line(u"!POBJ oMessage.C=!ZZZM(er)!ZZZN"_qs);
        t.queue(u"hello\r\n!ZZZW\r\n"_qs);
        t.drain();
        QCOMPARE(t.unknownKeywordsRun(), (QStringList{"ZZZM", "ZZZN", "ZZZB", "ZZZC", "ZZZA", "ZZZW"}));
    }
};

QTEST_MAIN(TestObjectEvents)
#include "tst_objectevents.moc"
