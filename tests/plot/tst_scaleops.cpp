/*
 * Drives the plot's scale the way a user does, through Axis menu items, prompts and span boxes,
 * and compares the limits left in the plot. A test starts a fresh program, so it begins from the
 * default limits (analog 0 to 250, time 0 to 120) unless it writes its own into the scale. The
 * table-driven tests set limits or text, trigger one action, then check the moved axis and, where
 * it matters, what must stay as it was. Hooks on the plot's grid drawing let some tests look
 * inside a redraw or count redraws. Span boxes apply their text later, from the event loop, so
 * those tests process events before they compare.
 */
#include "PlotFixture.h"
#include "TestApp.h"
#include "app/AxisCommands.h"
#include "app/MainWindow.h"
#include "core/TextNum.h"
#include "link/DeviceComm.h"
#include "ui/options/OptionsDialog.h"
#include "plot/Plot.h"
#include "ui/Dialogs.h"
#include "ui/Toolbar.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QtTest>

using namespace tw;
using tw::test::TestApp;

namespace {

QAction* item(TestApp& t, const char* name) { return t->mainWindow().menuItem(QLatin1String(name)); }

// A mark on page 0 that only a redraw (which clears the page) takes away.
void mark(Plot& p) { p.PicData->pset(p.scale.TimeMin, p.scale.AnalogMin, 0xFF); }
// Reads back the pixel that mark() set, at the corner given by the minimums in force at the time
// of the call.
bool marked(Plot& p) { return p.PicData->point(p.scale.TimeMin, p.scale.AnalogMin) == 0xFF; }

// Holds copies of one axis's limits, so that a later change to the plot's scale does not reach
// them.
struct Limits {
    double min, max;
};

}  // namespace

// Qt Test runs a slot named with _data first and then calls its partner once for each row; the
// partner fetches the columns by name, so the names and types on both sides must agree.
class TstScaleOps : public QObject {
    Q_OBJECT
private slots:
    // Every span command from its Axis menu item, on the linear and the logarithmic scale.
    void commands_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<bool>("logScale");
        QTest::addColumn<bool>("timeAxis");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("newMin");
        QTest::addColumn<double>("newMax");
        // The lower limit stays and the span is scaled: 250 units become 500 here and 125 in the
        // next row.
        QTest::newRow("double analog") << "mnuDoubleA" << false << false << 0.0 << 250.0 << 0.0 << 500.0;
        QTest::newRow("halve analog") << "mnuHalfA" << false << false << 0.0 << 250.0 << 0.0 << 125.0;
        // Shows that the span is doubled and not the upper limit: -10 to 10 spans 20, so the new
        // maximum is -10 + 40 = 30.
        QTest::newRow("double analog off 0") << "mnuDoubleA" << false << false << -10.0 << 10.0 << -10.0 << 30.0;
        // On the logarithmic scale the upper limit moves by one decade, 1000 to 10000, and halving
        // takes it to 100; the lower limit stays.
        QTest::newRow("double analog log") << "mnuDoubleA" << true << false << 0.1 << 1000.0 << 0.1 << 10000.0;
        QTest::newRow("halve analog log") << "mnuHalfA" << true << false << 0.1 << 1000.0 << 0.1 << 100.0;
        // Shifts use the default 20 percent of the span: 20 of 100 here. Moving the plot up lowers
        // both limits, moving it down raises them.
        QTest::newRow("up") << "mnuShiftUp" << false << false << 0.0 << 100.0 << -20.0 << 80.0;
        QTest::newRow("down") << "mnuShiftDown" << false << false << 0.0 << 100.0 << 20.0 << 120.0;
        // A logarithmic analog shift is one decade at both ends and does not use the percentage.
        QTest::newRow("up log") << "mnuShiftUp" << true << false << 0.1 << 1000.0 << 0.01 << 100.0;
        QTest::newRow("down log") << "mnuShiftDown" << true << false << 0.1 << 1000.0 << 1.0 << 10000.0;
        // An upper limit between decades ends on a power of ten: 500 counts as 1000, which gives
        // 100 after a shift up and 10000 after a shift down.
        QTest::newRow("up log off-decade") << "mnuShiftUp" << true << false << 1.0 << 500.0 << 0.1 << 100.0;
        QTest::newRow("down log off-decade") << "mnuShiftDown" << true << false << 1.0 << 500.0 << 10.0 << 10000.0;
        // Time follows the linear rule from a start other than 0: the span of 60 becomes 120, so
        // 10 to 130; halved it is 30, so 10 to 40.
        QTest::newRow("double time") << "mnuDoubleT" << false << true << 10.0 << 70.0 << 10.0 << 130.0;
        QTest::newRow("halve time") << "mnuHalveT" << false << true << 10.0 << 70.0 << 10.0 << 40.0;
        // The logarithmic setting leaves time linear: 0 to 120 doubles to 240 instead of gaining a
        // decade.
        QTest::newRow("double time log") << "mnuDoubleT" << true << true << 0.0 << 120.0 << 0.0 << 240.0;
        // Moving the plot left raises the time limits by 20 percent of the span, and moving it
        // right lowers them.
        QTest::newRow("left") << "mnuShiftLeft" << false << true << 0.0 << 100.0 << 20.0 << 120.0;
        QTest::newRow("right") << "mnuShiftRight" << false << true << 0.0 << 100.0 << -20.0 << 80.0;
        QTest::newRow("left log") << "mnuShiftLeft" << true << true << 0.0 << 100.0 << 20.0 << 120.0;
    }
    void commands()
    {
        QFETCH(QString, menuItem);
        QFETCH(bool, logScale);
        QFETCH(bool, timeAxis);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, newMin);
        QFETCH(double, newMax);
        TestApp t;
        t.check(QStringLiteral("mnuLogY"), logScale);
        Plot& p = t->plot();
        // Time rows need this too: they set no analog limits of their own, and the default minimum
        // of 0 has no logarithm.
        if (logScale) {  // limits the logarithmic scale can show
            p.scale.AnalogMin = 0.1;
            p.scale.AnalogMax = 1000;
        }
        // References into the plot's scale, so the comparisons after the trigger read the new
        // limits through the same names.
        double& lo = timeAxis ? p.scale.TimeMin : p.scale.AnalogMin;
        double& hi = timeAxis ? p.scale.TimeMax : p.scale.AnalogMax;
        lo = min;
        hi = max;
        // Copied before the trigger but after the logarithmic limits are written, since those
        // belong to the state the command must leave alone on the other axis.
        const Limits other = timeAxis ? Limits{p.scale.AnalogMin, p.scale.AnalogMax}
                                      : Limits{p.scale.TimeMin, p.scale.TimeMax};
        // Comes after the limits are set, because the mark is placed at their minimums.
        mark(p);
        QAction* a = t->mainWindow().menuItem(menuItem);
        // Triggering a disabled action does nothing, so this check tells a disabled item apart
        // from a command that computes wrong limits.
        QVERIFY(a->isEnabled());
        a->trigger();
        // Powers of ten come from 10^(a logarithm): equal to 15 digits.
        QCOMPARE(numText(lo), numText(newMin));
        QCOMPARE(numText(hi), numText(newMax));
        QCOMPARE(timeAxis ? p.scale.AnalogMin : p.scale.TimeMin, other.min);
        QCOMPARE(timeAxis ? p.scale.AnalogMax : p.scale.TimeMax, other.max);
        QVERIFY(!marked(p));  // redrawn
    }

    void shiftUpHoldsReceiveEventsOffDuringRedraw()
    {
        TestApp t;
        DeviceComm& comm = t->deviceComm();
        // Stays -1 if the grid hook never runs, so a missing redraw fails the comparison instead
        // of passing as 0.
        int during = -1;
        t->plot().hooks.objGrid = [&] { during = comm.RThreshold(); };
        item(t, "mnuShiftUp")->trigger();
        QCOMPARE(during, 0);
        QCOMPARE(comm.RThreshold(), 1);
        // Cleared again so that the value below must come from the second redraw. Shifting down
        // leaves the threshold at 1 while it draws, unlike shifting up.
        during = -1;
        comm.setRThreshold(1);
        item(t, "mnuShiftDown")->trigger();
        QCOMPARE(during, 1);
    }

    void autoScale_data()
    {
        QTest::addColumn<QString>("observed");  // "max,min"; empty: no data yet
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("newMin");
        QTest::addColumn<double>("newMax");
        // The larger value comes first in the text: 180 and then -5 are observed, and they become
        // the maximum and the minimum.
        QTest::newRow("extremes") << "180,-5" << 0.0 << 250.0 << -5.0 << 180.0;
        QTest::newRow("before any data") << "" << 0.0 << 250.0 << 0.0 << 250.0;
        QTest::newRow("all values equal") << "7,7" << 0.0 << 250.0 << 0.0 << 250.0;
        // A spread of 0.0005 is too small to scale to, so the old limits stay, as they do for
        // equal values.
        QTest::newRow("within 0.001") << "7.0005,7" << 0.0 << 250.0 << 0.0 << 250.0;
        // Limits that are already equal stay as they are, even though usable extremes were
        // observed.
        QTest::newRow("limits equal") << "180,-5" << 3.0 << 3.0 << 3.0 << 3.0;
    }
    void autoScale()
    {
        QFETCH(QString, observed);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, newMin);
        QFETCH(double, newMax);
        TestApp t;
        Plot& p = t->plot();
        p.scale.AnalogMin = min;
        p.scale.AnalogMax = max;
        // With no text nothing is observed, which leaves the live data in its starting state.
        if (!observed.isEmpty()) {
            p.live.observe(val(observed.section(u',', 0, 0)));
            p.live.observe(val(observed.section(u',', 1, 1)));
        }
        item(t, "mnuAutoScale")->trigger();
        QCOMPARE(p.scale.AnalogMin, newMin);
        QCOMPARE(p.scale.AnalogMax, newMax);
    }

    // The observed extremes come from data lines.
    void autoScaleFromReceivedData()
    {
        test::PlotFixture t;
        // Three lines, each ended by a carriage return. The first value, 12, is neither extreme,
        // so both limits must come from later lines.
        t.feed(QStringLiteral("12\r-3.5\r40\r"));
        item(t, "mnuAutoScale")->trigger();
        QCOMPARE(t->plot().scale.AnalogMin, -3.5);
        QCOMPARE(t->plot().scale.AnalogMax, 40.0);
    }

    void shiftPrompts_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<QString>("shownDefault");
        QTest::addColumn<double>("percent");
        QTest::addColumn<QString>("caption");
        QTest::newRow("shift 35") << "mnuShiftvar" << "35" << "Enter the % to shift the plot" << "20" << 35.0
                                  << "Shift plot amount (35%)";
        // An empty answer stands for Cancel. It stores 0 and does not fall back to the default
        // offered in the prompt; letters do the same.
        QTest::newRow("shift cancelled") << "mnuShiftvar" << "" << "Enter the % to shift the plot" << "20" << 0.0
                                         << "Shift plot amount (0%)";
        QTest::newRow("shift letters") << "mnuShiftvar" << "abc" << "Enter the % to shift the plot" << "20" << 0.0
                                       << "Shift plot amount (0%)";
        QTest::newRow("at max 12.5") << "mnuShiftAamount" << "12.5" << "Enter the % to shift the plot at Max"
                                     << "50" << 12.5 << "Shift amount (12.5%)";
        QTest::newRow("at max cancelled") << "mnuShiftAamount" << "" << "Enter the % to shift the plot at Max"
                                          << "50" << 0.0 << "Shift amount (0%)";
    }
    void shiftPrompts()
    {
        QFETCH(QString, menuItem);
        QFETCH(QString, answer);
        QFETCH(QString, prompt);
        QFETCH(QString, shownDefault);
        QFETCH(double, percent);
        QFETCH(QString, caption);
        TestApp t;
        QStringList asked;
        // Records the prompt and its default as a pair, so that the comparison below also fails if
        // the question is asked twice or not at all.
        t->dialogs().setAnswerer([&](const QString& p, const QString& d) {
            asked << p << d;
            return answer;
        });
        Plot& p = t->plot();
        const Limits before{p.scale.AnalogMin, p.scale.AnalogMax};
        t->mainWindow().menuItem(menuItem)->trigger();
        QCOMPARE(asked, QStringList({prompt, shownDefault}));
        // The two menu items store their percentage in different places: one in the plot, the
        // other in the program's state.
        const double got = menuItem == u"mnuShiftvar" ? p.shiftPercent : t->state().maxShiftPercent;
        QCOMPARE(got, percent);
        QCOMPARE(t->mainWindow().menuItem(menuItem)->text(), caption);
        // Entering a percentage must not move the plot by itself; a shift is a separate command.
        QCOMPARE(p.scale.AnalogMin, before.min);
        QCOMPARE(p.scale.AnalogMax, before.max);
    }

    // The new percentage drives the next shift; 0 moves nothing.
    void shiftUsesPromptedPercent()
    {
        TestApp t;
        t->dialogs().setAnswerer([](const QString&, const QString&) { return QStringLiteral("50"); });
        item(t, "mnuShiftvar")->trigger();
        Plot& p = t->plot();
        p.scale.TimeMin = 0;
        p.scale.TimeMax = 100;
        item(t, "mnuShiftLeft")->trigger();
        // 50 percent of the span of 100 moves both limits by 50.
        QCOMPARE(p.scale.TimeMin, 50.0);
        QCOMPARE(p.scale.TimeMax, 150.0);
        // The empty answer sets the percentage to 0, so the shift right that follows must leave
        // the minimum at 50.
        t->dialogs().setAnswerer([](const QString&, const QString&) { return QString(); });
        item(t, "mnuShiftvar")->trigger();
        item(t, "mnuShiftRight")->trigger();
        QCOMPARE(p.scale.TimeMin, 50.0);
    }

    void shiftLeftAtMaxToggle()
    {
        TestApp t;
        MainWindow& w = t->mainWindow();
        QAction* a = item(t, "mnuShiftLeftMax");
        QVERIFY(!a->isChecked());
        a->trigger();
        QVERIFY(a->isChecked());
        // The toolbar value has to follow the menu item's check mark in both directions, 1 when
        // checked and 0 when not.
        QCOMPARE(w.toolValue(QStringLiteral("Shift")), 1);
        a->trigger();
        QVERIFY(!a->isChecked());
        QCOMPARE(w.toolValue(QStringLiteral("Shift")), 0);
    }

    void spanBoxes_data()
    {
        QTest::addColumn<bool>("timeBox");
        QTest::addColumn<double>("divisor");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("newMin");  // limits afterwards (seconds on the time axis)
        QTest::addColumn<double>("newMax");
        QTest::addColumn<bool>("offsetSet");
        QTest::addColumn<QString>("status");  // status panel 2 afterwards, time cut off
        QTest::newRow("analog pair") << false << 1.0 << "-50,50" << -50.0 << 50.0 << false << "";
        // A part that is not a number reads as 0, so "x,75" gives 0 to 75 and is not rejected.
        QTest::newRow("analog unreadable part") << false << 1.0 << "x,75" << 0.0 << 75.0 << false << "";
        // Text without a comma is ignored: the default limits stay and no message appears.
        QTest::newRow("analog no comma") << false << 1.0 << "100" << 0.0 << 250.0 << false << "";
        QTest::newRow("analog equal limits") << false << 1.0 << "5,5" << 0.0 << 250.0 << false
                                             << "5,5 -- Invalid Span";
        // Typed times are multiplied by the divisor to give seconds: 60 minutes become 3600. A
        // start of 0 leaves the offset flag clear, while the start of 10 in the next row sets it.
        QTest::newRow("time minutes from 0") << true << 60.0 << "0,60" << 0.0 << 3600.0 << false << "";
        QTest::newRow("time seconds offset") << true << 1.0 << "10,20" << 10.0 << 20.0 << true << "";
        QTest::newRow("time no comma") << true << 1.0 << "100" << 0.0 << 120.0 << false << "";
        QTest::newRow("time equal limits") << true << 60.0 << "2,2" << 0.0 << 120.0 << false
                                           << "2,2 -- Invalid Span";
    }
    void spanBoxes()
    {
        QFETCH(bool, timeBox);
        QFETCH(double, divisor);
        QFETCH(QString, text);
        QFETCH(double, newMin);
        QFETCH(double, newMax);
        QFETCH(bool, offsetSet);
        QFETCH(QString, status);
        // The three ways a box applies its text: a pick from the list, Enter, leaving the box.
        for (int way = 0; way < 3; ++way) {
            // A new program for each way, so that limits applied by one way cannot make the next
            // one pass.
            TestApp t;
            // The window's delayed first layout redraws and empties the status panel: it runs
            // first, not in the event processing the box's apply waits for.
            t.settleLayout();
            MainWindow& w = t->mainWindow();
            Plot& p = t->plot();
            p.axis.TimeDivisor = divisor;
            QComboBox* box = timeBox ? w.cboTSpans : w.cboASpans;
            box->addItem(text);
            box->setCurrentText(text);
            // The text was added last, so count - 1 is its index. The signal is emitted by hand,
            // as a pick from the list would do.
            if (way == 0)
                emit box->activated(box->count() - 1);
            else if (way == 1)
                QTest::keyClick(box->lineEdit(), Qt::Key_Return);
            else
                QCoreApplication::sendEvent(box->lineEdit(), new QFocusEvent(QEvent::FocusOut));
            QCoreApplication::processEvents();  // the box applies its text once the loop is free
            QCOMPARE(timeBox ? p.scale.TimeMax : p.scale.AnalogMax, newMax);
            QCOMPARE(timeBox ? p.scale.TimeMin : p.scale.AnalogMin, newMin);
            QCOMPARE(p.timeOffsetSet, offsetSet);
            // Keeps what follows the third colon, which drops the time in front of the message.
            QCOMPARE(t.status().section(u':', 3), status);
            // A rejected span is reported in the status panel only and must leave no log line.
            if (!status.isEmpty())
                QVERIFY(t.logLines().filter(QStringLiteral("Invalid Span")).isEmpty());
            // Accepted analog limits are also copied to the options dialog. Rows that end at the
            // default 250 applied nothing, so they are left out.
            if (!timeBox && newMax != 250) {
                QCOMPARE(t->options().txtmin->text(), numText(newMin));
                QCOMPARE(t->options().txtmax->text(), numText(newMax));
            }
        }
    }

    void spanBoxesIgnoreWhileSuppressed()
    {
        TestApp t;
        MainWindow& w = t->mainWindow();
        t->state().spanSuppress = true;
        w.cboASpans->setCurrentText(QStringLiteral("1,2"));
        // Called directly, so the handler has run by the next line and no events need processing.
        // The same text is applied once the flag is cleared.
        t->axisCommands().cboASpans_click();
        QCOMPARE(t->plot().scale.AnalogMax, 250.0);
        t->state().spanSuppress = false;
        t->axisCommands().cboASpans_click();
        QCOMPARE(t->plot().scale.AnalogMax, 2.0);
    }

    // Enter on a typed text applies it without adding it to the list.
    void typedSpanNotAddedToList()
    {
        TestApp t;
        QComboBox* box = t->mainWindow().cboASpans;
        // An editable combo box can insert typed text into its list on Enter, so the count is
        // compared before and after.
        const int n = box->count();
        box->setCurrentText(QStringLiteral("3,9"));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(t->plot().scale.AnalogMax, 9.0);
        QCOMPARE(box->count(), n);
    }

    // Enter or leaving the box on a text that is also in the list applies it once.
    void enterOnListedTextRedrawsOnce()
    {
        TestApp t;
        t.settleLayout();  // its redraw is not one the box asked for
        QComboBox* box = t->mainWindow().cboASpans;
        box->addItem(QStringLiteral("0,5"));
        box->addItem(QStringLiteral("0,25"));
        box->setCurrentIndex(0);
        int redraws = 0;
        // Counts redraws through the grid hook. The limits alone would not show a second apply, as
        // it would set the same values again.
        t->plot().hooks.objGrid = [&] { ++redraws; };
        box->setCurrentText(QStringLiteral("0,25"));
        QTest::keyClick(box->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(t->plot().scale.AnalogMax, 25.0);
        QCoreApplication::processEvents();  // any second apply would have run by now
        QCOMPARE(redraws, 1);
        box->setCurrentText(QStringLiteral("0,5"));
        // Leaving the box adds exactly one redraw to the one from Enter, hence the total of 2.
        QCoreApplication::sendEvent(box->lineEdit(), new QFocusEvent(QEvent::FocusOut));
        QTRY_COMPARE(t->plot().scale.AnalogMax, 5.0);
        QCoreApplication::processEvents();
        QCOMPARE(redraws, 2);
    }

    void defaultsClearTimeOffset()
    {
        TestApp t;
        // Set by hand so that the test shows newplot() clearing the flag and not just its starting
        // value.
        t->plot().timeOffsetSet = true;
        t->mainWindow().newplot();
        QVERIFY(!t->plot().timeOffsetSet);
    }
};

// Supplies main(). The moc file is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(TstScaleOps)
#include "tst_scaleops.moc"
