/*
 * Queues flow instructions as text and checks which lines ran, in what order and, for the delays,
 * how long they took. Lines with unknown keywords such as ZZZA serve as markers whose list shows
 * what was reached, and beeps do the same for single conditions. An instruction that repeats or
 * chooses a line puts it in front of the text still waiting, which the order of the markers
 * reveals. Tests use drain() where all the queued lines should have had their turn and runPass()
 * where the state after one pass matters.
 */
#include "LineFixture.h"
#include "PlotFixture.h"
#include "app/MainWindow.h"
#include "interpreter/Interpreter.h"
#include "link/FieldSplit.h"
#include "link/ReceivePump.h"
#include "macro/MacroEngine.h"
#include "platform/Sound.h"
#include "ui/Dialogs.h"
#include "ui/LogWindow.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

using namespace tw;

namespace {
// Gathers the evidence the tests read. ran() lists an unknown keyword by its four characters, so
// !ZZZA 1,2 appears as ZZZA, and var() sets the macro variable that a line reads as %m0 or %m1.
struct Fixture : tw::test::LineFixture {
    QStringList ran() const { return unknownKeywordsRun(); }
    // Instruction lines as the dispatcher logs them ("Cntl"), without their CR.
    QStringList instructionLines() const
    {
        // Other entries share the log, so only lines with a leading exclamation mark are picked.
        // Tests that call this turn ChkControl on before running their lines.
        QStringList out;
        for (const QString& l : logLines())
            if (l.startsWith(u'!'))
                out << l.chopped(1);
        return out;
    }
    int beeps() { return app().sound().beeps(); }
    void var(int i, const QString& v) { app().macro().vars().MacVars[size_t(i)] = v; }
};
}  // namespace

class TstFlowInstructions : public QObject {
    Q_OBJECT
private slots:
    void forp_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QStringList>("ran");
        QTest::newRow("counts up, in front of waiting lines")
            << "!FORP 1,3,!ZZZ&\r!ZZZB\r" << QStringList{"ZZZ1", "ZZZ2", "ZZZ3", "ZZZB"};
        QTest::newRow("counts down") << "!FORP 3,1,!ZZZ&\r" << QStringList{"ZZZ3", "ZZZ2", "ZZZ1"};
        QTest::newRow("one value") << "!FORP 2,2,!ZZZ&\r" << QStringList{"ZZZ2"};
        // forp() sets %m1 to 0 and (2) yields 2, so the counter takes 0, 1 and 2.
        QTest::newRow("bounds expanded") << "!FORP %m1,(2),!ZZZ&\r" << QStringList{"ZZZ0", "ZZZ1", "ZZZ2"};
        QTest::newRow("two lines, each its own")
            << "!FORP 1,2,!ZZA&\r!FORP 1,2,!ZZB&\r" << QStringList{"ZZA1", "ZZA2", "ZZB1", "ZZB2"};
        // For -1 the made line is !ZZZ-1, whose four-character keyword is ZZZ-.
        QTest::newRow("negative values") << "!FORP -1,0,!ZZZ&\r" << QStringList{"ZZZ-", "ZZZ0"};
    }
    void forp()
    {
        QFETCH(QString, input);
        QFETCH(QStringList, ran);
        Fixture t;
        t.var(1, u"0"_qs);
        t.queue(input);
        t.drain();
        QCOMPARE(t.ran(), ran);
    }

    // The instruction ends at its next comma; the counter text replaces every "&".
    void forpInstructionText()
    {
        Fixture t;
        t->logWindow().ChkControl->setChecked(true);
        t.queue(u"!FORP 1,2,!ZZZA &-&,9\r"_qs);
        t.drain();
        // For counter 1, !ZZZA &-& becomes !ZZZA 1-1. The ,9 stands behind the comma that ends the
        // instruction and reaches neither made line.
        QCOMPARE(t.instructionLines(), (QStringList{u"!FORP 1,2,!ZZZA &-&,9"_qs, u"!ZZZA 1-1"_qs, u"!ZZZA 2-2"_qs}));
    }

    void forpBoundsNotNumbers()
    {
        Fixture t;
        t.queue(u"!FORP a,3,!ZZZ&\r!ZZZB\r"_qs);
        t.drain();
        QCOMPARE(t.ran(), QStringList{u"ZZZB"_qs});
        QCOMPARE(t.logLines().size(), 2);  // the report, then ZZZB
    }

    // Bounds the counter cannot reach one by one fail at once with the program's report; the
    // pass goes on with the next line.
    void forpBoundsTooLarge_data()
    {
        QTest::addColumn<QString>("bounds");
        QTest::addColumn<QString>("report");
        const QString overflow = u"Overflow"_qs;
        QTest::newRow("largest double") << "1,1e308" << overflow;
        QTest::newRow("counting down from it") << "-1e308,1" << overflow;
        // A Long ends at 2147483647, so this is the first whole number beyond it.
        QTest::newRow("beyond a Long") << "1,2147483648" << overflow;
        // A bound beyond a double's range is no number: the fault of a bound that is not one.
        QTest::newRow("beyond a double") << "1,1e999" << u"Type mismatch"_qs;
        // Within the Long range, but lines that could never fit the string space: refused at
        // once, not after building a quarter of a gigabyte of text.
        const QString space = u"Out of string space"_qs;
        QTest::newRow("lines beyond the string space") << "1,1300000000" << space;
        // Each bound fits a Long, but they lie 4294967294 apart, so the number of lines does not
        // fit a signed 32-bit integer.
        QTest::newRow("counting down the whole range") << "2147483647,-2147483647" << space;
        // A line made from !ZZZ& has at least six characters with its carriage return. 22369622
        // such lines come to 134217732 characters, four more than 2 to the power 27; one line
        // fewer would stay below it.
        QTest::newRow("just past the string space") << "1,22369622" << space;
    }
    void forpBoundsTooLarge()
    {
        QFETCH(QString, bounds);
        QFETCH(QString, report);
        Fixture t;
        // The time limit is part of the check: building the lines or counting through them before
        // giving up could still end in the right report, but too late.
        QElapsedTimer clock;
        clock.start();
        t.queue(u"!FORP "_qs + bounds + u",!ZZZ&\r!ZZZB\r"_qs);
        t.drain();
        QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed()) + u" ms"_qs));
        QCOMPARE(t.ran(), QStringList{u"ZZZB"_qs});
        QVERIFY(t.logLines().first().contains(report));
    }

    void ifth_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("holds");
        QTest::newRow("number above") << "11" << "%m0,>,10" << true;
        QTest::newRow("number not above") << "10" << "%m0,>,10" << false;
        // As texts, 2 sorts after 10 and the condition would fail; it holds because both sides are
        // numbers.
        QTest::newRow("numbers, not texts") << "2" << "%m0,<,10" << true;
        QTest::newRow("numbers equal in another form") << "1.0" << "%m0,=,1" << true;
        QTest::newRow("==") << "" << "5,==,5" << true;
        QTest::newRow(">=") << "" << "5,>=,5" << true;
        QTest::newRow("<=") << "" << "6,<=,5" << false;
        QTest::newRow("!") << "" << "5,!,6" << true;
        QTest::newRow("<>") << "" << "5,<>,5" << false;
        QTest::newRow("texts differ in case") << "" << "Abc,=,abc" << false;
        QTest::newRow("~ ignores case") << "" << "Abc,~,abc" << true;
        QTest::newRow("@ contains") << "" << "abc,@,b" << true;
        QTest::newRow("@ not contained") << "" << "abc,@,x" << false;
        QTest::newRow("texts by character code") << "" << "abc,<,abd" << true;
        QTest::newRow("texts trimmed") << "" << " abc ,=, abc" << true;
        // Between two numbers ~ and @ do not hold, not even for 5 and 5, or for 15, which contains
        // the character 5.
        QTest::newRow("~ with numbers never holds") << "" << "5,~,5" << false;
        QTest::newRow("@ with numbers never holds") << "" << "15,@,5" << false;
        // An unknown operator makes the condition false and is no fault, so ifth() can expect an
        // empty log for this row too.
        QTest::newRow("unknown operator") << "" << "5,=>,5" << false;
        QTest::newRow("bracketed value") << "" << "(ABC),=,ABC" << true;
    }
    void ifth()
    {
        QFETCH(QString, value);
        QFETCH(QString, condition);
        QFETCH(bool, holds);
        Fixture t;
        t.var(0, value);
        t.queue(u"!IFTH "_qs + condition + u",!BELL\r"_qs);
        t.drain();
        QCOMPARE(t.beeps(), holds ? 1 : 0);
        QCOMPARE(t.logLines(), QStringList{});  // nothing reported, an unknown operator included
    }

    // A time token that TConvert converted is compared by its number, against another time or
    // a plain number, never as a text: a channel's minimum at 4 s and maximum at 14 s (seconds of
    // one and two digits), live and in history mode (its times carry hundredths).
    void ifthTimeTokens_data()
    {
        QTest::addColumn<bool>("history");
        QTest::addColumn<QString>("condition");
        QTest::addColumn<bool>("holds");
        for (const bool history : {false, true}) {
            auto row = [history](const char* condition, bool holds) {
                QTest::addRow("%s%s", history ? "history, " : "", condition) << history << QString::fromUtf8(condition)
                                                                              << holds;
            };
            // With 4 and 14 seconds a comparison as texts would give the opposite answer, since
            // the text 14 sorts before the text 4.
            row("(AINTIMEMIN0),<,(AINTIMEMAX0)", true);
            row("(AINTIMEMAX0),<,(AINTIMEMIN0)", false);
            row("(AINTIMEMAX0),>,(AINTIMEMIN0)", true);
            row("(AINTIMEMIN0),>,(AINTIMEMAX0)", false);
            row("(AINTIMEMAX0),=,(AINTIMEMAX0)", true);
            row("(AINTIMEMIN0),=,(AINTIMEMAX0)", false);
            row("(AINTIMEMAX0),<=,(AINTIMEMIN0)", false);
            row("(AINTIMEMAX0),<>,(AINTIMEMIN0)", true);
            row("(AINTIMEMAX0),<,9", false);
            row("(AINTIMEMAX0),>,9", true);
            row("(AINTIMEMIN0),<,9", true);
            row("9,<,(AINTIMEMAX0)", true);
            row("9,>,(AINTIMEMAX0)", false);
            row("30,>,(AINTIMEMAX0)", true);
            // A live time compares as whole seconds and a history time with its fraction, so the
            // same maximum is 14 in one mode and 14.5 in the other.
            row(history ? "(AINTIMEMAX0),=,14.5" : "(AINTIMEMAX0),=,14", true);
            row(history ? "(AINTIMEMIN0),=,4.5" : "(AINTIMEMIN0),=,4", true);
            // A time mark is such a token too.
            row("L1,<,L2", true);
            row("L2,<,L1", false);
            row("L2,>,9", true);
            // Texts stay texts.
            row("(AINTIMEMAX0),=,abc", false);
        }
    }
    void ifthTimeTokens()
    {
        QFETCH(bool, history);
        QFETCH(QString, condition);
        QFETCH(bool, holds);
        tw::test::PlotFixture t;
        t.check(u"mnuErrT"_qs);
        if (history) {
            // HISS sets the start, and each HISD gives a step in seconds and a value. 5 arrives at
            // 4.5 s as the minimum, and 9 follows 10 s later, at 14.5 s, as the maximum; the check
            // below confirms that time before the condition is tried.
            t.feed(u"!HISS 12/05/26 10:00:00\r!HISD 4.5,5\r!HISD 10,9\r"_qs);
            QCOMPARE(t->plot().stats.ChanTimeMax[0], u"12/05/26 10:00:14.50"_qs);
        } else {
            // RSET at 10:00:00 fixes the zero point. The clock is moved before each value is fed,
            // so 5 gets 4 s and becomes the minimum, and 9 gets 14 s and becomes the maximum.
            t.setClock(QDateTime(QDate(2026, 12, 5), QTime(10, 0, 0)));
            t.feed(u"!RSET\r"_qs);
            t.setClock(QDateTime(QDate(2026, 12, 5), QTime(10, 0, 4)));
            t.feed(u"5\r"_qs);
            t.setClock(QDateTime(QDate(2026, 12, 5), QTime(10, 0, 14)));
            t.feed(u"9\r"_qs);
        }
        // L1 and L2 in the conditions read these marks, which repeat the 4 and 14 seconds of the
        // channel times.
        t->plot().live.TimeMarks[1] = 4;
        t->plot().live.TimeMarks[2] = 14;
        t.feed(u"!IFTH "_qs + condition + u",!BELL\r"_qs);
        QCOMPARE(t->sound().beeps(), holds ? 1 : 0);
        QCOMPARE(t.logLines(), QStringList{});
    }

    // The instruction is the text after the third comma, commas and all, and runs next.
    void ifthInstructionText()
    {
        Fixture t;
        t->logWindow().ChkControl->setChecked(true);
        t.queue(u"!IFTH 1,=,1,!ZZZA 1,2\r!ZZZB\r"_qs);
        t.drain();
        // FORP would cut this text at its next comma; here 1,2 survives. ZZZA also comes before
        // ZZZB, which was already waiting.
        QCOMPARE(t.instructionLines(),
                 (QStringList{u"!IFTH 1,=,1,!ZZZA 1,2"_qs, u"!ZZZA 1,2"_qs, u"!ZZZB"_qs}));
    }

    // An operand that is no date-time but looks like one is a fault: reported, nothing queued.
    void ifthBadTime()
    {
        Fixture t;
        t.queue(u"!IFTH ab:cd,=,1,!BELL\r"_qs);
        t.drain();
        QCOMPARE(t.beeps(), 0);
        QCOMPARE(t.logLines().size(), 1);
    }

    void ifthBraceMode()
    {
        Fixture t;
        t->state().bracecheck = true;
        t.check(u"mnuErrT"_qs, false);
        t.queue(u"!IFTH 1,=,1,!ZZZA\r"_qs);
        // One pass and not drain(), so that the made line is still in rawdatain to be read. With
        // bracecheck on it is wrapped in braces, and its carriage return stays outside them.
        t.runPass();
        QCOMPARE(t->rawdatain().text(), u"{!ZZZA}\r"_qs);
    }

    void ifxy_data()
    {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("yy");  // the pressed value on the analog axis
        QTest::addColumn<bool>("holds");
        // The box spans 10 to 20 in x and 50 to 100 in Y. The rows below show x = 20 and Y = 50
        // counted as inside but Y = 100 as outside, so the upper Y bound alone is exclusive.
        QTest::newRow("inside") << 15.0 << 75.0 << true;
        QTest::newRow("on the lower corner") << 10.0 << 50.0 << true;
        QTest::newRow("on the right edge") << 20.0 << 60.0 << true;
        QTest::newRow("on the upper Y edge") << 15.0 << 100.0 << false;
        QTest::newRow("left of the box") << 9.5 << 75.0 << false;
        QTest::newRow("right of the box") << 20.5 << 75.0 << false;
        QTest::newRow("below the box") << 15.0 << 49.0 << false;
    }
    void ifxy()
    {
        QFETCH(double, x);
        QFETCH(double, yy);
        QFETCH(bool, holds);
        Fixture t;
        t->logWindow().ChkControl->setChecked(true);
        // The press is kept in surface units: the analog axis runs downwards from 250.
        t->state().lastClickX = x;
        t->state().lastClickY = 250 - yy;
        t.queue(u"!IFXY 10,50,20,100,!ZZZA 1,2\r"_qs);
        t.drain();
        QCOMPARE(t.instructionLines().contains(u"!ZZZA 1,2"_qs), holds);
        QCOMPARE(t.ran(), holds ? QStringList{u"ZZZA"_qs} : QStringList{});
    }

    // The remaining lines wait for the watchdog, which finds the pump stopped with text waiting.
    void exitEndsThePass()
    {
        Fixture t;
        t.queue(u"!EXIT\r!ZZZA\r!ZZZB\r"_qs);
        t->pump().Timer4->stop();  // its tick is run below, not at a moment the machine's load picks
        t.runPass();
        QCOMPARE(t.ran(), QStringList{});
        // An idle Timer3 with text still waiting is the state the watchdog deals with. Its tick is
        // called by hand, and QTRY_COMPARE then serves events until both lines have run.
        QVERIFY(!t->pump().Timer3->isActive());
        t->pump().Timer4_Timer();
        QTRY_COMPARE(t.ran(), (QStringList{u"ZZZA"_qs, u"ZZZB"_qs}));
    }

    void dlayRunsEvents()
    {
        Fixture t;
        bool fired = false;
        // Due at 50 ms, well inside the 300 ms delay, so it must have fired by the time the pass
        // returns.
        QTimer::singleShot(50, [&] { fired = true; });
        t.queue(u"!DLAY 0.3\r"_qs);
        QElapsedTimer clock;
        clock.start();
        t.runPass();
        QVERIFY(clock.elapsed() >= 300);
        QVERIFY(fired);
    }

    void waitRunsNothing()
    {
        Fixture t;
        t.runPass();  // the pass's own event pumping is done before the timer starts
        bool fired = false;
        QTimer::singleShot(20, [&] { fired = true; });
        t.queue(u"!WAIT 0.3\r"_qs);
        QElapsedTimer clock;
        clock.start();
        // Called directly because a full pass pumps events itself and could fire the timer. Due at
        // 20 ms, the timer is still held back after 300 ms, and the last check shows that it was
        // pending all along.
        t->interpreter().ProcessData();
        QVERIFY(clock.elapsed() >= 300);
        QVERIFY(!fired);
        QTRY_VERIFY(fired);
    }

    void noWait_data()
    {
        QTest::addColumn<QString>("input");
        // Zero, a negative number and a text that is no number all mean no wait, and noWait()
        // expects no report for them.
        QTest::newRow("DLAY 0") << "!DLAY 0\r";
        QTest::newRow("DLAY negative") << "!DLAY -2\r";
        QTest::newRow("WAIT 0") << "!WAIT 0\r";
        QTest::newRow("WAIT text") << "!WAIT x\r";
    }
    void noWait()
    {
        QFETCH(QString, input);
        Fixture t;
        t.queue(input);
        QElapsedTimer clock;
        clock.start();
        t.runPass();
        QVERIFY(clock.elapsed() < 200);
        QVERIFY(t.logLines().isEmpty());
    }

    void ynrq_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("ran");
        QTest::newRow("yes") << true << QStringList{"ZZZA", "ZZZC"};
        QTest::newRow("no") << false << QStringList{"ZZZB", "ZZZC"};
    }
    void ynrq()
    {
        QFETCH(bool, yes);
        QFETCH(QStringList, ran);
        Fixture t;
        t.yesNoAnswer = yes;
        // The prompt is followed by the line for yes and the line for no; ZZZD, one parameter
        // more, runs in neither case. ZZZC was waiting and runs after the chosen line.
        t.queue(u"!YNRQ Go (ON)?,!ZZZA,!ZZZB,!ZZZD\r!ZZZC\r"_qs);
        t.drain();
        // The blank after the keyword stays at the head of the prompt, and (ON) is shown as ON.
        QCOMPARE(t.messageBoxes, QStringList{u" Go ON?"_qs});
        QCOMPARE(t->dialogs().request.RequestPrompt, u" Go ON?"_qs);
        QCOMPARE(t.ran(), ran);
    }

    void splt()
    {
        Fixture t;
        t.queue(u"!SPLT a,b,,c\r"_qs);
        t.runPass();
        QCOMPARE(t->lineState().SplitFields, (QStringList{u" a"_qs, u"b"_qs, u""_qs, u"c"_qs}));
        // With ; as the separator a comma is plain text, so y,z stays one field. Two fields in
        // place of the earlier four also show that each SPLT replaces the list.
        t->fields().ParseChar = u";"_qs;
        t.queue(u"!SPLT x;y,z\r"_qs);
        t.runPass();
        QCOMPARE(t->lineState().SplitFields, (QStringList{u" x"_qs, u"y,z"_qs}));
    }

    void switches_data()
    {
        QTest::addColumn<QString>("param");
        QTest::addColumn<bool>("on");
        QTest::newRow("ON") << " ON" << true;
        QTest::newRow("1") << " 1" << true;
        QTest::newRow("OFF") << " OFF" << false;
        QTest::newRow("0") << " 0" << false;
    }
    void switches()
    {
        QFETCH(QString, param);
        QFETCH(bool, on);
        Fixture t;
        // Both switches start opposite to the wanted state, so an instruction that did nothing
        // would fail the row.
        t.check(u"mnuErrT"_qs, !on);
        t->interpreter().messagesOff = !on;
        t.queue(u"!ERRT"_qs + param + u"\r!MOFF"_qs + param + u"\r"_qs);
        t.drain();
        QCOMPARE(t->mainWindow().isChecked(u"mnuErrT"_qs), on);
        QCOMPARE(t->interpreter().messagesOff, on);
    }

    void bell()
    {
        Fixture t;
        // The second line shows that the keyword is also taken in lower case.
        t.queue(u"!BELL\r!bell\r"_qs);
        t.drain();
        QCOMPARE(t.beeps(), 2);
    }
};

// The application object made here is also what the timer and delay tests need, since Qt timers
// fire only while events are served.
QTEST_MAIN(TstFlowInstructions)
#include "tst_flowinstructions.moc"
