// A new plot (`ResetPlot`) and the clearing of the first eleven channels' statistics (`CMM`).

#include "core/EngineContext.h"
#include "core/LineState.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "link/LinkOptions.h"
#include "link/ReceiveQueue.h"
#include "plot/Plot.h"

#include <algorithm>
#include <climits>

namespace tw {

namespace {
// A progress-bar maximum from a number: whole, within the bar's integer range.
int barMaximum(double v)
{
    return v > 0 ? wholeClamped<int>(v) : 0;
}
}  // namespace

void Plot::ResetPlot()
{
    ProgramState& st = m_app.state();
    if (!st.redrawEnabled)
        return;
    Shell& shell = m_app.shell();

    // The store: re-dimensioned and emptied; entry 0 marked as none.
    data.reset(axis.MaxDataPoints);
    m_pointSinceReset = false;
    // Every live trace starts afresh at its next point: no previous digital pattern, channel
    // value or time mark, no observed extremes, values-window sums 0.
    live.startNewPlot();
    // The latest digital bits are the plot's: the macro values read 0 until its first digital
    // line, not the bits of the plot before.
    m_app.lineState().lastDigitalLine = QStringLiteral("0");

    shell.setBarMaximum(Shell::Bar::Points, barMaximum(axis.MaxDataPoints + 5));
    shell.setBarMaximum(Shell::Bar::Queue, barMaximum(m_app.linkOptions().queueSize()));

    if (hooks.newPlotDrawing)
        hooks.newPlotDrawing();

    if (hooks.clearMinMaxOnReset && hooks.clearMinMaxOnReset()) {
        if (hooks.cmdClearMM_Click)
            hooks.cmdClearMM_Click();
        stats.clear(0, ChannelStats::kChannels - 1);
    }

    drawSurface->cls();

    // The time base. A history start keeps the one it was given.
    const QDateTime now = m_app.clock().now();
    const double clock = now.time().msecsSinceStartOfDay() / 1000.0;
    if (!time.historyMode) {
        time.startAt(clock);
        time.plotStartStamp = now;
        time.realTimeBase = now;
    }
    shell.setStatusPanelText(3, formatDateTime(now, u"hh:mm:ss"));
    shell.setBarValue(Shell::Bar::Points, 0);

    // The time axis keeps its width and starts at 0, unless its start was set on purpose.
    if (!timeOffsetSet) {
        const double span = scale.TimeMax - scale.TimeMin;
        scale.TimeMin = 0;
        scale.TimeMax = span;
    }

    // The day offset and the noon flag start afresh. A flag left from the old plot would add a
    // day to the first line after a reset made after midnight; the reset's own clock reading
    // counts as a reading, so that a reset made in the evening still sees the next midnight.
    time.resetDayOffset();
    if (!time.historyMode && clock > 43200)
        time.afternoonSeen = true;

    Grid(false);
    forceObjGrids = true;
    if (hooks.objGrid)
        hooks.objGrid();
    backgroundDrawing = false;
    forceObjGrids = false;

    shell.updateplotbar();
    shell.updatelogging();
    shell.updateDisplay();
    shell.setChecked(QStringLiteral("mnuRGAP"), st.rightGraphicsGap > 1);
    shell.setStatusText(QString());

    // Put in front of the waiting lines, the later first: the reset code runs, then the
    // ".RESET" routine, then whatever was waiting. The reset that begins an opening ends the
    // plot you had: its code runs as at any reset, though the opening's span has begun.
    const LineState& lines = m_app.lineState();
    const bool plotYouHad = lines.openingReset && lines.lineSource != LineState::Source::PlotFile;
    auto queue = [&](const QString& code) {
        if (plotYouHad)
            addRaw(m_app, code);
        else
            queueEventCode(m_app, code);
    };
    if (shell.isChecked(QStringLiteral("mnuMacReset")))
        queue(QStringLiteral("!MACR .RESET"));
    const QString code = hooks.oResetCode ? hooks.oResetCode() : QString();
    if (!code.isEmpty())
        queue(replaced(code, u"(ER)", u"\r"));
}

void Plot::CMM() { stats.clear(0, 10); }

}  // namespace tw
