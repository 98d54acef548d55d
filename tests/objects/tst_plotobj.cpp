// The object table and the object instruction's front: name matching, the split into head,
// sub-command and fields, the whole-line commands, the reports and the two failure modes.

#include "ObjectFixture.h"
#include "app/MainWindow.h"
#include "app/ObjectHostImpl.h"
#include "core/RunError.h"
#include "link/FieldSplit.h"
#include "macro/MacroEngine.h"
#include "plot/PictureBox.h"
#include "ui/LogWindow.h"

#include <QCheckBox>
#include <QtTest>

using namespace tw;
using namespace tw::test;

namespace {

// What a registered sub-command saw of its call.
struct Seen {
    // Copies, because the handler gets its ObjectCall by reference and the tests look at these
    // texts after PlotObj has returned.
    QString head, sub, subUpper, values;
    QStringList fields;
    // Tells a call that came with empty texts from no call at all.
    int calls = 0;
};

// Puts a handler under `row` that copies its call into `seen`. The handler holds a reference, so
// `seen` must live as long as instructions can reach that row. `row` may be a name the table
// already has: for SET, this handler is then the one that runs.
void captureSubCommand(Objects& objects, const QString& row, Seen& seen)
{
    objects.registerSubCommand(row, [&seen](ObjectCall& call) {
        ++seen.calls;
        seen.head = call.head;
        seen.sub = call.sub;
        seen.subUpper = call.subUpper;
        seen.values = call.values;
        // Field 0 is not a value: split() expects a single blank there, and the first value is
        // field 1.
        seen.fields = {call.field(0), call.field(1), call.field(2), call.field(3)};
    });
}

}  // namespace

// Every test builds its own ObjectFixture where it needs a program, so nothing carries over
// between them. Instructions go in by two ways: t.line() takes the whole line with its "!POBJ",
// while PlotObj() takes just the text after that word.
class TestPlotObj : public QObject {
    Q_OBJECT
private slots:
    // `head` is what an instruction names and `name` what an object is called; the two flags are
    // the expected answers of the two rules. For "Bt*x" and "Btn1", Pattern compares the "Bt"
    // before the star with the start of the name and matches, while Exact compares whole texts and
    // does not.
    void nameRules_data()
    {
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("pattern");
        QTest::addColumn<bool>("exact");
        QTest::newRow("prefix") << "Pu*" << "Pump1" << true << false;
        QTest::newRow("prefix, any case") << "Pu*" << "pump2" << true << false;
        QTest::newRow("prefix alone") << "Pu*" << "PU" << true << false;
        QTest::newRow("not inside") << "Pu*" << "aPump" << false << false;
        QTest::newRow("after the star ignored") << "Bt*x" << "Btn1" << true << false;
        QTest::newRow("star takes all") << "*" << "anything" << true << false;
        // Nothing stands before the star, and an empty name starts with nothing too.
        QTest::newRow("star takes the empty name") << "*" << "" << true << false;
        QTest::newRow("whole name, any case") << "PUMP1" << "Pump1" << true << true;
        QTest::newRow("no star, no prefix") << "Pump" << "Pump1" << false << false;
        // Pattern reads the head's star as the wildcard and the name's star as a plain character
        // after "Pu"; Exact finds two equal texts.
        QTest::newRow("a star in the name is no pattern") << "Pu*" << "Pu*" << true << true;
    }
    void nameRules()
    {
        QFETCH(QString, head);
        QFETCH(QString, name);
        QFETCH(bool, pattern);
        QFETCH(bool, exact);
        // The object's name goes first and the head second. The two are not interchangeable, as a
        // star has its meaning only in the head.
        QCOMPARE(nameMatches(name, head, NameRule::Pattern), pattern);
        QCOMPARE(nameMatches(name, head, NameRule::Exact), exact);
    }

    // The slots run from 0 to 512, while objects are counted from 1, so 512 objects fill the
    // table.
    void recordIndexOutsideTheTableFails()
    {
        ObjectTable t;
        // -1 and 513 are the direct neighbours of the valid range and catch a bound that is off by
        // one.
        for (int bad : {-2, -1, 513, 100000})
            QVERIFY_THROWS_EXCEPTION(RunError, t.record(bad));
        // Slot 0 can be read and written although no object lives there; index 0 is what indexOf
        // gives for a widget it does not find.
        t.record(0).name = u"kept"_qs;
        t.record(512).name = u"last"_qs;
        QCOMPARE(t.record(512).name, u"last"_qs);
        // A full table refuses a further record instead of writing past its end.
        for (int i = 0; i < ObjectTable::kMaxObjects; ++i)
            t.add({});
        // The loop added kMaxObjects records to an empty table, so this also pins that constant to
        // 512.
        QCOMPARE(t.ObjCount, 512);
        QVERIFY_THROWS_EXCEPTION(RunError, t.add({}));
        // The refusal must leave the count alone: at 513, a walk up to ObjCount would ask record()
        // for a slot it rejects.
        QCOMPARE(t.ObjCount, 512);
    }

    // Three records, the middle one removed: C has to move from slot 3 to slot 2 with all it
    // carries, and slot 3 has to be left blank.
    void removingOneMovesTheRestDown()
    {
        ObjectFixture t;
        QWidget a, b, c;
        addRecord(t.app(), u"A"_qs, u"POBJ:OBUTTON"_qs, 1, u"ca"_qs, &a);
        addRecord(t.app(), u"B"_qs, u"POBJ:OBUTTON"_qs, 2, u"cb"_qs, &b);
        const int ci = addRecord(t.app(), u"C"_qs, u"POBJ:OTEXT"_qs, 3, u"cc"_qs, &c);
        // addRecord does not take these two, so they are set by hand. They show that the whole
        // record moves and not just the texts given at creation.
        t.table().record(ci).updateCode = u"uc"_qs;
        t.table().record(ci).num3 = 7.5f;
        // Each added record became the current one, so the index stands at the last, 3.
        QCOMPARE(t.table().ObjCurrent, 3);
        t.table().removeAt(2);
        QCOMPARE(t.table().ObjCount, 2);
        // The second count has to follow the first, here as after a creation or a Clear.
        QCOMPARE(t.table().ObjCountCopy, 2);
        const PlotObjRec& moved = t.table().record(2);
        QCOMPARE(moved.name, u"C"_qs);
        QCOMPARE(moved.kind, u"POBJ:OTEXT"_qs);
        QCOMPARE(moved.code, u"cc"_qs);
        QCOMPARE(moved.updateCode, u"uc"_qs);
        QCOMPARE(moved.num3, 7.5f);
        QCOMPARE(moved.widget(), &c);
        // Slot 3 now lies past the count of 2 but is emptied all the same; otherwise C's texts and
        // control would be in the table twice.
        const PlotObjRec& freed = t.table().record(3);
        QVERIFY(freed.name.isEmpty() && freed.kind.isEmpty() && freed.code.isEmpty() && freed.updateCode.isEmpty());
        QVERIFY(!freed.control);
        // The search by widget finds C in its new slot, and gives 0 for the widget whose record is
        // gone.
        QCOMPARE(t.table().indexOf(&c), 2);
        QCOMPARE(t.table().indexOf(&b), 0);
        // The current index is not adjusted.
        QCOMPARE(t.table().ObjCurrent, 3);
    }

    // `row` is the sub-command to capture, in capitals, and the other columns are what its handler
    // must see. " T1.Set= a,b" splits at the dot and the equals sign into T1, Set and " a,b", and
    // the comma then makes the fields " a" and "b".
    void split_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("head");
        QTest::addColumn<QString>("sub");
        QTest::addColumn<QStringList>("fields");
        // A line without a dot gets the sub-command "Set", and one without an equals sign gets
        // empty value fields.
        QTest::newRow("no dot, no values") << " Pump" << "SET" << "Pump" << "Set" << QStringList{" ", "", "", ""};
        QTest::newRow("values keep their blanks") << " T1.Set= a,b" << "SET" << "T1" << "Set" << QStringList{" ", " a", "b", ""};
        // The first separators count: head "a", sub-command "b.c", value "1=2". Splitting at the
        // last ones would give "a.b" and "2".
        QTest::newRow("first dot and first equals")
            << " a.b.c=1=2" << "B.C" << "a" << "b.c" << QStringList{" ", "1=2", "", ""};
        QTest::newRow("no dot, with values") << "Start=Stop" << "SET" << "Start" << "Set" << QStringList{" ", "Stop", "", ""};
        // The short form c is exchanged for the full name CODE, while a sub-command written out,
        // like Set, arrives in the case it was typed in.
        QTest::newRow("short form") << " Start.c=!BELL" << "CODE" << "Start" << "CODE" << QStringList{" ", "!BELL", "", ""};
        // The blanks must be off before the short form is looked up, or " v " would not be found
        // as VISIBLE.
        QTest::newRow("blanks around head and sub") << "  Lamp . v =0" << "VISIBLE" << "Lamp" << "VISIBLE"
                                                   << QStringList{" ", "0", "", ""};
    }
    // Runs one instruction against a capturing handler and compares what the handler saw. A
    // sub-command without a handler is judged by its report and by the shared field list.
    void split()
    {
        QFETCH(QString, data);
        QFETCH(QString, row);
        QFETCH(QString, head);
        QFETCH(QString, sub);
        QFETCH(QStringList, fields);
        ObjectFixture t;
        Seen seen;
        // A row of the tests' own stands for a sub-command name the table lacks.
        if (row == u"B.C"_qs) {
            bool reported = false;
            t.objects().PlotObj(data, u"!"_qs);
            // The sub-command was typed "b.c"; the report gives it in capitals.
            reported = t.status().endsWith(u" Plot Object type a or function B.C not defined"_qs);
            QVERIFY(reported);
            // The fields are split even though the sub-command is then not found, so the shared
            // list can stand in for the handler's copy.
            QCOMPARE(t.app().fields().ParsedFields.mid(0, 4), fields);
            QCOMPARE(t.table().ObjCurName.toString(), head);
            return;
        }
        captureSubCommand(t.objects(), row, seen);
        t.objects().PlotObj(data, u"!"_qs);
        QCOMPARE(seen.calls, 1);
        QCOMPARE(seen.head, head);
        QCOMPARE(seen.sub, sub);
        QCOMPARE(seen.subUpper, sub.toUpper());
        QCOMPARE(seen.fields, fields);
        QCOMPARE(t.table().ObjCurName.toString(), head);
        // The list stays at 73 entries or more however short the line is, so a field with a high
        // number can be read without running past the end.
        QCOMPARE(t.app().fields().ParsedFields.size() >= 73, true);
    }

    // A head that is a registered kind's keyword creates an object, and what follows the dot is
    // then the new object's name and not a sub-command.
    void creationGoesToTheKindFactory()
    {
        ObjectFixture t;
        PlainKind::registerAs(t.objects(), u"OBUTTON"_qs);
        t.line(u"!POBJ oButton"_qs);
        t.line(u"!POBJ OBUTTON.Go=1,2,3,4"_qs);
        QCOMPARE(t.table().ObjCount, 2);
        // Without a dot the default sub-command "Set" takes the place of the name, so the first
        // object is called "Set".
        QCOMPARE(t.table().record(1).name, u"Set"_qs);
        QCOMPARE(t.table().record(2).name, u"Go"_qs);
        QCOMPARE(t.table().record(2).kind, u"POBJ:OBUTTON"_qs);
        QVERIFY(t.table().record(2).widget());
        // As a child of the area, the widget is drawn in it and deleted with it.
        QCOMPARE(t.table().record(2).widget()->parentWidget(), t.app().objectHost().PicBack());
        QCOMPARE(t.table().ObjCurrent, 2);
        QCOMPARE(t.table().ObjCountCopy, 2);
        // This holds the head of the last instruction as it was typed, not the name "Go" of the
        // object it made.
        QCOMPARE(t.table().ObjCurName.toString(), u"OBUTTON"_qs);

        // A kind whose creation fails gets the object error report.
        FailingKind::registerAs(t.objects(), u"OPLOT"_qs);
        t.line(u"!POBJ oPlot.M1=1,2"_qs);
        // The count is still 2: a creation that fails must leave no record behind.
        QCOMPARE(t.table().ObjCount, 2);
        QVERIFY2(t.status().endsWith(u" Object Error:  oPlot.M1=1,2"_qs), qPrintable(t.status()));
        QVERIFY(t->state().ErrContext.isEmpty());
    }

    // `report` is compared with the end of the status text, as other text may stand before it. The
    // head is reported as typed and the sub-command in capitals.
    void notDefinedReports_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("report");
        QTest::newRow("instruction") << "!POBJ Lamp.XYZ=1" << " Plot Object type Lamp or function XYZ not defined";
        QTest::newRow("drawing line") << "~POBJ Lamp.XYZ=1" << " Plot Object type Lamp or function XYZ not defined";
        QTest::newRow("sub-command in capitals") << "!POBJ Lamp.xyz" << " Plot Object type Lamp or function XYZ not defined";
        // The & is exchanged for the macro pointer, which is set to " 3 " below; its blanks are
        // dropped, so ADD& is reported as ADD3.
        QTest::newRow("pointer in the sub-command") << "!POBJ X.ADD&" << " Plot Object type X or function ADD3 not defined";
        // v stands for VISIBLE, a sub-command the table has, so the complaint is about the object
        // alone.
        QTest::newRow("short form of a reporting row") << "!POBJ Lamp.v=0" << " Plot Object Lamp not defined";
    }
    void notDefinedReports()
    {
        QFETCH(QString, line);
        QFETCH(QString, report);
        ObjectFixture t;
        t.check(u"mnuPlotData"_qs);
        t->macro().vars().MacPointer = u" 3 "_qs;
        t.line(line);
        QVERIFY2(t.status().endsWith(report), qPrintable(t.status()));
        // The same report has to reach the log window, as its last line.
        QVERIFY2(!t.logLines().isEmpty() && t.logLines().last().endsWith(report), qPrintable(t.logLines().join(u'|')));
        QVERIFY(t->state().ErrContext.isEmpty());
        // The program goes on.
        t.line(u"!POBJ Lamp.XYZ=2"_qs);
        QVERIFY(t.status().endsWith(u"function XYZ not defined"_qs));
    }

    // The pointer is 3, yet "L&" and "x&" arrive with their & unchanged: the exchange leaves the
    // head and the values alone.
    void pointerOnlyInTheSubCommand()
    {
        ObjectFixture t;
        Seen seen;
        captureSubCommand(t.objects(), u"ADD"_qs, seen);
        t->macro().vars().MacPointer = u"3"_qs;
        t.objects().PlotObj(u"L&.ADD=x&"_qs, u"!"_qs);
        QCOMPARE(seen.calls, 1);
        QCOMPARE(seen.head, u"L&"_qs);
        QCOMPARE(seen.values, u"x&"_qs);
    }

    // The same head part read again follows the pointer as it is at each instruction.
    void pointerReadAtEveryInstruction()
    {
        ObjectFixture t;
        Seen seen;
        captureSubCommand(t.objects(), u"ADD"_qs, seen);
        t->macro().vars().MacPointer = u"D"_qs;
        // With the pointer at D, AD& reads ADD and finds the captured row.
        t.objects().PlotObj(u"L.AD&=1"_qs, u"!"_qs);
        QCOMPARE(seen.calls, 1);
        t->macro().vars().MacPointer = u"X"_qs;
        // The same text now reads ADX, which nobody registered. A result remembered from the first
        // reading would run the handler again and make the count 2.
        t.objects().PlotObj(u"L.AD&=1"_qs, u"!"_qs);
        QCOMPARE(seen.calls, 1);
        QVERIFY2(t.status().endsWith(u"function ADX not defined"_qs), qPrintable(t.status()));
        t->macro().vars().MacPointer = u"D"_qs;
        t.objects().PlotObj(u"L.AD&=1"_qs, u"!"_qs);
        QCOMPARE(seen.calls, 2);
    }

    // RUN and SET get handlers that walk the matches in the same way, so the difference in
    // reporting comes from the row's name and not from the handler.
    void notDefinedOfRowsThatReport()
    {
        ObjectFixture t;
        QWidget w;
        addRecord(t.app(), u"Lamp"_qs, u"POBJ:OBUTTON"_qs, {}, {}, &w);
        int visited = 0;
        t.objects().registerSubCommand(u"RUN"_qs, [&](ObjectCall& call) {
            call.forEachMatch([&](int) { ++visited; });
        });
        t.objects().PlotObj(u"la*.RUN"_qs, u"!"_qs);
        QCOMPARE(visited, 1);
        QVERIFY(!t.status().contains(u"not defined"_qs));
        t.objects().PlotObj(u"Pump.RUN"_qs, u"!"_qs);
        QVERIFY(t.status().endsWith(u" Plot Object Pump not defined"_qs));
        // A row without the report stays silent on a head that names nothing.
        t.objects().registerSubCommand(u"SET"_qs, [&](ObjectCall& call) { call.forEachMatch([](int) {}); });
        // The report on Pump.RUN still stands in the status text and would spoil the check for
        // silence.
        t->mainWindow().setStatusText(QString());
        t.objects().PlotObj(u"Pump=1"_qs, u"!"_qs);
        QVERIFY(t.status().isEmpty());
    }

    void wholeLineClear_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("clears");
        QTest::newRow("lower case") << "clear" << true;
        QTest::newRow("blanks around") << " Clear " << true;
        QTest::newRow("capitals") << "CLEAR" << true;
        // With a further word it is no whole-line command but an ordinary instruction, whose head
        // "CLEAR x" names no object.
        QTest::newRow("more words") << "CLEAR x" << false;
    }
    // Gives each piece of state a value unlike its cleared one, runs the line once and then looks
    // at each piece. State that Clear newly has to reset belongs in both halves.
    void wholeLineClear()
    {
        QFETCH(QString, text);
        QFETCH(bool, clears);
        ObjectFixture t;
        Objects& o = t.objects();
        int names = 0;
        // Counts how often the editor reads its names again: one Clear must do it once, not once
        // for each of the three objects.
        t->mainObjectHost().editor.load_names = [&] { ++names; };
        for (const char* n : {"A", "B", "C"}) {
            // Made with new and given a parent, because Clear deletes the widgets of the objects
            // it removes.
            auto* w = new QWidget(static_cast<QWidget*>(t->objectHost().PicBack()));
            const int i = addRecord(t.app(), QLatin1String(n), u"POBJ:OBUTTON"_qs, 5, u"code"_qs, w);
            t.table().record(i).updateCode = u"1"_qs;
        }
        // A QPointer turns null when its widget is destroyed, so the deletion can be checked
        // without touching a dead object.
        QPointer<QWidget> first = t.table().record(1).widget();
        for (TimerObject& tm : o.PTimer) {
            tm.timer.start(1000);
            tm.tag = u"!BELL"_qs;
        }
        o.oBackCode = o.oAnalogCode = o.oMessageCode = o.oResetCode = u"x"_qs;
        o.backImage = u"c:\\pic.bmp"_qs;
        o.AddinCount = 4;
        t->state().PlotPctWidth = 50;
        t->state().PlotPctHeight = 60;
        // A whole-line Clear ends before the head is stored, so this name must survive.
        t.table().ObjCurName = u"Before"_qs;
        QImage pic(4, 4, QImage::Format_RGB32);
        pic.fill(Qt::red);
        t->objectHost().picPic()->setPicture(pic);

        o.PlotObj(text, u"!"_qs);
        if (!clears) {
            QCOMPARE(t.table().ObjCount, 3);
            QCOMPARE(t.table().ObjCurName.toString(), u"CLEAR x"_qs);
            return;
        }
        QCOMPARE(t.table().ObjCount, 0);
        QCOMPARE(t.table().ObjCountCopy, 0);
        for (int i = 1; i <= 3; ++i) {
            const PlotObjRec& r = t.table().record(i);
            QVERIFY(r.name.isEmpty() && r.kind.isEmpty() && r.code.isEmpty() && r.updateCode.isEmpty());
            QVERIFY(variantText(r.value).isEmpty());
        }
        // A widget released with deleteLater() lives until its event is handled. No event loop
        // runs here, so those events are sent by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(first.isNull());
        for (TimerObject& tm : o.PTimer) {
            QVERIFY(!tm.timer.isActive());
            // Stopping a QTimer leaves its interval as it was, so 0 shows that the interval was
            // reset as well.
            QCOMPARE(tm.timer.interval(), 0);
            QVERIFY(tm.tag.isEmpty());
        }
        QVERIFY(o.oBackCode.isEmpty() && o.oAnalogCode.isEmpty() && o.oMessageCode.isEmpty() && o.oResetCode.isEmpty());
        QVERIFY(o.backImage.isEmpty());
        QCOMPARE(o.AddinCount, 0);
        QVERIFY(t->objectHost().picPic()->picture().isNull());
        QCOMPARE(t->state().PlotPctWidth, 100.0);
        QCOMPARE(t->state().PlotPctHeight, 100.0);
        QCOMPARE(names, 1);
        QCOMPARE(t.table().ObjCurName.toString(), u"Before"_qs);
        QCOMPARE(t->objectHost().PicBack()->backColor(), t->objectHost().buttonFace());
    }

    // Clear must not return early because there are no objects: the background's state is separate
    // from the table's.
    void clearOnAnEmptyTableStillClearsTheBackground()
    {
        ObjectFixture t;
        t.objects().backImage = u"c:\\old.bmp"_qs;
        t.objects().AddinCount = 2;
        t.line(u"!POBJ Clear"_qs);
        QVERIFY(t.objects().backImage.isEmpty());
        QCOMPARE(t.objects().AddinCount, 0);
    }

    void clearGoesOnPastAFailingStep()
    {
        ObjectFixture t;
        // Counted beforehand, so that lines already in the error log do not matter.
        const int before = t.errorLogLines(u"frmmain.PlotObj  "_qs);
        // Makes one step of Clear throw. The objects and the reset code must still go, with one
        // error-log line and no error in the status text.
        t->mainObjectHost().editor.load_names = [] { throw RunError(RunError::ObjectNotSet); };
        auto* w = new QWidget(static_cast<QWidget*>(t->objectHost().PicBack()));
        addRecord(t.app(), u"A"_qs, u"POBJ:OBUTTON"_qs, 1, {}, w);
        t.objects().oResetCode = u"x"_qs;
        t.objects().PlotObj(u"CLEAR"_qs);
        QCOMPARE(t.errorLogLines(u"frmmain.PlotObj  "_qs), before + 1);
        QCOMPARE(t.table().ObjCount, 0);
        QVERIFY(t.objects().oResetCode.isEmpty());
        QVERIFY(!t.status().contains(u"Error"_qs));
    }

    // dragMode 0 is a locked object and 1 one that may be dragged. The flag objLock decides the
    // mode of objects made later, and LOCK and UNLOCK also change those already there.
    void lockAndUnlock()
    {
        ObjectFixture t;
        PlainKind::registerAs(t.objects(), u"OBUTTON"_qs);
        Seen seen;
        captureSubCommand(t.objects(), u"SET"_qs, seen);
        // On an empty table the flag stays as it was: objects created next are still locked.
        t.objects().PlotObj(u"UNLOCK"_qs);
        // With no objects, UNLOCK is not taken as a command: it runs on as a head with the
        // sub-command Set, which the capture sees.
        QVERIFY(t.table().objLock);
        QCOMPARE(seen.calls, 1);
        QCOMPARE(seen.head, u"UNLOCK"_qs);
        QCOMPARE(t.table().ObjCurName.toString(), u"UNLOCK"_qs);
        t.objects().PlotObj(u"oButton.A"_qs);
        QCOMPARE(t.table().record(1).control->dragMode(), 0);
        t.objects().PlotObj(u"Unlock"_qs);
        QVERIFY(!t.table().objLock);
        t.objects().PlotObj(u"oButton.B"_qs);
        // A was made locked and B after the unlocking; both must end up with mode 1.
        for (int i = 1; i <= 2; ++i)
            QCOMPARE(t.table().record(i).control->dragMode(), 1);
        t.objects().PlotObj(u" lock "_qs);
        QVERIFY(t.table().objLock);
        for (int i = 1; i <= 2; ++i)
            QCOMPARE(t.table().record(i).control->dragMode(), 0);
        t.objects().PlotObj(u"Unlock"_qs);
        for (int i = 1; i <= 2; ++i)
            QCOMPARE(t.table().record(i).control->dragMode(), 1);
    }

    // Update turns each object's update code into a nested instruction "name.Set=code", in table
    // order. E has no code and is passed over.
    void wholeLineUpdate()
    {
        ObjectFixture t;
        QWidget n, e, m;
        addRecord(t.app(), u"N"_qs, u"POBJ:OBUTTON"_qs, {}, {}, &n);
        addRecord(t.app(), u"E"_qs, u"POBJ:OBUTTON"_qs, {}, {}, &e);
        addRecord(t.app(), u"M"_qs, u"POBJ:OBUTTON"_qs, {}, {}, &m);
        // (ER) is taken out of the code, giving "1+2"; in the other code (me) becomes the object's
        // name, giving "Mx".
        t.table().record(1).updateCode = u"1(ER)+2"_qs;
        t.table().record(3).updateCode = u"(me)x"_qs;
        QStringList nested;
        t.objects().registerSubCommand(u"SET"_qs, [&](ObjectCall& call) { nested << call.data; });
        t.objects().PlotObj(u"update"_qs);
        // After the nested instructions the line itself goes on as an ordinary one with the head
        // "update", which is the third entry and the name left in ObjCurName.
        QCOMPARE(nested, (QStringList{u"N.Set=1+2"_qs, u"M.Set=Mx"_qs, u"update"_qs}));
        QCOMPARE(t.table().ObjCurName.toString(), u"update"_qs);
    }

    void echoWhileTheBoxIsTicked()
    {
        ObjectFixture t;
        t->macro().vars().MacVars[1] = u"7"_qs;
        t->logWindow().chkPOBJ->setChecked(true);
        t.objects().PlotObj(u" Lamp.XYZ=%m1"_qs);
        // The trace shows the line after %m1 was exchanged for 7. Two blanks, since the text
        // brings its own leading one.
        QVERIFY(t.logLines().contains(u"!POBJ  Lamp.XYZ=7"_qs));
        t->logWindow().chkPOBJ->setChecked(false);
        // Without this the first trace would still be in the log and fail the check below.
        t->logWindow().clearLog();
        t.objects().PlotObj(u" Lamp.XYZ=%m1"_qs);
        for (const QString& l : t.logLines())
            QVERIFY(!l.startsWith(u"!POBJ"_qs));
    }

    void variableDump()
    {
        ObjectFixture t;
        addRecord(t.app(), u"Go"_qs, u"POBJ:OBUTTON"_qs, u"Stop"_qs);
        t->logWindow().dumpVariables();
        // An object is dumped as its kind, its name and its value.
        QVERIFY(t.logLines().contains(u"POBJ:OBUTTON.Go = Stop"_qs));
    }

    void layoutAndMacroValueReadTheTable()
    {
        ObjectFixture t;
        auto* w = new QWidget(static_cast<QWidget*>(t->objectHost().PicBack()));
        const int i = addRecord(t.app(), u"B1"_qs, u"POBJ:OBUTTON"_qs, {}, {}, w);
        PlotObjRec& r = t.table().record(i);
        r.leftPct = 10;
        r.topPct = 20;
        r.widthPct = 30;
        r.heightPct = 40;
        r.fontSize = 8;
        // The layout gets its positions from the records, so the percentages set by hand above
        // must come out again.
        const std::vector<LayoutObject> objs = t.objects().layoutObjects();
        QCOMPARE(objs.size(), size_t(1));
        QCOMPARE(objs[0].control, w);
        QCOMPARE(objs[0].leftPct, 10.0);
        QCOMPARE(objs[0].heightPct, 40.0);
        // XYZ is no sub-command, yet the head "Pump" is stored and the macro side can read it.
        t.queue(u"!POBJ Pump.XYZ\r\n"_qs);
        t.drain();
        QCOMPARE(t->macro().values().hooks.objCurName(), u"Pump"_qs);
    }
};

// Supplies a main() with a QApplication, which the widgets need. The .moc include after it is
// required because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestPlotObj)
#include "tst_plotobj.moc"
