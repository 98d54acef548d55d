// The editors' waits: the object editor's font picker and its showing of an object let the
// board's lines run, and a line among them may remove the object they act on, or clear the
// objects and make others. What the wait comes back to is the object asked for, found again,
// or nothing: never another object, never an error for one that is gone.

#include "BusyBoard.h"
#include "TestApp.h"
#include "core/Dialogs.h"
#include "core/NestedWaits.h"
#include "core/RunError.h"
#include "interpreter/Interpreter.h"
#include "link/ReceivePump.h"
#include "objeditor/ObjectEditor.h"
#include "objects/ObjectControl.h"
#include "objects/Objects.h"
#include "ui/RequestDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QtTest>

using namespace tw;
using namespace tw::test;

namespace {

const QString kApplyFailed = QStringLiteral("An error occurred. Please check setting");
const QString kShowProc = QStringLiteral("frmObjSet Load_Object  ");

// The names of the objects, in the table's order.
QStringList objectNames(TestApp& t)
{
    QStringList names;
    const ObjectTable& table = t->objects().table();
    for (int i = 1; i <= table.ObjCount; ++i)
        names << table.record(i).name;
    return names;
}

// The object entries of the editor's list.
QStringList listed(const ObjectEditor& e)
{
    QStringList entries;
    for (int i = 5; i < e.drpObjects->count(); ++i)
        entries << e.drpObjects->itemText(i);
    return entries;
}

const PlotObjRec* named(TestApp& t, const QString& name)
{
    const ObjectTable& table = t->objects().table();
    for (int i = 1; i <= table.ObjCount; ++i)
        if (table.record(i).name == name)
            return &table.record(i);
    return nullptr;
}

}  // namespace

class TstWaitsEditors : public QObject {
    Q_OBJECT

private slots:
    // The object editor shows an object and lets events run as it fills its list; a board's
    // line they let run removes or makes objects. It shows the object asked for where it now
    // stands; one removed is not shown (the list as a reload leaves it, nothing chosen), one
    // made by the line is the line's choice; no step of the showing fails.
    void theObjectShownAfterTheLinesUnderIt_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<QString>("shown");  // empty: no object shown, the list's first entry chosen
        QTest::newRow("one before it removed") << 2 << "!POBJ A.DELETE" << QStringList{"B--OBUTTON", "C--OBUTTON"} << "B";
        QTest::newRow("the last, one before it removed")
            << 3 << "!POBJ A.DELETE" << QStringList{"B--OBUTTON", "C--OBUTTON"} << "C";
        QTest::newRow("two before it removed") << 3 << "!POBJ A.DELETE\r!POBJ B.DELETE" << QStringList{"C--OBUTTON"}
                                               << "C";
        QTest::newRow("itself removed") << 2 << "!POBJ B.DELETE" << QStringList{"A--OBUTTON", "C--OBUTTON"} << "";
        QTest::newRow("one after it removed") << 1 << "!POBJ C.DELETE" << QStringList{"A--OBUTTON", "B--OBUTTON"} << "A";
        QTest::newRow("one made, the list reloaded") << 2 << "!POBJ oButton.N=5,30"
                                                    << QStringList{"A--OBUTTON", "B--OBUTTON", "C--OBUTTON", "N--OBUTTON"} << "";
        QTest::newRow("cleared and one made") << 2 << "!POBJ Clear\r!POBJ oButton.N=5,30" << QStringList{"N--OBUTTON"}
                                              << "";
    }
    void theObjectShownAfterTheLinesUnderIt()
    {
        QFETCH(int, asked);
        QFETCH(QString, lines);
        QFETCH(QStringList, left);
        QFETCH(QString, shown);
        TestApp t;
        t.startAndTick();
        t.run(u"!POBJ oButton.A=5,90\r!POBJ oButton.B=5,70\r!POBJ oButton.C=5,50\r"_qs);
        ObjectEditor& e = t->objectEditor();
        // The board's lines wait, and the pump's tick falls due in the events the showing lets run.
        t.queue(lines + u"\r' the last line waits for the next pass\r"_qs);
        QTimer::singleShot(0, [&] { t->pump().Timer3_Timer(); });
        t->objects().table().ObjCurrent = qint16(asked);
        e.Load_object(0);
        QCOMPARE(listed(e), left);
        QCOMPARE(t.errorLogLines(kShowProc), 0);
        const ObjectTable& table = t->objects().table();
        if (shown.isEmpty()) {
            QCOMPARE(e.drpObjects->currentIndex(), 0);
            QVERIFY(table.ObjCurrent < 1);
            return;
        }
        QCOMPARE(e.drpObjects->currentText(), shown + u"--OBUTTON"_qs);
        QCOMPARE(table.record(table.ObjCurrent).name, shown);
        QCOMPARE(e.txtObjName->text(), shown);
    }

    // The font picker is up for the object shown while the board's lines run; "Auto Set" is on,
    // so the font chosen is applied at once. When the lines removed that object, cleared the
    // objects or made others (the list reloaded, the object no longer shown), the choice is
    // dropped: no object gets the shown one's settings, and no box tells of a failure. When
    // they left it shown, it gets the font.
    void theFontPickedWhileTheLinesRun_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QStringList>("left");
        QTest::addColumn<bool>("applied");
        QTest::newRow("nothing of its own") << "' a remark" << QStringList{"A", "B"} << true;
        QTest::newRow("another made, the list reloaded") << "!POBJ oButton.N=5,30" << QStringList{"A", "B", "N"} << false;
        QTest::newRow("cleared") << "!POBJ Clear" << QStringList{} << false;
        QTest::newRow("cleared and made anew") << "!POBJ Clear\r!POBJ oButton.N=5,30\r!POBJ oButton.M=5,10"
                                               << QStringList{"N", "M"} << false;
        QTest::newRow("itself removed") << "!POBJ A.DELETE" << QStringList{"B"} << false;
    }
    void theFontPickedWhileTheLinesRun()
    {
        QFETCH(QString, lines);
        QFETCH(QStringList, left);
        QFETCH(bool, applied);
        TestApp t;
        t.startAndTick();
        t.run(u"!POBJ oButton.A=5,90\r!POBJ oButton.B=5,70\r"_qs);
        ObjectEditor& e = t->objectEditor();
        t->objects().table().ObjCurrent = 1;
        e.Load_object(0);
        QCOMPARE(e.txtObjName->text(), u"A"_qs);
        e.chkAutoSet->setChecked(true);
        QMap<QString, QFont> before;
        for (const QString& name : QStringList{u"N"_qs, u"M"_qs, u"B"_qs})
            if (const PlotObjRec* rec = named(t, name))
                before[name] = rec->control->font();
        t.messageBoxes.clear();
        int asked = 0;
        t->dialogs().setFontAnswerer([&](QFont& font) {
            ++asked;
            // The board's lines run while the picker is up.
            t.run(lines + u"\r"_qs);
            font.setPointSize(21);
            font.setItalic(true);
            return true;
        });
        e.cmdFont_Click();
        QCOMPARE(asked, 1);
        QCOMPARE(objectNames(t), left);
        QVERIFY2(!t.messageBoxes.contains(kApplyFailed), qPrintable(t.messageBoxes.join(u'\n')));
        // The others keep their names, places and fonts.
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            if (const PlotObjRec* rec = named(t, it.key())) {
                QCOMPARE(rec->control->font().italic(), it.value().italic());
                QCOMPARE(rec->control->font().pointSizeF(), it.value().pointSizeF());
            }
        }
        const PlotObjRec* a = named(t, u"A"_qs);
        QCOMPARE(a != nullptr, left.contains(u"A"_qs));
        if (applied)
            QVERIFY(a->control->font().italic());
        if (left.contains(u"N"_qs))
            QCOMPARE(named(t, u"N"_qs)->leftPct, 5.f);
    }

    // The same with the board streaming and the picker a real window: the board clears the
    // objects and makes one anew while it is up, and the user then picks a font. No error box
    // comes up, the new object keeps what it was made with, and every line is taken in order.
    void theFontPickerUnderABusyBoard()
    {
        TestApp t;
        t.startAndTick();
        realBoxes(t);
        t->dialogs().setFontAnswerer({});
        t.run(u"!POBJ oButton.First=5,90\r"_qs);
        ObjectEditor& e = t->objectEditor();
        t->objects().table().ObjCurrent = 1;
        e.Load_object(0);
        e.chkAutoSet->setChecked(true);
        e.txtObjName->setText(u"Typed"_qs);
        BusyBoard board(t);
        QVERIFY(board.start());
        QPointer<QFontDialog> picker;
        UserSteps user;
        user.pause(200, [&] { e.cmdFont_Click(); })
            .step(u"the font picker"_qs, [&] { return (picker = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) != nullptr; },
                  [&] { board.send("!POBJ Clear\r!POBJ oButton.Anew=40,60\r!SEND t1"); })
            .step(u"the lines under the picker"_qs, [&] { return board.received().contains("t1"); },
                  [&] { picker->accept(); })
            .step(u"the picker down"_qs, [&] { return !picker || !picker->isVisible(); })
            .pause(300, [&] { user.check(!visibleBox(u"Please check setting"_qs), u"an error box came up"_qs); });
        QVERIFY(user.runToEnd());
        QVERIFY2(user.failure().isEmpty(), user.failure().constData());
        QCOMPARE(objectNames(t), QStringList{u"Anew"_qs});
        QCOMPARE(named(t, u"Anew"_qs)->leftPct, 40.f);
        const QByteArray kept = board.kept();
        QVERIFY2(kept.isEmpty(), kept.constData());
    }

    // A board's message box lets events run as it loads, in the message's line; the object
    // editor does as it shows an object, also when a line's step is what shows it. What runs
    // there is no line's: a timer that waits in it is counted, never refused as the line's,
    // also with the bound reached.
    void aTimersWaitInTheEventsOfALine_data()
    {
        QTest::addColumn<bool>("message");
        QTest::newRow("a message's load") << true;
        QTest::newRow("the object editor's showing") << false;
    }
    void aTimersWaitInTheEventsOfALine()
    {
        QFETCH(bool, message);
        TestApp t;
        t.startAndTick();
        t.run(u"!POBJ oButton.A=5,90\r"_qs);
        ObjectEditor& e = t->objectEditor();
        NestedWaits& waits = t->dialogs().waits();
        int ran = 0;
        bool refused = false;
        // The line's step: the timer falls due in the first events the step lets run.
        t->interpreter().keywordChain().add(u"ZZST"_qs, [&](Instruction&) {
            QTimer::singleShot(0, [&] {
                ++ran;
                try {
                    const NestedWaits::Wait wait(waits);
                } catch (const RunError&) {
                    refused = true;
                }
            });
            if (message) {
                t->dialogs().request.MessageTimeout = 0;
                t->dialogs().request.MessageText = u"the board's message"_qs;
                t->requests().showDeviceMsg();
            } else {
                t->objects().table().ObjCurrent = 1;
                e.Load_object(0);
            }
        });
        std::vector<std::unique_ptr<NestedWaits::Wait>> standing;
        for (int i = 0; i < NestedWaits::kMost; ++i)
            standing.push_back(std::make_unique<NestedWaits::Wait>(waits));
        t.run(u"!ZZST\r"_qs);
        QCOMPARE(ran, 1);
        QVERIFY(!refused);
        standing.clear();
        QCOMPARE(waits.depth(), 0);
        if (message) {
            const RequestDialog* shown = t->requests().dialog(RequestDialog::Kind::DeviceMsg);
            QVERIFY(shown && shown->isVisible());
            QCOMPARE(shown->lblDeviceReqDat->toPlainText(), u"the board's message"_qs);
        } else {
            QCOMPARE(e.txtObjName->text(), u"A"_qs);
        }
    }
};

QTEST_MAIN(TstWaitsEditors)
#include "tst_waitseditors.moc"
