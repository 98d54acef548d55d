// Plot run-control instructions: PLOT RSET PNTS MAXS MAXR MAXT MAXP SHFT FLSH FAMT SAMT PAMT CLXY
// HISS REFR NEWP. They start and stop plotting, reset the plot, size the store of points, choose
// what happens at the maximum and by how much, forget the last plot click, start a history
// replay, redraw and restore the defaults. Where a setting has a menu item and a toolbar button,
// both follow it; no menu command runs.

#include "core/EngineContext.h"
#include "core/Shell.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "drawing/DrawKeywords.h"
#include "interpreter/KeywordTable.h"
#include "interpreter/instructions/Families.h"
#include "link/Options.h"
#include "platform/Sound.h"
#include "plot/Plot.h"

#include <algorithm>
#include <new>

namespace tw {

namespace {

// The store is indexed by a 32-bit number: its highest index cannot go beyond this.
constexpr double kMaxStoreIndex = 2147483646.0;

// The amount of FAMT, SAMT and PAMT: 50 when it is not above 0.
double amountOf(const QString& param)
{
    const double n = val(param);
    return n > 0 ? n : 50;
}

void setAmountCaption(Shell& w, const char* item, const char* prefix, double value)
{
    w.setCaption(QLatin1String(item), QLatin1String(prefix) + numText(value) + QStringLiteral("%)"));
}

// The start of a history replay: now, a date and time as the data log writes it ("mm/dd/yy
// hh:mm:ss") or as the stamps show it, or a time of day today. A text that is neither fails
// before anything changes.
QDateTime historyStart(EngineContext& app, const QString& param)
{
    const QDateTime now = app.clock().now();
    if (trim(param).isEmpty())
        return now;
    const QString text = param.contains(u'/') || opensWithShortDate(param)
                             ? param
                             : formatDateTime(now, u"yyyy/mm/dd") + u' ' + param;
    const std::optional<double> when = loggedDateValue(text, now.date().year());
    if (!when)
        throw RunError(RunError::TypeMismatch);
    return dateTimeOf(*when);
}

}  // namespace

void registerRunControlInstructions(EngineContext& app, KeywordTable& table)
{
    Shell& w = app.shell();
    Plot& plot = app.plot();
    ProgramState& st = app.state();

    // Only the mark and the button: unlike the menu command, a full store is not reset.
    table.add(QStringLiteral("PLOT"), [&w](Instruction& ins) {
        const bool on = switchOn(ins.param);
        w.setChecked(QStringLiteral("mnuPlotData"), on);
        w.setToolValue(QStringLiteral("Plot"), on ? 1 : 0);
    });

    table.add(QStringLiteral("RSET"), [&plot](Instruction&) { plot.ResetPlot(); });

    // A size the store cannot take (below 0, beyond its index range, or beyond the most points
    // it holds) is reported and leaves the store, the maximum and the options box as they were.
    // A size it takes but the memory cannot hold makes the store full where the memory ends.
    table.add(QStringLiteral("PNTS"), [&app, &plot](Instruction& ins) {
        const double n = val(ins.param);
        if (n < 0)
            throw RunError(RunError::SubscriptOutOfRange);
        if (n > kMaxStoreIndex)
            throw RunError(RunError::Overflow);
        AxisSettings& axis = plot.axis;
        Options& opt = app.optionValues();
        const auto box = Options::Text::MaxDataPoints;
        const double before = axis.MaxDataPoints;
        const QString shown = opt.text(box);
        axis.MaxDataPoints = n;
        opt.setText(box, ins.param);
        try {
            plot.ResetPlot();
        } catch (...) {
            // A size the store refuses is refused before it changes: the old one is still in
            // place.
            axis.MaxDataPoints = before;
            opt.setText(box, shown);
            throw;
        }
    });

    table.add(QStringLiteral("MAXS"), [&w](Instruction&) { w.setStopAtMax(true); });
    table.add(QStringLiteral("MAXR"), [&w](Instruction&) { w.setStopAtMax(false); });

    table.add(QStringLiteral("MAXT"), [&w](Instruction&) {
        w.setMaxByTime(true);
        w.updatelogging();
    });
    table.add(QStringLiteral("MAXP"), [&w](Instruction&) {
        w.setMaxByTime(false);
        w.updatelogging();
    });

    table.add(QStringLiteral("SHFT"), [&app](Instruction& ins) { app.shell().setShiftAtMax(switchOn(ins.param)); });

    table.add(QStringLiteral("FLSH"), [&w](Instruction& ins) {
        w.setChecked(QStringLiteral("mnuCircBuffer"), switchOn(ins.param));
        w.updateplotbar();
    });

    // The flush drops a share of the stored points, held to 1 to 100 %: more than all of them
    // means all of them, and a flush always drops something.
    table.add(QStringLiteral("FAMT"), [&w, &plot](Instruction& ins) {
        plot.flushPercent = std::clamp(amountOf(ins.param), 1.0, 100.0);
        setAmountCaption(w, "mnuFlushAmount", "Flush Amount (", plot.flushPercent);
    });
    table.add(QStringLiteral("SAMT"), [&w, &st](Instruction& ins) {
        st.maxShiftPercent = amountOf(ins.param);
        setAmountCaption(w, "mnuShiftAamount", "Shift amount (", st.maxShiftPercent);
    });
    table.add(QStringLiteral("PAMT"), [&w, &plot](Instruction& ins) {
        plot.shiftPercent = amountOf(ins.param);
        setAmountCaption(w, "mnuShiftvar", "Shift amount (", plot.shiftPercent);
    });

    // No click pending: GETX and GETY send 255; the cursor read-outs are emptied.
    table.add(QStringLiteral("CLXY"), [&app, &w, &st](Instruction&) {
        st.lastClickX = 255;
        st.lastClickY = 255;
        w.setStatusPanelText(8, QString());
        w.setStatusPanelText(9, QString());
        app.sound().beep();
    });

    // A new plot whose time counts from the start given; the "!HISD" lines that follow carry
    // their own times from there. The first history point lies at 0 (not a fraction later).
    table.add(QStringLiteral("HISS"), [&app, &plot](Instruction& ins) {
        const QDateTime start = historyStart(app, ins.param);
        plot.ResetPlot();
        TimeBase& time = plot.time;
        time.plotStartStamp = start;
        time.realTimeBase = start;
        time.plotStartTimer = dateSerial(start);
        time.historyMode = true;
        time.stampLine(app.clock().reading());
        time.lineTime = 0;
        plot.Grid(false);
    });

    table.add(QStringLiteral("REFR"), [&plot](Instruction&) { plot.redraw(); });
    table.add(QStringLiteral("NEWP"), [&app](Instruction&) { app.newplot(); });
}

}  // namespace tw
