// The waits of the main window's own steps: the automatic actions at the plot's maximum and the
// restore of the defaults let events run in the middle of a line. The board's lines behind it
// wait until the line is done, and what runs in those events (a timer's box) is no line's.

#include "BusyBoard.h"
#include "TestApp.h"
#include "app/MainWindow.h"
#include "core/Dialogs.h"
#include "core/NestedWaits.h"
#include "core/RunError.h"
#include "link/ReceivePump.h"
#include "plot/Plot.h"
#include "ui/Toolbar.h"
#include "ui/options/OptionsDialog.h"

#include <QCheckBox>
#include <QFile>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

using namespace tw;
using namespace tw::test;

namespace {

// Plotting on, a store of five points, and at its maximum an automatic action (the snapshot or
// the print, the save after it), then the reset.
void plotToFivePoints(TestApp& t, const QString& action)
{
    t.check(QStringLiteral("mnuPlotData"));
    t->mainWindow().tbToolBar->setValue(QStringLiteral("Plot"), 1);
    t.check(action);
    t.check(QStringLiteral("mnuAutoSave"));
    OptionsDialog::setValue(t->options().chkAppendDT, 0);
    t->plot().axis.MaxDataPoints = 5;
}

// Runs `then` right after the automatic action at the maximum: after the real snapshot; in
// place of the print, which needs a printer.
void afterTheAction(TestApp& t, const QString& action, const std::function<void()>& then)
{
    PlotHooks& h = t->plot().hooks;
    if (action == u"mnuAutoSnap") {
        h.snapshot = [snapshot = h.snapshot, then](const QString& name, bool atMaximum) {
            snapshot(name, atMaximum);
            then();
        };
    } else {
        h.mnuFilePrint_Click = then;
    }
}

QStringList storedValues(Plot& p)
{
    QStringList values;
    for (int k = 0; k < p.data.DatPointer; ++k)
        values << p.data.ptText[size_t(k)];
    return values;
}

}  // namespace

class TstWaitsApp : public QObject {
    Q_OBJECT

private slots:
    // The line that fills the store has the automatic snapshot taken at the maximum, and the
    // events after it run with the pump's tick among them. The lines behind it run once that
    // line is done: the automatic save writes the full plot, and the new plot holds their
    // points, in order.
    void theLinesBehindTheMaximumWaitForIt_data()
    {
        QTest::addColumn<bool>("wholeWindow");  // the snapshot lets events run itself
        QTest::newRow("a snapshot of the plot") << false;
        QTest::newRow("a snapshot of the whole window") << true;
    }
    void theLinesBehindTheMaximumWaitForIt()
    {
        QFETCH(bool, wholeWindow);
        const QString action = QStringLiteral("mnuAutoSnap");
        TestApp t;
        t.startAndTick();
        plotToFivePoints(t, action);
        t.check(QStringLiteral("mnuForm"), wholeWindow);
        Plot& p = t->plot();
        // The pump's tick falls due in the first events the step lets run: the whole window's
        // snapshot's own, or those after the plot's snapshot.
        PlotHooks& h = p.hooks;
        h.snapshot = [&t, snapshot = h.snapshot](const QString& name, bool atMaximum) {
            QTimer::singleShot(0, &t.app().mainWindow(), [&t] { t->pump().Timer3_Timer(); });
            snapshot(name, atMaximum);
        };
        QStringList saved;
        p.hooks.SavePlot = [&, save = p.hooks.SavePlot] {
            saved = storedValues(p);
            save();
        };
        t.run(QStringLiteral("1\r2\r3\r4\r5\r6\r7\r8\r"));
        QCOMPARE(saved, (QStringList{u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs}));
        QCOMPARE(storedValues(p), (QStringList{u"6"_qs, u"7"_qs, u"8"_qs}));
    }

    // The nested waits stand at their bound when a line lets events run in the middle of its
    // steps (at the maximum of time, after its automatic action; "!NEWP", while it restores the
    // defaults) and a timer opens a box in them. The box is the timer's: it is not shown and its
    // text goes to the log list; the line is not reported refused.
    void aTimersBoxInTheEventsALineLetsRun_data()
    {
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("after");  // the step after which the timer falls due
        QTest::newRow("at the maximum, after the snapshot") << "3\r" << "mnuAutoSnap";
        QTest::newRow("at the maximum, after the print") << "3\r" << "mnuAutoPrint";
        QTest::newRow("!NEWP, the reset's events") << "!NEWP\r" << "clearFixedTimeMin";
        QTest::newRow("!NEWP, the options' events") << "!NEWP\r" << "cmdClearMM_Click";
    }
    void aTimersBoxInTheEventsALineLetsRun()
    {
        QFETCH(QString, lines);
        QFETCH(QString, after);
        TestApp t;
        t.startAndTick();
        // A maximum by time: the line whose own time reaches it has the rules act before its
        // point, while it is handled.
        t.check(QStringLiteral("mnuPlotData"));
        t->mainWindow().tbToolBar->setValue(QStringLiteral("Plot"), 1);
        t.check(after.startsWith(u"mnu") ? after : u"mnuAutoSnap"_qs);
        t.check(QStringLiteral("mnuAutoTime"));
        t.check(QStringLiteral("mnuAutoPoints"), false);
        t->plot().scale.TimeMax = 10;
        t.setClockSeconds(1000);
        t->plot().ResetPlot();
        t.run(QStringLiteral("1\r2\r"));
        t.setClockSeconds(1030);
        realBoxes(t);
        bool refused = false;
        bool boxRan = false;
        auto timersBox = [&] {
            QTimer::singleShot(0, &t.app().mainWindow(), [&] {
                boxRan = true;
                try {
                    t->dialogs().msgBox(QStringLiteral("the timer's box"));
                } catch (const RunError&) {
                    refused = true;
                }
            });
        };
        ShellHooks& hooks = t->mainWindow().hooks;
        if (after.startsWith(u"mnu"))
            afterTheAction(t, after, timersBox);
        else if (after == u"clearFixedTimeMin")
            hooks.clearFixedTimeMin = [&, step = hooks.clearFixedTimeMin] {
                if (step)
                    step();
                timersBox();
            };
        else
            hooks.cmdClearMM_Click = [&, step = hooks.cmdClearMM_Click] {
                if (step)
                    step();
                timersBox();
            };
        {
            std::vector<std::unique_ptr<NestedWaits::Wait>> standing;
            while (t->dialogs().waits().depth() < NestedWaits::kMost)
                standing.push_back(std::make_unique<NestedWaits::Wait>(t->dialogs().waits()));
            t.queue(lines);
            t.runPass();
        }
        QVERIFY(boxRan);
        QVERIFY2(!refused, "the timer's box was refused as the line's");
        QVERIFY(t.logLines().contains(u"the timer's box"_qs));
        QCOMPARE(t.errorLogLines(QStringLiteral("frmmain.ProcessData")), 0);
    }
};

QTEST_MAIN(TstWaitsApp)
#include "tst_waitsapp.moc"
