// The Axis menu's prompts, the time base and the real-time axis: what each answer stores, what
// the options dialog then shows, and that nothing changes on an answer that is not a number.

#include "MenuFixture.h"
#include "PlotFixture.h"
#include "core/TextNum.h"
#include "ui/options/OptionsDialog.h"
#include "ui/Dialogs.h"
#include "ui/LogWindow.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace tw;
using tw::test::PlotFixture;
using tw::test::TestApp;
using Prompts = tw::test::InputBoxAnswers;
using tw::test::markPage0;
using tw::test::page0Marked;

namespace {

// The number a numeric command sets, by name.
double& field(Plot& p, const QString& name)
{
    // Returns a reference into the plot, not a copy, so numericPrompts() can call this before and
    // after the command and read the live number both times.
    if (name == u"AnalogMin")
        return p.scale.AnalogMin;
    if (name == u"AnalogMax")
        return p.scale.AnalogMax;
    if (name == u"TimeMin")
        return p.scale.TimeMin;
    if (name == u"TimeMax")
        return p.scale.TimeMax;
    if (name == u"TimeGridLines")
        return p.axis.TimeGridLines;
    // The fallback, reached by AnalogGridLines and by any name not tested above: a new fieldName
    // needs its own branch, or its row would read the Y grid count.
    return p.axis.AnalogGridLines;
}

}  // namespace

// Each test builds its own fixture as a local, so a scale or label changed in one data row does
// not reach the next. Qt Test runs a slot once per row of the _data slot that bears its name.
class TstAxisMenu : public QObject {
    Q_OBJECT
private slots:
    void itemsEnabled()
    {
        // The plain TestApp, without the plot fixture's setup: the items have to be enabled with
        // nothing prepared for them.
        TestApp t;
        // QVERIFY2 prints the item's name on failure; a plain QVERIFY in a loop would not tell
        // which item was disabled.
        for (const char* n : {"mnuGridX", "mnuGridY", "mnuAmin", "mnuAmax", "mnuYlabel", "mnuValueMask", "mnuHours",
                              "mnuMin", "mnuSec", "mnuRealTime", "mnuTmin", "mnuTmax", "mnuCustomTime"})
            QVERIFY2(t->mainWindow().menuItem(QLatin1String(n))->isEnabled(), n);
    }

    // Numeric prompts: the question and its default, the number stored, the options box showing
    // the answer as typed, a redraw; an answer that is not a number as a whole changes nothing.
    void numericPrompts_data()
    {
        // fieldName selects the number through field(), box is the object name of a line edit in
        // the options dialog, and changes selects the branch of checks in numericPrompts(). Where
        // changes is false, value and boxText are fetched but not compared, so 0.0 and the empty
        // text there mean nothing.
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("logScale");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("fieldName");
        QTest::addColumn<QString>("box");
        QTest::addColumn<bool>("changes");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("boxText");
        const QString amax = u"Please enter the Analog Maximum value"_qs;
        const QString amin = u"Please enter the Analog Minimum value"_qs;
        const QString gx = u"Please enter the number of grid lines for the X Axis"_qs;
        const QString gy = u"Please enter the number of grid lines for the Y Axis"_qs;
        QTest::newRow("max 300") << "mnuAmax" << false << "300" << amax << "AnalogMax" << "txtmax" << true << 300.0 << "300";
        // On the logarithmic scale a power of ten is stored as it was typed: 100 and 1000 for the
        // maximum, 0.01 and 0.001 for the minimum.
        QTest::newRow("max log 100") << "mnuAmax" << true << "100" << amax << "AnalogMax" << "txtmax" << true << 100.0 << "100";
        QTest::newRow("max log 1000") << "mnuAmax" << true << "1000" << amax << "AnalogMax" << "txtmax" << true << 1000.0 << "1000";
        // 50 is no power of ten, so 0.1 is stored in its place, and the box shows the number
        // stored instead of the text typed. The minimum's 0.5 ends at 0.1 in the same way.
        QTest::newRow("max log 50") << "mnuAmax" << true << "50" << amax << "AnalogMax" << "txtmax" << true << 0.1 << "0.1";
        QTest::newRow("min log 0.01") << "mnuAmin" << true << "0.01" << amin << "AnalogMin" << "txtmin" << true << 0.01 << "0.01";
        QTest::newRow("min log 0.5") << "mnuAmin" << true << "0.5" << amin << "AnalogMin" << "txtmin" << true << 0.1 << "0.1";
        QTest::newRow("min log 0.001") << "mnuAmin" << true << "0.001" << amin << "AnalogMin" << "txtmin" << true << 0.001 << "0.001";
        // 0 is judged by the present minimum (0.1, a power of ten) and kept; the logarithmic grid
        // of the redraw then lifts a minimum at or below 0 to 1.
        QTest::newRow("min log 0") << "mnuAmin" << true << "0" << amin << "AnalogMin" << "txtmin" << true << 1.0 << "1";
        // Blanks around a number do not spoil it: -5 is stored, while the box keeps the answer
        // with its blanks. The next row does the same with an exponent: 1.5e1 is stored as 15 and
        // shown as typed.
        QTest::newRow("min blanks and sign") << "mnuAmin" << false << " -5 " << amin << "AnalogMin" << "txtmin" << true << -5.0 << " -5 ";
        QTest::newRow("min exponent") << "mnuAmin" << false << "1.5e1" << amin << "AnalogMin" << "txtmin" << true << 15.0 << "1.5e1";
        QTest::newRow("min letters") << "mnuAmin" << false << "abc" << amin << "AnalogMin" << "txtmin" << false << 0.0 << "";
        // Reading up to the first letter would store 12 here; the row makes sure that a number at
        // the start of the text is not enough.
        QTest::newRow("min trailing letters") << "mnuAmin" << false << "12abc" << amin << "AnalogMin" << "txtmin" << false << 0.0 << "";
        // Cancel arrives as the empty text, which is no number, so it is held to the same checks
        // as letters.
        QTest::newRow("max cancelled") << "mnuAmax" << false << "" << amax << "AnalogMax" << "txtmax" << false << 0.0 << "";
        QTest::newRow("time max 120") << "mnuTmax" << false << "120" << "Please enter the Time Maximum value" << "TimeMax" << "txtTimeMax" << true << 120.0 << "120";
        // The time limits take fractions of a second: 2.5 is stored unrounded.
        QTest::newRow("time min 2.5") << "mnuTmin" << false << "2.5" << "Please enter the Time Minimum value" << "TimeMin" << "txtTimeMin" << true << 2.5 << "2.5";
        QTest::newRow("time min x") << "mnuTmin" << false << "x" << "Please enter the Time Minimum value" << "TimeMin" << "txtTimeMin" << false << 0.0 << "";
        QTest::newRow("grid x 8") << "mnuGridX" << false << "8" << gx << "TimeGridLines" << "txtTLines" << true << 8.0 << "8";
        QTest::newRow("grid x x") << "mnuGridX" << false << "x" << gx << "TimeGridLines" << "txtTLines" << false << 0.0 << "";
        // The grid line counts are doubles too, so 4.5 is stored as 4.5 and not rounded to a whole
        // count.
        QTest::newRow("grid y 4.5") << "mnuGridY" << false << "4.5" << gy << "AnalogGridLines" << "txtALines" << true << 4.5 << "4.5";
        QTest::newRow("grid y cancelled") << "mnuGridY" << false << "" << gy << "AnalogGridLines" << "txtALines" << false << 0.0 << "";
        // A number is its double-precision value: a text beyond a double's range is none.
        const QString tmax = u"Please enter the Time Maximum value"_qs;
        // The largest double is about 1.8e308, so 1e400 has no finite value. Had it been stored as
        // infinity, no scale could be drawn from it. The rows below try both signs and other
        // commands.
        QTest::newRow("max beyond a double") << "mnuAmax" << false << "1e400" << amax << "AnalogMax" << "txtmax" << false << 0.0 << "";
        QTest::newRow("max beyond, negative") << "mnuAmax" << false << "-1e400" << amax << "AnalogMax" << "txtmax" << false << 0.0 << "";
        QTest::newRow("min beyond, negative") << "mnuAmin" << false << "-1e400" << amin << "AnalogMin" << "txtmin" << false << 0.0 << "";
        QTest::newRow("time max beyond") << "mnuTmax" << false << "1e400" << tmax << "TimeMax" << "txtTimeMax" << false << 0.0 << "";
        QTest::newRow("grid x beyond") << "mnuGridX" << false << "1e400" << gx << "TimeGridLines" << "txtTLines" << false << 0.0 << "";
        // 1e308 still lies below the largest double, so it has to be taken. With its negative in
        // the next row it marks the inner side of the limit that 1e400 oversteps.
        QTest::newRow("max 1e308") << "mnuAmax" << false << "1e308" << amax << "AnalogMax" << "txtmax" << true << 1e308 << "1e308";
        QTest::newRow("min -1e308") << "mnuAmin" << false << "-1e308" << amin << "AnalogMin" << "txtmin" << true << -1e308 << "-1e308";
    }
    void numericPrompts()
    {
        QFETCH(QString, item);
        QFETCH(bool, logScale);
        QFETCH(QString, answer);
        QFETCH(QString, prompt);
        QFETCH(QString, fieldName);
        QFETCH(QString, box);
        QFETCH(bool, changes);
        QFETCH(double, value);
        QFETCH(QString, boxText);
        PlotFixture t;
        MainWindow& m = t->mainWindow();
        Plot& p = t.plot();
        // Switched before the present value is read below: the prompt offers the limit in force at
        // that moment, which has to be the one of the logarithmic scale.
        if (logScale)
            m.menuItem(u"mnuLogY"_qs)->trigger();
        // mnuLogY toggles, so a fixture that started out logarithmic would be switched to linear
        // by the trigger. This check catches that, and it also holds the rows without logScale to
        // a linear start.
        QCOMPARE(p.isLogY(), logScale);
        auto* edit = t->options().findChild<QLineEdit*>(box);
        QVERIFY(edit);
        // No row answers 7, so afterwards the box tells a stored answer from an untouched one.
        edit->setText(u"7"_qs);
        // The two kinds of prompt take their default from different places: a grid prompt offers
        // the text in the options box, here 7, and a limit prompt offers the stored number as
        // numText() writes it.
        const bool grid = fieldName.contains(u"GridLines"_qs);
        const double before = field(p, fieldName);
        const QString defaultText = grid ? u"7"_qs : numText(before);
        Prompts ask(t);
        ask.answer = answer;
        // The mark stays on the page until a redraw wipes it, so page0Marked() tells afterwards
        // whether the command redrew. It has to be set after mnuLogY, whose own redraw could wipe
        // it.
        markPage0(p);
        const int logBefore = t.logLines().size();
        m.menuItem(item)->trigger();
        // The question, the default and the box title, in that order.
        QCOMPARE(ask.asked, QStringList({prompt, defaultText, u"Tracewell"_qs}));
        if (changes) {
            // QCOMPARE allows doubles a tiny relative difference, so a value such as 0.1 need not
            // match to the last bit.
            QCOMPARE(field(p, fieldName), value);
            QCOMPARE(edit->text(), boxText);
            QVERIFY(!page0Marked(p));
        } else {
            // A refused answer leaves no trace at all: number, box and page are as before, and no
            // line is added to the log.
            QCOMPARE(field(p, fieldName), before);
            QCOMPARE(edit->text(), u"7"_qs);
            QVERIFY(page0Marked(p));
            QCOMPARE(t.logLines().size(), logBefore);
        }
    }

    // An answer beyond a double's range leaves the scale as it was: the labels and grid lines of
    // the next redraw are those of the old scale, no grid failure is logged, and the next prompt
    // offers the old maximum.
    void answerBeyondADoubleKeepsTheScale()
    {
        PlotFixture t;
        MainWindow& m = t->mainWindow();
        Plot& p = t.plot();
        // Drawn once up front, so that the picture kept for comparison came about in the same way
        // as the one drawn after the refused answer.
        m.redraw();
        const QImage before = p.PicData->image();
        Prompts ask(t);
        ask.answer = u"1e400"_qs;
        m.menuItem(u"mnuAmax"_qs)->trigger();
        // 250 is the maximum the fixture starts with; the second prompt below has to offer it
        // again.
        QCOMPARE(p.scale.AnalogMax, 250.0);
        m.redraw();
        // QImage compares pixel by pixel, so this covers the labels and grid lines without looking
        // for them one by one.
        QCOMPARE(p.PicData->image(), before);
        QCOMPARE(t.errorLogLines(u"frmmain.Grid"_qs), 0);
        // Emptied so that entry 1 below is the default of the second prompt and not that of the
        // first. The empty answer then cancels that prompt, as only its question matters.
        ask.asked.clear();
        ask.answer.clear();
        m.menuItem(u"mnuAmax"_qs)->trigger();
        // value(1) gives an empty text when no prompt came up, so the check fails in that case
        // instead of reading past the end of the list.
        QCOMPARE(ask.asked.value(1), u"250"_qs);
    }

    // The time limits are seconds whatever the time base; the options box shows the answer.
    void timeMaxInMinutes()
    {
        PlotFixture t;
        MainWindow& m = t->mainWindow();
        m.menuItem(u"mnuMin"_qs)->trigger();
        Prompts ask(t);
        ask.answer = u"120"_qs;
        m.menuItem(u"mnuTmax"_qs)->trigger();
        // With minutes as the time base, 120 is stored as 120 and not as 120 * 60 = 7200.
        QCOMPARE(t.plot().scale.TimeMax, 120.0);
        QCOMPARE(t->options().txtTimeMax->text(), u"120"_qs);
        // The prompt leaves the time base alone: the divisor is still the 60 set by mnuMin.
        QCOMPARE(t.plot().axis.TimeDivisor, 60.0);
    }

    // Text prompts take any answer; a cancelled box gives the empty text.
    void textPrompts_data()
    {
        // There is no column for a refused answer, as in the numeric table: here each answer is
        // stored, the empty one too, so Cancel clears a label.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("prompt");
        QTest::newRow("y label") << "mnuYlabel" << "mV" << "Enter a label for Y axis:";
        QTest::newRow("y label cancelled") << "mnuYlabel" << "" << "Enter a label for Y axis:";
        QTest::newRow("x label") << "mnuCustomTime" << "Elapsed" << "Enter a custom label for X axis:";
        QTest::newRow("x label cancelled") << "mnuCustomTime" << "" << "Enter a custom label for X axis:";
        QTest::newRow("mask") << "mnuValueMask" << "0.000" << "Enter a mask for analog values";
        QTest::newRow("mask cancelled") << "mnuValueMask" << "" << "Enter a mask for analog values";
    }
    void textPrompts()
    {
        QFETCH(QString, item);
        QFETCH(QString, answer);
        QFETCH(QString, prompt);
        PlotFixture t;
        MainWindow& m = t->mainWindow();
        Plot& p = t.plot();
        ProgramState& st = t->state();
        // Both labels get a text first. If they were empty already, the cancelled rows could not
        // show that the empty answer replaced something.
        st.Aunits = u"Volts"_qs;
        p.axis.XAxisLabel = u"Seconds"_qs;
        // A reference to the member the item sets, so that it shows the new text after the
        // trigger. The text offered as default has to be copied into before, as value changes in
        // place.
        QString& value = item == u"mnuYlabel" ? st.Aunits : item == u"mnuCustomTime" ? p.axis.XAxisLabel : st.ValueMask;
        const QString before = value;
        Prompts ask(t);
        ask.answer = answer;
        markPage0(p);
        m.menuItem(item)->trigger();
        QCOMPARE(ask.asked, QStringList({prompt, before, u"Tracewell"_qs}));
        QCOMPARE(value, answer);
        QVERIFY(!page0Marked(p));
        // The mask item carries the mask in its own text: "Value Mask (0.000)..." after the first
        // row and "Value Mask ()..." after a cancelled prompt.
        if (item == u"mnuValueMask")
            QCOMPARE(m.menuItem(item)->text(), u"Value Mask ("_qs + answer + u")..."_qs);
    }

    // The mask reaches the analog labels: three decimals draw differently from one.
    void maskChangesTheLabels()
    {
        PlotFixture t;
        MainWindow& m = t->mainWindow();
        Plot& p = t.plot();
        // Sized before the first picture is kept: images of different sizes are never equal, so a
        // later resize would make the comparisons meaningless.
        p.PicData->resize(500, 300);
        m.redraw();
        const QImage oneDecimal = p.PicData->image();
        Prompts ask(t);
        ask.answer = u"0.000"_qs;
        m.menuItem(u"mnuValueMask"_qs)->trigger();
        // No redraw is called here, so the command itself has to draw the new labels.
        QVERIFY(p.PicData->image() != oneDecimal);
        ask.answer = u"0.0"_qs;
        m.menuItem(u"mnuValueMask"_qs)->trigger();
        // Going back to one decimal gives the first picture again, which shows that the mask alone
        // made the difference.
        QCOMPARE(p.PicData->image(), oneDecimal);
    }

    // The time base: divisor, label and the options choice, whose own handler writes the
    // label box; the limits stay.
    void timeBase_data()
    {
        // The items are triggered in turn and the other columns describe the state after the last
        // one.
        QTest::addColumn<QStringList>("items");
        QTest::addColumn<double>("divisor");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("choice");
        QTest::newRow("hours") << QStringList{"mnuHours"} << 3600.0 << "Hours" << "optHr";
        QTest::newRow("minutes") << QStringList{"mnuMin"} << 60.0 << "Minutes" << "optMin";
        // Hours come first so that the divisor of 1 has to be set by mnuSec and cannot be left
        // over from the start.
        QTest::newRow("hours then seconds") << QStringList{"mnuHours", "mnuSec"} << 1.0 << "Seconds" << "optSec";
        // On the second trigger optSec is already chosen, and a radio button whose state does not
        // change emits no toggled(). The label box must be rewritten all the same.
        QTest::newRow("seconds again") << QStringList{"mnuSec", "mnuSec"} << 1.0 << "Seconds" << "optSec";
    }
    void timeBase()
    {
        QFETCH(QStringList, items);
        QFETCH(double, divisor);
        QFETCH(QString, label);
        QFETCH(QString, choice);
        PlotFixture t;
        MainWindow& m = t->mainWindow();
        Plot& p = t.plot();
        OptionsDialog& opt = t->options();
        // Limits that would show a conversion: in hours, 7200 would turn into 2.
        p.scale.TimeMin = 30;
        p.scale.TimeMax = 7200;
        for (const QString& i : items) {
            // Typed over before each trigger, so that the label found at the end was written by
            // the last command.
            opt.txtXlabel->setText(u"typed"_qs);
            markPage0(p);
            m.menuItem(i)->trigger();
            QVERIFY(!page0Marked(p));
            // The items carry no check mark; the time base in use is shown by the radio button in
            // the options dialog, checked below.
            QVERIFY(!m.menuItem(i)->isChecked());
        }
        QCOMPARE(p.axis.TimeDivisor, divisor);
        QCOMPARE(p.axis.XAxisLabel, label);
        QCOMPARE(opt.txtXlabel->text(), label);
        QVERIFY(opt.findChild<QRadioButton*>(choice)->isChecked());
        QCOMPARE(p.scale.TimeMin, 30.0);
        QCOMPARE(p.scale.TimeMax, 7200.0);
    }

    // On keeps the label and shows "Time"; off gives it back, also after "RTIM" switched on.
    void realTime()
    {
        PlotFixture t;
        MainWindow& m = t->mainWindow();
        Plot& p = t.plot();
        QAction* a = m.menuItem(u"mnuRealTime"_qs);
        p.axis.XAxisLabel = u"Minutes"_qs;
        markPage0(p);
        a->trigger();
        QVERIFY(!page0Marked(p));
        QVERIFY(m.isChecked(u"mnuRealTime"_qs));
        QCOMPARE(p.axis.XAxisLabel, u"Time"_qs);
        a->trigger();
        QVERIFY(!m.isChecked(u"mnuRealTime"_qs));
        QCOMPARE(p.axis.XAxisLabel, u"Minutes"_qs);
        // A label other than the first one, so that the second switching on has to keep the
        // present label. If the old one were still held, "Minutes" would come back.
        p.axis.XAxisLabel = u"Elapsed"_qs;
        // From here on the instruction and the menu are mixed: what one switches on the other
        // switches off, so both have to share one kept label.
        t.feed(u"!RTIM ON\r"_qs);
        QCOMPARE(p.axis.XAxisLabel, u"Time"_qs);
        a->trigger();
        QCOMPARE(p.axis.XAxisLabel, u"Elapsed"_qs);
        // On by the menu, off by the instruction: the same kept label.
        a->trigger();
        t.feed(u"!RTIM OFF\r"_qs);
        QCOMPARE(p.axis.XAxisLabel, u"Elapsed"_qs);
    }

    // Answers stored as typed that their users must guard: the commands, the redraw and the
    // plotting that follows neither fail nor hang, and the data keeps being stored.
    void uncheckedAnswers_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("answer");
        // Zero, negative, fractional and huge counts are all numbers, so the prompt lets them
        // through and the drawing of the grid has to cope with them.
        QTest::newRow("no time grid lines") << "mnuGridX" << "0";
        QTest::newRow("negative time grid lines") << "mnuGridX" << "-3";
        QTest::newRow("fractional time grid lines") << "mnuGridX" << "0.5";
        QTest::newRow("too many time grid lines") << "mnuGridX" << "100000";
        QTest::newRow("no analog grid lines") << "mnuGridY" << "0";
        QTest::newRow("negative analog grid lines") << "mnuGridY" << "-2.5";
        // With a minimum of 0, a maximum of 0 leaves no span at all, and the -10 of the next row
        // turns the scale upside down.
        QTest::newRow("analog max equal to min") << "mnuAmax" << "0";
        QTest::newRow("analog max below min") << "mnuAmax" << "-10";
        QTest::newRow("time max equal to min") << "mnuTmax" << "0";
        QTest::newRow("empty mask") << "mnuValueMask" << "";
        QTest::newRow("odd mask") << "mnuValueMask" << "#,##0.00E+00;%;\"x\"";
        // This row depends on mnuSpecialParse, which the test triggers first; without it the
        // delimiter would not be in use.
        QTest::newRow("empty delimiter") << "mnuParseChar" << "";
    }
    void uncheckedAnswers()
    {
        QFETCH(QString, item);
        QFETCH(QString, answer);
        PlotFixture t;
        MainWindow& m = t->mainWindow();
        m.menuItem(u"mnuSpecialParse"_qs)->trigger();  // the delimiter in use
        Prompts ask(t);
        ask.answer = answer;
        m.menuItem(item)->trigger();
        // Read after the command, so that only the lines fed below count: three lines, three more
        // entries.
        const int before = t.data().DatPointer;
        t.feed(u"5\r6\r8\r"_qs);
        QCOMPARE(t.data().DatPointer, before + 3);
        m.redraw();
        // These commands work on from the limits in force, so an empty or reversed span is carried
        // through them as well.
        for (const char* span : {"mnuDoubleA", "mnuHalfA", "mnuShiftUp", "mnuDoubleT", "mnuShiftLeft"})
            m.menuItem(QLatin1String(span))->trigger();
        // One more line after the scale commands: storing must go on from whatever limits they
        // left behind.
        t.feed(u"9\r"_qs);
        QCOMPARE(t.data().DatPointer, before + 4);
    }
};

// Supplies main(). The moc file is included after it because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(TstAxisMenu)
#include "tst_axismenu.moc"
