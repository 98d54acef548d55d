// Plot appearance instructions: COLR DISP GRID LOGY RTIM PMOD RGAP TGAP SCHN HCHN SQRD. They set
// the colours, the display switches, the grid-line counts, the logarithmic and real-time axes,
// the area mode, the graphics gaps, which channels are drawn and square digital traces. Most end
// in a redraw; SCHN, HCHN and SQRD show with the next point or redraw. AWTH, the analog line
// width, continues as a drawing line (DrawingInstructions).

#include "core/EngineContext.h"
#include "core/Shell.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "drawing/DrawKeywords.h"
#include "interpreter/Interpreter.h"
#include "interpreter/KeywordTable.h"
#include "interpreter/instructions/Families.h"
#include "link/Options.h"
#include "plot/Plot.h"

namespace tw {

namespace {

// COLR and DISP: each colour letter is a step of its own, so that a bad palette number costs
// that colour only; then the redraw.
void colourLetters(EngineContext& app, Instruction& ins, bool switches)
{
    Interpreter& interp = app.interpreter();
    bool goOn = true;
    displayLetters(app, ins.param, switches, [&](const std::function<void()>& change) {
        goOn = interp.handlerStep(ins, change);
        return goOn;
    });
    if (goOn)
        app.plot().redraw();
}

// The channel number of SCHN and HCHN, 0 to 10; any other is out of range and changes nothing.
size_t channelOf(const QString& param)
{
    const double n = roundHalfEven(val(param));
    if (!(n >= 0 && n <= 10))
        throw RunError(RunError::SubscriptOutOfRange);
    return size_t(n);
}

}  // namespace

void registerAppearanceInstructions(EngineContext& app, KeywordTable& table)
{
    Shell& w = app.shell();
    Plot& plot = app.plot();

    table.add(QStringLiteral("COLR"), [&app](Instruction& ins) { colourLetters(app, ins, false); });
    // The display marks are set directly: no menu command and no "Display" panel refresh.
    table.add(QStringLiteral("DISP"), [&app](Instruction& ins) { colourLetters(app, ins, true); });

    table.add(QStringLiteral("GRID"), [&app, &w](Instruction& ins) {
        setGridLines(app, ins.param);
        w.redraw();
    });

    // The mark and the options box first; the scale switch then swaps in the limits kept for
    // the other kind of scale.
    table.add(QStringLiteral("LOGY"), [&app, &w, &plot](Instruction& ins) {
        const bool on = switchOn(ins.param);
        w.setChecked(QStringLiteral("mnuLogY"), on);
        app.optionValues().setCheck(Options::Check::LogY, on ? 1 : 0);
        plot.setLogY();
        w.redraw();
    });

    // The same kept label as the menu's "Real Time".
    table.add(QStringLiteral("RTIM"), [&app, &w, &plot](Instruction& ins) {
        const bool on = switchOn(ins.param);
        const bool was = w.isChecked(QStringLiteral("mnuRealTime"));
        w.setChecked(QStringLiteral("mnuRealTime"), on);
        app.optionValues().setCheck(Options::Check::RealTime, on ? 1 : 0);
        plot.axis.realTimeLabel(was, on);
        w.redraw();
    });

    table.add(QStringLiteral("PMOD"), [&app, &w](Instruction& ins) {
        setAreaMode(app, val(ins.param));
        w.redraw();
    });

    table.add(QStringLiteral("RGAP"), [&app, &w](Instruction& ins) {
        setRightGap(app, switchOn(ins.param));
        w.redraw();
    });

    table.add(QStringLiteral("TGAP"), [&app, &w](Instruction& ins) {
        setTopGap(app, switchOn(ins.param));
        w.redraw();
    });

    table.add(QStringLiteral("SCHN"), [&plot](Instruction& ins) { plot.ChannelVisible[channelOf(ins.param)] = true; });
    table.add(QStringLiteral("HCHN"), [&plot](Instruction& ins) { plot.ChannelVisible[channelOf(ins.param)] = false; });

    table.add(QStringLiteral("SQRD"), [&w](Instruction& ins) {
        w.setChecked(QStringLiteral("mnuSquareDig"), switchOn(ins.param));
    });
}

}  // namespace tw
