/*
 * Pins what the "!MATH" evaluator and the bracket arithmetic built on it give back and leave
 * behind: variables, the shared field array, the error context, log entries and the kind of
 * failure. A test builds a fresh application or plot fixture, presets variables, then calls the
 * evaluator directly or feeds whole lines through the program. Where a direct call may fail, it
 * goes through a trap that turns the thrown error into a number, compared like any other result.
 * The date tests also move a settable clock and switch the default locale, which belongs to the
 * whole process and so has to be put back.
 */
#include "PlotFixture.h"
#include "TestApp.h"
#include "link/FieldSplit.h"
#include "core/ErrorLog.h"
#include "app/MainWindow.h"
#include "core/RunError.h"
#include "macro/Expansion.h"
#include "macro/MacMath.h"
#include "macro/MacroEngine.h"
#include "core/ProgramState.h"
#include "core/TextNum.h"
#include "platform/Sound.h"
#include "ui/LogWindow.h"
#include "ui/MessagesWindow.h"
#include "ui/Toolbar.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLocale>
#include <QtTest>
#include <clocale>

using namespace tw;
using tw::test::TestApp;

namespace {

// Shares the failure column with the RunError kinds cast to int, so that success and failure are
// compared as one number.
constexpr int kOk = -1;

// Presets written "index=value".
void preset(App& app, const QStringList& vars)
{
    for (const QString& p : vars) {
        // The split is at the first equals sign, so a value may hold further ones: "2=1,5" puts
        // "1,5" into variable 2. An entry needs its equals sign; without one the whole text would
        // be taken for both the index and the value.
        const qsizetype eq = p.indexOf(u'=');
        app.macro().vars().MacVars[p.left(eq).toInt()] = p.mid(eq + 1);
    }
}

// Tells reports from trace entries by their first character: a report is logged as ">14:07:09 Math
// instruction invalid-- ...", while a trace entry starts with the "!MATH" line itself and is not
// counted.
int reportCount(App& app)
{
    int n = 0;
    for (int i = 0; i < app.logWindow().logCount(); ++i)
        if (app.logWindow().logEntry(i).startsWith(u'>'))
            ++n;
    return n;
}

// Runs one evaluator call; returns the failure kind or kOk.
template <class F>
int runTrapped(F&& f)
{
    // Other exception types are not caught here and reach the test framework, so an unexpected
    // kind of throw cannot pass for a RunError.
    try {
        f();
        return kOk;
    } catch (const RunError& e) {
        return int(e.kind());
    }
}

// A report carries the time of day, so its whole text can be compared only while the clock stands
// still; here it reads 14:07:09.
void fixClock(App& app)
{
    app.clock().setSource([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); });
}

}  // namespace

// Qt Test runs the private slots as tests and calls the slot of the same name ending in "_data"
// first to get the rows. As each test makes its own application, no variable or log entry carries
// over from one row to the next.
class TstMacMath : public QObject {
    Q_OBJECT
private slots:
    // A line as typed (CR appended), the variables before, the variable checked afterwards,
    // its value, the number of "Math instruction invalid--" reports and the failure.
    void lines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("reports");
        QTest::addColumn<int>("failure");

        const QStringList none;
        // Rows that expect no result start from this value: finding "keep" afterwards proves that
        // the target was not written, which an empty variable could not show.
        const QStringList keep1 = {QStringLiteral("1=keep")};
        // Blank form
        QTest::newRow("blanks around =") << "!MATH %m1 = 5" << none << 1 << "5" << 0 << kOk;
        QTest::newRow("packed") << "!MATH %m1=5" << none << 1 << "5" << 0 << kOk;
        QTest::newRow("lower-case keyword") << "!math %m1 = 5" << none << 1 << "5" << 0 << kOk;
        QTest::newRow("leading blanks") << "   !MATH %m1 = 5" << none << 1 << "5" << 0 << kOk;
        // Steps run from left to right, each on the result before it: 2 + 3 is 5, then 5 * 4 is
        // 20. The usual precedence would give 14.
        QTest::newRow("no precedence") << "!MATH %m1 = 2 + 3 * 4" << none << 1 << "20" << 0 << kOk;
        QTest::newRow("increment") << "!MATH %m1 = %m1 + 1" << QStringList{"1=5"} << 1 << "6" << 0 << kOk;
        QTest::newRow("word") << "!MATH %m1 = hello" << none << 1 << "hello" << 0 << kOk;
        // An ampersand as the operand stands for the number of the target variable, here 5.
        QTest::newRow("own index") << "!MATH %m5 = &" << none << 5 << "5" << 0 << kOk;
        QTest::newRow("two blanks are one") << "!MATH %m1 = 2  + 3" << none << 1 << "5" << 0 << kOk;
        // Two blanks in a row count as one separator, but a third leaves an empty field. The chain
        // then takes two steps with no valid operator, each of them reported, and the target keeps
        // its value.
        QTest::newRow("three blanks") << "!MATH %m1 = 2   + 3" << keep1 << 1 << "keep" << 2 << kOk;
        // The same faulty line with variable 100 as the target is not reported. The bracket
        // arithmetic uses that variable for its results, so an unknown operator inside brackets
        // stays silent too.
        QTest::newRow("three blanks into 100") << "!MATH %m100 = 2   + 3" << QStringList{"100=keep"} << 100
                                               << "keep" << 0 << kOk;
        // The blank before the line end makes an empty operator field after the 5, so this is an
        // invalid instruction and not a plain assignment.
        QTest::newRow("blank before CR") << "!MATH %m1 = 5 " << keep1 << 1 << "keep" << 1 << kOk;
        QTest::newRow("decimal comma made a point") << "!MATH %m1 = %m2" << QStringList{"2=1,5"} << 1 << "1.5"
                                                    << 0 << kOk;
        // The operator field is looked up in the variables as an operand is, and its case does not
        // matter: "mod" gives 7 MOD 2, which is 1.
        QTest::newRow("operator from a variable") << "!MATH %m1 = 7 %m2 2" << QStringList{"2=mod"} << 1 << "1"
                                                  << 0 << kOk;
        // With a target other than 100 the + 5 after LEN does not continue the chain: the result
        // stays 3 and the rest is reported once. The same expression in brackets, where the target
        // is variable 100, goes on to 8.
        QTest::newRow("LEN then +, target 1") << "!MATH %m1 = %m2 LEN + 5" << QStringList{"2=abc"} << 1 << "3"
                                              << 1 << kOk;
        // MID takes a start and a length, here three characters from the second one. The length
        // stays in the line as a field of its own, and the step made from it is the one report.
        QTest::newRow("MID leaves its length field") << "!MATH %m1 = %m2 MID 2 3" << QStringList{"2=abcdef"} << 1
                                                     << "bcd" << 1 << kOk;
        QTest::newRow("time sum") << "!MATH %m1 = 10:00:00 + 00:30:00" << none << 1 << "10:30:00" << 0 << kOk;
        // Reading "10a" as the number 10 would make this 1. The 0 shows that such a text is not
        // cut down to its leading digits.
        QTest::newRow("comparison") << "!MATH %m1 = 10a > 9" << none << 1 << "0" << 0 << kOk;
        // Comma form
        QTest::newRow("comma") << "!MATH %m1=5,+,3" << none << 1 << "8" << 0 << kOk;
        QTest::newRow("comma with blanks") << "!MATH %m1 = 5 , + , 3" << none << 1 << "8" << 0 << kOk;
        // The comma form does one operation and ignores what follows: 5 + 3 is 8, where a chain
        // would go on to 16.
        QTest::newRow("comma one operation") << "!MATH %m1=5,+,3,*,2" << none << 1 << "8" << 0 << kOk;
        QTest::newRow("comma MID") << "!MATH %m1=%m2,MID,2,3" << QStringList{"2=abcdef"} << 1 << "bcd" << 0 << kOk;
        // Angles are in degrees: the sine of 30 is 0.5.
        QTest::newRow("comma SIN") << "!MATH %m1=%m2,SIN" << QStringList{"2=30"} << 1 << "0.5" << 0 << kOk;
        // With a comma right after the keyword the result lands in variable 0, which is why this
        // row looks there and not at variable 1.
        QTest::newRow("comma after keyword") << "!MATH,%m1=5,+,3" << none << 0 << "8" << 0 << kOk;
        // A missing second operand adds nothing, so the first one is stored as it is.
        QTest::newRow("comma B unset") << "!MATH %m1=5,+" << none << 1 << "5" << 0 << kOk;
        QTest::newRow("comma mixed with blanks") << "!MATH %m1 = 5, + 3" << keep1 << 1 << "keep" << 1 << kOk;
        QTest::newRow("comma unknown into 100") << "!MATH %m100=5,FOO,3" << QStringList{"100=keep"} << 100
                                                << "keep" << 0 << kOk;
        // MID cannot do without its start, so here the missing operand is a failure and not a
        // report; the target is left as it was.
        QTest::newRow("comma MID without B") << "!MATH %m1=abc,MID" << keep1 << 1 << "keep" << 0
                                             << int(RunError::WrongType);
        // Lines left alone
        QTest::newRow("data line") << "1,2,3" << keep1 << 1 << "keep" << 0 << kOk;
        QTest::newRow("other line") << "TEMP=5" << keep1 << 1 << "keep" << 0 << kOk;
        QTest::newRow("other instruction") << "!SEND %m1 = 5" << keep1 << 1 << "keep" << 0 << kOk;
        // Failures
        QTest::newRow("target out of range") << "!MATH %m101 = 5" << none << 1 << "" << 0
                                             << int(RunError::OutOfRange);
        // The operand is read before the target is written, so an index beyond the last variable,
        // 100, leaves the target alone.
        QTest::newRow("operand out of range") << "!MATH %m1 = %m200 + 1" << keep1 << 1 << "keep" << 0
                                              << int(RunError::OutOfRange);
        QTest::newRow("no target") << "!MATH 5 + 3" << none << 1 << "" << 0 << int(RunError::InvalidArgument);
        QTest::newRow("comma no target") << "!MATH 5,+,3" << none << 1 << "" << 0
                                         << int(RunError::InvalidArgument);
        // Each step stores its result in the target before the next one starts: 6 + 4 leaves 10
        // there, and the division by zero that follows does not take it back. The next row fails
        // in its first step, so its target keeps the old value.
        QTest::newRow("earlier steps stay") << "!MATH %m1 = 6 + 4 / 0" << none << 1 << "10" << 0
                                            << int(RunError::DivisionByZero);
        QTest::newRow("MOD by zero") << "!MATH %m1 = 7 MOD 0" << keep1 << 1 << "keep" << 0
                                     << int(RunError::DivisionByZero);
        QTest::newRow("LN 0") << "!MATH %m1 = 0 LN" << keep1 << 1 << "keep" << 0 << int(RunError::InvalidArgument);
    }
    void lines()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, before);
        QFETCH(int, index);
        QFETCH(QString, expected);
        QFETCH(int, reports);
        QFETCH(int, failure);
        TestApp t;
        preset(t.app(), before);
        // The rows are written without a line end; macMath needs one and fails on a text that has
        // none.
        QCOMPARE(runTrapped([&] { macMath(t.app(), line + u'\r'); }), failure);
        // A failing row with an empty expected text skips this check, as there is no usable target
        // to look at. A failing row that names a value, such as the 10 left by "earlier steps
        // stay", is still checked.
        if (failure == kOk || !expected.isEmpty())
            QCOMPARE(t->macro().vars().MacVars[index], expected);
        QCOMPARE(reportCount(t.app()), reports);
    }

    // A long chain costs each step's own fields, not the whole line's at every step; the
    // shared field array still ends as the last step's split left it (the same chain with a
    // few steps shows what that is).
    void longChain()
    {
        TestApp t;
        QElapsedTimer clock;
        clock.start();
        macMath(t.app(), u"!MATH %m1 = 1"_qs + u" + 1"_qs.repeated(4000) + u"\r"_qs);
        const qint64 ms = clock.elapsed();
        // The first 1 and the 4000 additions behind it make 4001, so a step lost or done twice
        // would show.
        QCOMPARE(t->macro().vars().MacVars[1], u"4001"_qs);
        // Copied here because the short chain below overwrites the shared field array. Both chains
        // end with the same kind of step, adding 1 to what %m1 holds, so the two arrays must be
        // equal.
        const QStringList after = t->fields().ParsedFields;
        macMath(t.app(), u"!MATH %m1 = 1 + 1 + 1\r"_qs);
        QCOMPARE(t->macro().vars().MacVars[1], u"3"_qs);
        QCOMPARE(after, t->fields().ParsedFields);
        QCOMPARE(after.value(0), u" %m1=%m1"_qs);
#if defined(NDEBUG) && !defined(TW_SANITIZED)
        // The time limit is checked in release builds without sanitizers, since debug checks and
        // instrumentation slow the chain for reasons that have nothing to do with its cost per
        // step.
        QVERIFY2(ms < 1000, qPrintable(QString::number(ms) + u" ms"_qs));
#else
        Q_UNUSED(ms);
#endif
    }

    // A one-operand operator whose second operand starts with an empty field (three blanks in
    // a row) puts the whole rest of the line back at every step: the chain fails at once, as a
    // line that cannot be built, and a board line holding it leaves the program going on.
    // Without the bound the chain never ends, and the test with it.
    void runawayPutBackFails()
    {
        TestApp t;
        QCOMPARE(runTrapped([&] { macMath(t.app(), u"!MATH %m100=1 LEN   LEN  LEN   LEN  - \r"_qs); }),
                 int(RunError::OutOfStringSpace));
        QVERIFY(t->state().ErrContext.startsWith(QLatin1String("Math error occured-- !MATH ")));
        // The same chain with one blank less between its operators ends as a chain does.
        QCOMPARE(runTrapped([&] { macMath(t.app(), u"!MATH %m100=1 LEN  LEN  LEN  LEN  - \r"_qs); }), kOk);

        // The bracket in the first line runs into the same endless put-back. The second line must
        // still run and set %m1 to 7, so the failure costs the program one line.
        t.run(u"!SEND [1 LEN   LEN  LEN   LEN  - ]\r!MATH %m1=7\r"_qs);
        QCOMPARE(t->macro().vars().MacVars[1], u"7"_qs);
        // A bracket is worked as an assignment to %m100, and from the second step on that variable
        // is also the first operand, which is why the logged context names it twice.
        QVERIFY(t.logLines().join(u'|').contains(u"Math error occured-- !MATH  %m100=%m100,"_qs));
    }

    // A one-operand operator puts its second operand back, and when that is a variable its
    // value of any length goes into the line: the chain ends as it does for a short value.
    void longValuesPutBack_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("length");  // of %m6, "7" repeated
        // The expected text is the same for the three lengths, so a limit on the size of a value
        // put back would show as a row that differs from the one with a single digit.
        for (const int length : {1, 5120, 100000}) {
            const QByteArray n = QByteArray::number(length);
            QTest::newRow("SIN, put back after =%m100, " + n) << "r=[60 SIN %m6]" << "r=0.866025403784438" << length;
            // LEN of "abc" is 3. The value put back stands between that result and the sum, so the
            // + 1 does not change it.
            QTest::newRow("LEN, then a sum, " + n) << "r=[abc LEN %m6 + 1]" << "r=3" << length;
            // The sine of 60 is 0.866025403784438, and LEN further on counts the 17 characters of
            // that text.
            QTest::newRow("twice in one chain, " + n) << "r=[60 SIN %m6 x LEN %m6]" << "r=17" << length;
        }
    }
    void longValuesPutBack()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QFETCH(int, length);
        TestApp t;
        t->macro().vars().MacVars[6] = QString(length, u'7');
        QString out;
        QCOMPARE(runTrapped([&] { out = macMathIn(t.app(), line); }), kOk);
        QCOMPARE(out, expected);
        // The same in a line the interpreter expands.
        QCOMPARE(replacedata(t.app(), u"!SEND "_qs + line + u'\r', -1), u"!SEND "_qs + expected + u'\r');
    }

    // A value that names itself behind an operator that puts it back grows the line at every
    // step as the empty field does: the chain fails, however long the value.
    void runawayThroughAValueFails_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("short") << "SIN,%m5,SIN,%m5";
        // The value starts with the same self-reference as the short one; the 6000 characters
        // behind it make sure that a long value is not mistaken for harmless growth.
        QTest::newRow("long") << QStringLiteral("SIN,%m5,SIN,%m5,") + QString(6000, u'y');
    }
    void runawayThroughAValueFails()
    {
        QFETCH(QString, value);
        TestApp t;
        t->macro().vars().MacVars[5] = value;
        // SIN puts its second operand back into the line, and that operand is the value of %m5,
        // which holds another SIN and another %m5. Each step thus adds more than it uses up, and
        // the failure is what ends the chain.
        QCOMPARE(runTrapped([&] { macMathIn(t.app(), QStringLiteral("[1 SIN %m5]")); }),
                 int(RunError::OutOfStringSpace));
    }

    // A name stands for the variable with the same index, and the count says how many names are in
    // use. The blank form gives 3 * 2 = 6 for variable 0, then the comma form reads it back and
    // adds variable 1: 6 + 3 = 9.
    void namedVariables()
    {
        TestApp t;
        MacroVars& v = t->macro().vars();
        v.MacVarNames[0] = QStringLiteral("temp");
        v.MacVarNames[1] = QStringLiteral("rate");
        v.MacVarCount = 2;
        v.MacVars[1] = QStringLiteral("3");
        macMath(t.app(), QStringLiteral("!MATH temp = rate * 2\r"));
        QCOMPARE(v.MacVars[0], QStringLiteral("6"));
        macMath(t.app(), QStringLiteral("!MATH temp=temp,+,rate\r"));
        QCOMPARE(v.MacVars[0], QStringLiteral("9"));
    }

    void invalidOperatorReport()
    {
        TestApp t;
        fixClock(t.app());
        t->macro().vars().MacVars[1] = QStringLiteral("keep");
        macMath(t.app(), QStringLiteral("!MATH %m1 = 5 \r"));
        // The report shows the instruction as it was split: the target, the 5 and an empty
        // operator after the comma. The log list puts ">" in front, the status line shows the same
        // text without it.
        QCOMPARE(t->logWindow().lastLog(), QStringLiteral(">14:07:09 Math instruction invalid-- %m1=5,"));
        QCOMPARE(t->mainWindow().statusText(), QStringLiteral("14:07:09 Math instruction invalid-- %m1=5,"));
        QVERIFY(t->state().errorReported);
        QCOMPARE(t->macro().vars().MacVars[1], QStringLiteral("keep"));
    }

    void errorContexts()
    {
        TestApp t;
        t->state().ErrContext = QStringLiteral("before");
        // Neither line is a "!MATH" instruction, so both must return without touching the context,
        // which may still describe an earlier error.
        macMath(t.app(), QStringLiteral("1,2,3\r"));
        macMath(t.app(), QStringLiteral("TEMP=5\r"));
        QCOMPARE(t->state().ErrContext, QStringLiteral("before"));

        // A text without a line end fails before any step.
        QCOMPARE(runTrapped([&] { macMath(t.app(), QStringLiteral("!MATH %m1 = 5")); }),
                 int(RunError::InvalidArgument));
        // The bare text, with no instruction behind it, shows that the context was set before the
        // first step was reached.
        QCOMPARE(t->state().ErrContext, QStringLiteral("Math error occured"));
        QVERIFY(t->macro().vars().MacVars[1].isEmpty());

        // A failing step names itself.
        QCOMPARE(runTrapped([&] { macMath(t.app(), QStringLiteral("!MATH %m1 = 1 / 0\r")); }),
                 int(RunError::DivisionByZero));
        QVERIFY(t->state().ErrContext.startsWith(QLatin1String("Math error occured-- !MATH ")));
        // The context ends with the failing step in its comma form, although the line was typed
        // with blanks. The comma form below gives the same ending.
        QVERIFY(t->state().ErrContext.endsWith(QLatin1String("%m1=1,/,0")));
        QCOMPARE(runTrapped([&] { macMath(t.app(), QStringLiteral("!MATH %m1=1,/,0\r")); }),
                 int(RunError::DivisionByZero));
        QVERIFY(t->state().ErrContext.endsWith(QLatin1String("%m1=1,/,0")));
    }

    void localeNeverChangesThePoint()
    {
        const QLocale saved;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        // setlocale returns a pointer into storage that a later call may overwrite, so the name is
        // copied before the locale is changed.
        const QByteArray cSaved = std::setlocale(LC_NUMERIC, nullptr);
        // Both the Qt default and the C library's numeric locale are switched, as number
        // conversion could go through either. If the system lacks this locale, the call changes
        // nothing and the Qt half alone is tested.
        std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
        TestApp t;
        macMath(t.app(), QStringLiteral("!MATH %m1 = 5 / 2\r"));
        macMath(t.app(), QStringLiteral("!MATH %m2=1,/,8\r"));
        // Both locales go back before the comparisons, because a failing QCOMPARE returns from the
        // test at once and would leave them German for the tests after it.
        std::setlocale(LC_NUMERIC, cSaved.constData());
        QLocale::setDefault(saved);
        QCOMPARE(t->macro().vars().MacVars[1], QStringLiteral("2.5"));
        QCOMPARE(t->macro().vars().MacVars[2], QStringLiteral("0.125"));
    }

    void fieldsOfTheLastStep()
    {
        TestApp t;
        macMath(t.app(), QStringLiteral("!MATH %m1 = 2 + 3\r"));
        // The first field of the step's split holds the target and the first operand together, and
        // the blank that followed the keyword is still in front. The array keeps its full size
        // however few fields the line has.
        QCOMPARE(t->fields().ParsedFields.value(0), QStringLiteral(" %m1=%m1"));
        QCOMPARE(t->fields().ParsedFields.size(), 74);
    }

    void traceLines_data()
    {
        // An entry holds the typed line, then "==>" with the step's result, then "==" with the
        // expression as it stood before that step, its variables replaced by their values.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one step") << "!MATH %m1 = %m1 + 1" << QStringList{"1=5"}
                                  << QStringList{"!MATH %m1 = %m1 + 1\r==>6==5 + 1\r"};
        // One entry is written per step, and the expression shrinks as results take the place of
        // what was worked: 2 + 3 gives 5, 5 * 4 gives 20, 20 - 1 gives 19.
        QTest::newRow("chain of three") << "!MATH %m1 = 2 + 3 * 4 - 1" << QStringList{"1=0"}
                                        << QStringList{"!MATH %m1 = 2 + 3 * 4 - 1\r==>5==2 + 3 * 4 - 1\r",
                                                       "!MATH %m1 = 2 + 3 * 4 - 1\r==>20==5 * 4 - 1\r",
                                                       "!MATH %m1 = 2 + 3 * 4 - 1\r==>19==20 - 1\r"};
        QTest::newRow("head in lower case") << "!MATH %M1 = 2" << QStringList{"1=0"}
                                            << QStringList{"!MATH %m1 = 2\r==>2==2\r"};
        QTest::newRow("comma form keeps commas") << "!MATH %m1=%m2,+,3" << QStringList{"1=0", "2=4"}
                                                 << QStringList{"!MATH %m1=%m2,+,3\r==>7==4,+,3\r"};
        // The trace fills in variables 99 down to 0, so %m100 is not replaced as a whole: its
        // first part matches %m10, whose value X leaves "X0". The evaluation reads the real
        // variable 100, and 4 + 1 gives 5.
        QTest::newRow("comma form stops at 99") << "!MATH %m1=%m100,+,1" << QStringList{"1=0", "10=X", "100=4"}
                                                << QStringList{"!MATH %m1=%m100,+,1\r==>5==X0,+,1\r"};
    }
    void traceLines()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, before);
        QFETCH(QStringList, expected);
        TestApp t;
        preset(t.app(), before);
        // Step entries are written only while this box is checked; the next test shows that the
        // log list stays empty without it.
        t->logWindow().ChkControl->setChecked(true);
        macMath(t.app(), line + u'\r');
        QStringList got;
        for (int i = 0; i < t->logWindow().logCount(); ++i)
            got << t->logWindow().logEntry(i);
        QCOMPARE(got, expected);
    }

    void noTraceWhileCntlUnchecked()
    {
        TestApp t;
        macMath(t.app(), QStringLiteral("!MATH %m1 = 2 + 3\r"));
        QCOMPARE(t->logWindow().logCount(), 0);
    }

    void traceSwitchWritesEntries()
    {
        TestApp t;
        t->start();
        // This switch is separate from the check box above: it makes both entry points, the
        // instruction and the bracket arithmetic, write the text they were given to the trace
        // file.
        t->state().TraceOn = true;
        macMath(t.app(), QStringLiteral("!MATH %m1=1,+,1\r"));
        macMathIn(t.app(), QStringLiteral("[2 * 3]"));
        const QByteArray log = TestApp::readFile(t->errors().traceLogPath());
        QVERIFY(log.contains("** frmMain.macMath   !MATH %m1=1,+,1"));
        QVERIFY(log.contains("** frmMain.MacMathIn   [2 * 3]"));
    }

    void brackets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QString>("expected");
        // Variable 100 holds the result of the last bracket worked, so it tells which one came
        // last and whether one was worked at all.
        QTest::addColumn<QString>("slot100");
        QTest::newRow("expression") << "!SEND [%m1 * 2]" << QStringList{"1=3"} << "!SEND 6" << "6";
        // An assignment is replaced by the text left of its equals sign, blank included, and not
        // by the value. A later pass over the line can then put the value of %m5 there.
        QTest::newRow("assignment becomes its target")
            << "!SEND [%m5 = %m1 + 1]" << QStringList{"1=3"} << "!SEND %m5 " << "%m5 ";
        // The two-character comparisons contain an equals sign, yet must not be taken for
        // assignments. They give 1 or 0 as the text.
        QTest::newRow("equality") << "[%m1 == 3]" << QStringList{"1=3"} << "1" << "1";
        QTest::newRow("at least") << "[%m1 >= 4]" << QStringList{"1=3"} << "0" << "0";
        QTest::newRow("at most") << "[%m1 <= 3]" << QStringList{"1=3"} << "1" << "1";
        // Brackets are worked from the right: 3 * 10 puts 30 into variable 100, and the left
        // bracket then reads that and gives 31. From the left it would have been 1.
        QTest::newRow("right one first") << "[%m100 + 1] [%m1 * 10]" << QStringList{"1=3", "100=0"} << "31 30"
                                         << "31";
        // The search from the right meets the inner bracket first: 3 + 1 is 4, and the outer one
        // then works 4 * 2.
        QTest::newRow("nested") << "[[%m1 + 1] * 2]" << QStringList{"1=3"} << "8" << "8";
        // The rightmost bracket has no closing partner, and that ends the work at once: the
        // complete bracket to its left stays as text and variable 100 keeps its old value.
        QTest::newRow("unclosed last") << "[1 + 1] [" << QStringList{"100=old"} << "[1 + 1] [" << "old";
        QTest::newRow("no bracket") << "!SEND 5" << QStringList{"100=old"} << "!SEND 5" << "old";
        // With variable 100 as the target the chain goes on after LEN: 3 + 5 is 8. SIN in the next
        // row does the same, 0.5 + 1, while INT ends the chain at 2.
        QTest::newRow("put-back continues the chain") << "[%m1 LEN + 5]" << QStringList{"1=abc"} << "8" << "8";
        QTest::newRow("second put-back form") << "[%m1 SIN + 1]" << QStringList{"1=30"} << "1.5" << "1.5";
        QTest::newRow("INT has no put-back") << "[%m1 INT + 1]" << QStringList{"1=2.5"} << "2" << "2";
        QTest::newRow("comma form") << "[%m1,+,2]" << QStringList{"1=3"} << "5" << "5";
        // The unknown operator stores nothing, so the bracket is replaced by whatever variable 100
        // held before.
        QTest::newRow("unknown operator passes") << "[%m1 FOO 2]" << QStringList{"1=3", "100=old"} << "old"
                                                 << "old";
    }
    void brackets()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, before);
        QFETCH(QString, expected);
        QFETCH(QString, slot100);
        TestApp t;
        preset(t.app(), before);
        QCOMPARE(macMathIn(t.app(), text), expected);
        QCOMPARE(t->macro().vars().MacVars[100], slot100);
        QCOMPARE(reportCount(t.app()), 0);
    }

    // The bracket is worked once and its replacement goes in wherever the same text stands. Here
    // that matters because the bracket changes its own variable: %m1 goes from 1 to 2, and a
    // second evaluation would make it 3.
    void sameBracketEvaluatedOnce()
    {
        TestApp t;
        t->macro().vars().MacVars[1] = QStringLiteral("1");
        QCOMPARE(macMathIn(t.app(), QStringLiteral("[%m1 = %m1 + 1]-[%m1 = %m1 + 1]")),
                 QStringLiteral("%m1 -%m1 "));
        QCOMPARE(t->macro().vars().MacVars[1], QStringLiteral("2"));
    }

    void bracketFailureLeavesToCaller()
    {
        TestApp t;
        // The right bracket is worked first and fails, so the call throws and no partly replaced
        // text comes back.
        QCOMPARE(runTrapped([&] { macMathIn(t.app(), QStringLiteral("[5 * 2] [1 / 0]")); }),
                 int(RunError::DivisionByZero));
        QVERIFY(t->state().ErrContext.startsWith(QLatin1String("Math error occured-- !MATH ")));
    }

    // A channel's time, shown in the locale's short date form, is read back by "!MATH" and
    // "!IFTH" as the day it was, and so is what "!MATH" writes from it: never with the day
    // and month swapped, whether the day could be a month (the 5th) or not (the 17th).
    void channelTimesReadBack_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("sum");  // the time of the maximum plus three seconds
        const QDate fifth(2026, 12, 5), seventeenth(2026, 12, 17);
        // The sum is month first whatever the locale, because "!MATH" writes the program's own
        // date form. The channel time it is built from follows the locale, so a reader that
        // swapped day and month would show up on the 5th.
        QTest::newRow("C 5th") << "C" << fifth << "12/05/26 10:00:05";
        QTest::newRow("C 17th") << "C" << seventeenth << "12/17/26 10:00:05";
        QTest::newRow("en_US 5th") << "en_US" << fifth << "12/05/26 10:00:05";
        QTest::newRow("en_US 17th") << "en_US" << seventeenth << "12/17/26 10:00:05";
        QTest::newRow("en_GB 5th") << "en_GB" << fifth << "12/05/26 10:00:05";
        QTest::newRow("en_GB 17th") << "en_GB" << seventeenth << "12/17/26 10:00:05";
        QTest::newRow("de_DE 5th") << "de_DE" << fifth << "12/05/26 10:00:05";
        QTest::newRow("de_DE 17th") << "de_DE" << seventeenth << "12/17/26 10:00:05";
        QTest::newRow("ja_JP 5th") << "ja_JP" << fifth << "12/05/26 10:00:05";
        QTest::newRow("ja_JP 17th") << "ja_JP" << seventeenth << "12/17/26 10:00:05";
        QTest::newRow("it_IT 5th") << "it_IT" << fifth << "12/05/26 10:00:05";
    }
    void channelTimesReadBack()
    {
        QFETCH(QString, locale);
        QFETCH(QDate, day);
        QFETCH(QString, sum);
        const QLocale saved;
        // A failing comparison leaves the function early, and the guard still puts the default
        // locale back on that way out.
        const auto restore = qScopeGuard([&saved] { QLocale::setDefault(saved); });
        QLocale::setDefault(QLocale(locale));
        tw::test::PlotFixture t;
        auto at = [&](int second) { t.setClock(QDateTime(day, QTime(10, 0, second))); };
        at(0);
        t.feed(u"!RSET\r"_qs);
        at(1);
        t.feed(u"5\r"_qs);
        at(2);
        t.feed(u"9\r"_qs);  // channel 0: its minimum at 10:00:01, its maximum at 10:00:02
        at(3);
        QString name = u"AINTIMEMAX0"_qs;
        QCOMPARE(t->macro().macValues(name), shortDate(day) + u" 10:00:02"_qs);
        // The maximum at 10:00:02 plus three seconds is 10:00:05, which lies 4 seconds after the
        // minimum at 10:00:01. Taking the three seconds off again leads back to the maximum, so
        // the last difference is 0. Of the four "!IFTH" lines the first three hold and the last
        // does not, hence three beeps.
        t.feed(u"!MATH %m1=(AINTIMEMAX0),+,00:00:03\r"
               "!MATH %m2=(AINTIMEMIN0),DT,%m1\r"
               "!MATH %m3=%m1,>,(AINTIMEMAX0)\r"
               "!MATH %m4=%m1,-,00:00:03\r"
               "!MATH %m5=%m4,DT,(AINTIMEMAX0)\r"
               "!IFTH (AINTIMEMIN0),<,(AINTIMEMAX0),!BELL\r"
               "!IFTH %m1,>,(AINTIMEMAX0),!BELL\r"
               "!IFTH %m4,=,(AINTIMEMAX0),!BELL\r"
               "!IFTH (AINTIMEMAX0),<,(AINTIMEMIN0),!BELL\r"_qs);
        const auto& v = t->macro().vars().MacVars;
        QCOMPARE(v[1], sum);
        QCOMPARE(v[2], u"4"_qs);
        QCOMPARE(v[3], u"1"_qs);
        QCOMPARE(v[4], QString(sum).replace(u"10:00:05"_qs, u"10:00:02"_qs));  // as the sum writes it
        QCOMPARE(v[5], u"0"_qs);
        QCOMPARE(t->sound().beeps(), 3);
        // An empty log list shows that no date was rejected on the way, which the values alone
        // would not tell for the "!IFTH" lines.
        QCOMPARE(t.logLines(), QStringList{});
    }

    // Every date text the program writes is read back by every date reader as the instant it
    // stands for, in every locale, on days that could be a month (the 5th; the 10th, which a
    // "d/M/yy" stamp writes with two digits too) and on one that could not (the 18th): the
    // program's own "mm/dd/yy" ("(DATE)", "(PRDT)", a data log's
    // record, a "!MATH" sum, a channel's time in history mode) and the stamps in the locale's
    // short form (a channel's time, a point's, a message's), each through "!MATH" DT, + and -
    // and through "!IFTH".
    void ownDatesReadBack_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QDate>("day");
        for (const char* locale : {"it_IT", "es_ES", "en_AU", "en_IN", "en_US", "C", "en_GB", "de_DE"})
            for (int d : {5, 10, 18})
                QTest::addRow("%s %d", locale, d) << QString::fromLatin1(locale) << QDate(2026, 12, d);
    }
    void ownDatesReadBack()
    {
        QFETCH(QString, locale);
        QFETCH(QDate, day);
        const QLocale saved;
        const auto restore = qScopeGuard([&saved] { QLocale::setDefault(saved); });
        QLocale::setDefault(QLocale(locale));
        tw::test::PlotFixture t;
        SetupDocFolder(t->state(), t->paths());
        t->mainWindow().tbToolBar->setValue(u"TimeStamp"_qs, 1);
        // Instants in milliseconds of the day.
        const auto at = [&](qint64 ms) { t.setClock(QDateTime(day, QTime::fromMSecsSinceStartOfDay(int(ms)))); };
        // Working in UTC keeps the sum free of daylight saving shifts. The format has no fraction,
        // so 2500 ms after ten o'clock reads 10:00:02.
        const auto text = [&](qint64 ms) {
            return formatDateTime(QDateTime(day, QTime(0, 0), Qt::UTC).addMSecs(ms), u"mm/dd/yy hh:mm:ss");
        };
        const qint64 ten = 36000000;
        at(ten);
        t.feed(u"!RSET\r"_qs);
        t.check(u"mnuSavDat"_qs);
        // The odd half and quarter seconds tell the date texts apart: those written in whole
        // seconds lose the fraction, those that keep it must give it back when read.
        at(ten + 2500);
        t.feed(u"9\r"_qs);  // channel 0's maximum, an analog point and the data log's first record
        at(ten + 3250);
        t.feed(u"%01\rhi\r"_qs);  // a digital point and a message
        at(ten + 4000);
        t.feed(u"!MATH %m10=(AINTIMEMAX0),+,00:00:01\r"_qs);
        const PlotDataBuffer& data = t.data();
        QCOMPARE(data.DatPointer, 2);
        QCOMPARE(data.ptFlag.at(1), u"D"_qs);
        const QString message = t->messages().entry(t->messages().count() - 1);
        // "(PRDT)" is evaluated when its line runs, so the clock is moved on to an instant that no
        // other text stands for.
        at(ten + 5000);

        // One date text together with the instant that a correct reader must find in it, already
        // cut to the precision the text has.
        struct Writer {
            const char* name;
            QString text;
            qint64 ms;              // the instant it stands for
            qint64 plotStart = ten;  // "!IFTH" compares plot seconds
        };
        QList<Writer> writers = {
            {"(DATE)", u"(DATE)"_qs, 0},
            {"(DATE) and a time", u"(DATE) 10:00:04"_qs, ten + 4000},
            {"(PRDT)", u"(PRDT)"_qs, ten + 5000},
            {"a data log's record", u"(0#0)"_qs, ten + 2500},
            {"a \"!MATH\" sum", t->macro().vars().MacVars[10], ten + 3000},
            {"a channel's time", u"(AINTIMEMAX0)"_qs, ten + 2000},
            {"an analog point's stamp", data.ptStamp.at(0), ten + 2000},
            {"a digital point's stamp", data.ptStamp.at(1), ten + 3250},
            {"a message's stamp", message.left(message.indexOf(u',')), ten + 3000},
        };
        // The program's own texts are "mm/dd/yy" whatever the locale.
        QCOMPARE(writers[4].text, text(ten + 3000));

        // Mismatches are gathered and shown together at the end, so one run tells which
        // combinations of text and reader fail.
        QStringList wrong;
        auto check = [&](const Writer& w, const char* reader, const QString& line, const QString& got,
                         const QString& expected) {
            if (got != expected)
                wrong << QStringLiteral("%1, %2: %3 gave \"%4\", not \"%5\"")
                             .arg(QString::fromUtf8(w.name), QString::fromUtf8(reader), line, got, expected);
        };
        // The list is captured by reference, so the second call, in history mode, reads the texts
        // put there by then.
        auto readAll = [&] {
            for (const Writer& w : std::as_const(writers)) {
                MacroVars& v = t->macro().vars();
                // Year first leaves no doubt about day and month. It stands for 36010 seconds
                // after midnight, so a text at 10:00:02.5 must give a difference of 8, its own
                // fraction being dropped.
                const QString reference = formatDateTime(QDateTime(day, QTime(10, 0, 10)), u"yyyy/mm/dd hh:mm:ss");
                const QString lines[3] = {u"!MATH %m1="_qs + w.text + u",DT,"_qs + reference,
                                          u"!MATH %m2="_qs + w.text + u",+,00:00:30"_qs,
                                          u"!MATH %m3="_qs + w.text + u",-,00:00:30"_qs};
                // Without this a line that fails would leave the previous text's result in place,
                // and that could pass for its own.
                for (int i = 1; i <= 3; ++i)
                    v.MacVars[size_t(i)].clear();
                t.feed(lines[0] + u'\r' + lines[1] + u'\r' + lines[2] + u'\r');
                check(w, "DT", lines[0], v.MacVars[1], QString::number(36010 - w.ms / 1000));
                check(w, "+", lines[1], v.MacVars[2], text(w.ms + 30000));
                check(w, "-", lines[2], v.MacVars[3], text(w.ms - 30000));
                // "!IFTH" takes a date with a time of day.
                if (!w.text.startsWith(u"(DATE)"_qs) || w.text.contains(u':')) {
                    // A record 2500 ms after the plot's start is compared with "2.5"; the number
                    // format leaves out trailing zeros.
                    const QString seconds = QString::number(double(w.ms - w.plotStart) / 1000.0, 'g', 12);
                    const QString line = u"!IFTH "_qs + w.text + u",=,"_qs + seconds + u",!BELL"_qs;
                    // The beep count goes on rising through the test, so the line is judged by the
                    // difference, which has to be exactly one.
                    const int before = t->sound().beeps();
                    t.feed(line + u'\r');
                    check(w, "IFTH", line, QString::number(t->sound().beeps() - before), u"1"_qs);
                }
            }
        };
        readAll();

        // History mode: a channel's time with its hundredths, from a start in the program's
        // own form.
        t.feed(u"!HISS "_qs + text(ten + 20000) + u"\r!HISD 2.5,20\r"_qs);
        // The channel's maximum lies 2.5 seconds after the new start, so the plot start changes
        // with it. The old texts are dropped, as their seconds count from the earlier start.
        writers = {{"a channel's time in history mode", u"(AINTIMEMAX0)"_qs, ten + 22500, ten + 20000}};
        QCOMPARE(t->plot().stats.ChanTimeMax[0], text(ten + 22500) + u".50"_qs);
        readAll();

        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        QCOMPARE(t.logLines(), QStringList{});
    }

    // A text read for a date and time that is none is told: the log list reports the line as
    // any failing line, the error log keeps the text; nothing runs and no result is stored.
    void unreadDatesAreTold_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("procName");
        QTest::addColumn<QString>("entry");
        // The two instructions report through different procedures and with different wording, so
        // a row names both the procedure and the exact entry.
        QTest::newRow("!IFTH, first operand") << "!IFTH 12/05/26 10:00:1x,<,5,!BELL" << "frmmain.TConvert"
                                              << "Type mismatch: 12/05/26 10:00:1x";
        // Neither order of day and month makes 13/45 a date. The rows with 25:00:00 and with a
        // stray letter do the same for the time of day and its fraction.
        QTest::newRow("!IFTH, second operand") << "!IFTH 5,<,13/45/26 10:00:00,!BELL" << "frmmain.TConvert"
                                               << "Type mismatch: 13/45/26 10:00:00";
        QTest::newRow("!MATH DT") << "!MATH %m1=12/05/26 10:00:1x,DT,12/05/26 10:00:00" << "frmmain.MacMath"
                                  << "Wrong type: 12/05/26 10:00:1x";
        QTest::newRow("!MATH DT, second operand") << "!MATH %m1=12/05/26 10:00:00,DT,12/05/26 25:00:00"
                                                  << "frmmain.MacMath" << "Wrong type: 12/05/26 25:00:00";
        QTest::newRow("!MATH +, hundredths") << "!MATH %m1=12/05/26 10:00:12.5x,+,00:00:01" << "frmmain.MacMath"
                                             << "Wrong type: 12/05/26 10:00:12.5x";
        QTest::newRow("!MATH comparison") << "!MATH %m1=12/05/26 10:00:00,>,soon" << "frmmain.MacMath"
                                          << "Wrong type: soon";
    }
    void unreadDatesAreTold()
    {
        QFETCH(QString, line);
        QFETCH(QString, procName);
        QFETCH(QString, entry);
        tw::test::PlotFixture t;
        t->macro().vars().MacVars[1] = u"kept"_qs;
        t.feed(line + u"\r"_qs);
        QCOMPARE(t->sound().beeps(), 0);
        QCOMPARE(t->macro().vars().MacVars[1], u"kept"_qs);
        // Exactly one entry: the line must be neither passed over in silence nor reported twice.
        QCOMPARE(t.logLines().size(), 1);
        QCOMPARE(t.errorLogEntries(procName), QStringList{entry});
    }

    // A new plot clears variables 0 to 99 and forgets their names by setting the count to 0, but
    // leaves variable 100 and the value in it. The pointer goes back to the text "0", not to an
    // empty one.
    void newplotKeepsSlot100()
    {
        TestApp t;
        MacroVars& v = t->macro().vars();
        for (int i = 0; i <= 100; ++i)
            v.MacVars[i] = QStringLiteral("x");
        v.MacVarCount = 3;
        v.MacPointer = QStringLiteral("7");
        t->macro().newplotReset();
        QVERIFY(v.MacVars[0].isEmpty());
        QVERIFY(v.MacVars[99].isEmpty());
        QCOMPARE(v.MacVars[100], QStringLiteral("x"));
        QCOMPARE(v.MacVarCount, 0);
        QCOMPARE(v.MacPointer, QStringLiteral("0"));
    }
};

// Supplies the main function with an application object, which the windows and check boxes used by
// these tests need before they can be created.
QTEST_MAIN(TstMacMath)
#include "tst_macmath.moc"
