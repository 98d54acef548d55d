// What happens when the plot is full (`CheckMax`): the automatic snapshot, save and print,
// then stop, shift, flush and reset, each by its own options and in this order.

#include "core/Dialogs.h"
#include "core/EngineContext.h"
#include "core/NestedWaits.h"
#include "core/Paths.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "link/Options.h"
#include "link/ReceivePump.h"
#include "plot/Plot.h"

#include <algorithm>
#include <cmath>

namespace tw {

QString autoSaveName(const Paths& paths, const QString& title, bool appendDateTime, const QDateTime& now)
{
    QString folder = paths.programDir();
    folder.chop(1);
    QString name = Paths::inFolder(folder + QStringLiteral("\\data\\"), title);
    if (appendDateTime)
        name += formatDateTime(now, u"mm-dd") + QStringLiteral("_at_") + formatDateTime(now, u"hh-mm-ss");
    return paths.toNative(name + QStringLiteral(".plt"));
}

const Plot::MaxSwitches& Plot::maxSwitches()
{
    if (!m_maxSwitches.plotData) {
        Shell& shell = m_app.shell();
        auto item = [&shell](const char* name) { return &shell.menuSwitch(QLatin1String(name)); };
        m_maxSwitches = {item("mnuPlotData"),     item("mnuAutoTime"),  item("mnuCircBuffer"),
                         item("mnuAutoPoints"),   item("mnuAutoSnap"),  item("mnuAutoSave"),
                         item("mnuAutoPrint"),    item("mnuMaxTimeReset"), item("mnuResetStop"),
                         item("mnuConnect"),      shell.toolSwitch(QStringLiteral("Stop")),
                         shell.toolSwitch(QStringLiteral("Shift"))};
    }
    return m_maxSwitches;
}

bool Plot::maxRulesMayAct(double t)
{
    const ShellSwitch* plotData = maxSwitches().plotData;
    return plotData && plotData->isChecked() && (data.full(axis.MaxDataPoints) || t >= scale.TimeMax);
}

void Plot::CheckMax(double& t)
{
    Shell& shell = m_app.shell();
    const MaxSwitches& sw = maxSwitches();
    auto on = [](const ShellSwitch* s) { return s && s->isChecked(); };
    auto full = [this] { return data.full(axis.MaxDataPoints); };
    auto late = [this, &t] { return t >= scale.TimeMax; };

    // While an opening restores the plot (redraws off: a reset does nothing) the store, the
    // maximum and the time are the file's until its lines have run: the rules act at the first
    // line after it. Acting here would restart the plot's time with no reset, or flush the
    // points being restored.
    if (!m_app.state().redrawEnabled)
        return;
    // Neither full nor late: no rule below can act (shifting needs a time past the end).
    if (!maxRulesMayAct(t)) {
        if (on(sw.plotData))
            m_maxActionsDone = false;
        return;
    }

    // 1. The automatic actions, once per crossing of the maximum: a full store that is never
    // freed (shifting, or a time-only maximum) would otherwise repeat them for every line.
    const bool atMax = (on(sw.autoTime) && late())
                       || ((!on(sw.circBuffer) || on(sw.autoPoints)) && full());
    if (!atMax) {
        m_maxActionsDone = false;
    } else if (!m_maxActionsDone) {
        m_maxActionsDone = true;
        Options& opt = m_app.optionValues();
        if (on(sw.autoSnap) && hooks.snapshot) {
            hooks.snapshot(opt.autoSnapName(), true);
            // The line that reached the maximum is still being handled: a pass run in these
            // events would put the lines behind it into the plot first (and reset it at their
            // own maximum, so that the save below writes their plot, not the full one). The
            // window's events and timers run; what they do is no line's. (The whole window's
            // snapshot holds the lines in its own events alike.)
            const ReceivePump::PassHold linesWait(m_app.pump());
            m_app.dialogs().waits().letEventsRun();
        }
        if (on(sw.autoSave)) {
            shell.CommonDialog1.FileName =
                autoSaveName(m_app.paths(), opt.autoSaveTitle(), opt.appendDateTime(), m_app.clock().now());
            if (hooks.SavePlot)
                hooks.SavePlot();
        }
        if (on(sw.autoPrint) && hooks.mnuFilePrint_Click) {
            hooks.mnuFilePrint_Click();
            m_app.dialogs().waits().letEventsRun();
        }
    }

    // 2. Stop.
    if ((!on(sw.circBuffer) && full()) || (on(sw.maxTimeReset) && late())) {
        if (on(sw.stop)) {
            shell.setToolValue(QStringLiteral("Plot"), 0);
            shell.setChecked(QStringLiteral("mnuPlotData"), false);
        }
    }

    // 3. Shift: the newest point lands maxShiftPercent from the right end.
    if (t > scale.TimeMax && on(sw.plotData) && on(sw.connect)
        && on(sw.shift)) {
        const double span = scale.TimeMax - scale.TimeMin;
        scale.TimeMin = t - span * (100 - m_app.state().maxShiftPercent) / 100;
        if (span > 10)
            scale.TimeMin = vbInt(scale.TimeMin);
        scale.TimeMax = scale.TimeMin + span;
        redraw();
    }

    // 4. Flush: the oldest points are dropped, the rest move down. The share is held to 1 to
    // 100 %: 0 would leave the pointer past the last entry, above 100 would move entries from
    // beyond it. The setting itself stays as it was set.
    if (on(sw.circBuffer) && full() && on(sw.plotData)) {
        const double p = std::clamp(flushPercent, 1.0, 100.0);
        const int n = data.DatPointer;
        const int last = data.highestIndex();
        const int keep = std::max(0, int(vbInt(n * (1 - p / 100))));
        const int offset = int(vbInt(p / 100 * n));
        data.dropFront(keep, offset);
        data.DatPointer = std::min(keep + 1, last);
    }

    // 5. Reset. A plot that took no point in the second since it was reset has nothing to
    // begin again from: at a maximum it is at already (0 points, a time axis ending at or
    // near 0), reset again, it would run the reset's code for every line of that code, without
    // end.
    const bool untouched = data.DatPointer == 0 && !m_pointSinceReset && t < 1;
    if (!on(sw.shift) && !on(sw.resetStop) && !untouched && ((on(sw.maxTimeReset) && late()) || full())) {
        const QDateTime now = m_app.clock().now();
        time.startAt(now.time().msecsSinceStartOfDay() / 1000.0);
        time.stampLine({now.date(), now.time().msecsSinceStartOfDay()});
        t = 0;
        ResetPlot();
    }
}

}  // namespace tw
