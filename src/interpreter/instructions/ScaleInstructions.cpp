// Scale instructions: AMAX AMIN TMAX TMIN SPAN TDIV AMUL XLBL YLBL AMSK, and ASCL SFTU SFTD SFTL
// SFTR DBLT DBLA HLVT HLVA, which run the Axis menu's span operations. The numbers are read
// from the parameter text (its separator in front does no harm); the limits are mirrored into
// the options dialog's boxes as the menu commands mirror them.

#include "core/EngineContext.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "drawing/Drawing.h"
#include "interpreter/KeywordTable.h"
#include "interpreter/instructions/Families.h"
#include "link/DeviceComm.h"
#include "link/Options.h"
#include "plot/Plot.h"


namespace tw {

namespace {

// One line that sets both limits to the same value leaves the page nothing to divide by.
void refuseSpan(EngineContext& app, const Instruction& ins)
{
    app.shell().statusReport(ins.keyword + ins.param + QStringLiteral(" -- Invalid Span"));
}

}  // namespace

void registerScaleInstructions(EngineContext& app, KeywordTable& table)
{
    Plot& p = app.plot();
    Shell& w = app.shell();
    Options& opt = app.optionValues();

    // One limit at a time: settings texts send the two limits one after the other, so a limit
    // equal to the other is stored (the grid keeps the last scale until they differ).
    table.add(QStringLiteral("AMAX"), [&p, &opt](Instruction& ins) {
        p.scale.AnalogMax = val(ins.param);
        opt.setNumber(Options::Text::AnalogMax, p.scale.AnalogMax);
        p.redraw();
    });
    table.add(QStringLiteral("AMIN"), [&p, &opt](Instruction& ins) {
        p.scale.AnalogMin = val(ins.param);
        opt.setNumber(Options::Text::AnalogMin, p.scale.AnalogMin);
        p.redraw();
    });

    // The time window 0..t time units through the time span list.
    table.add(QStringLiteral("TMAX"), [&app, &p, &w, &opt](Instruction& ins) {
        const double v = val(app.drawing().TConvert(ins.param));
        if (v == 0) {
            refuseSpan(app, ins);
            return;
        }
        const QString span = QStringLiteral("0,") + numText(v);
        w.showTimeSpan(span);
        p.applySpanText(span, false);
        opt.setNumber(Options::Text::TimeMax, p.scale.TimeMax);
        p.redraw();
    });
    // The start of the time window, kept by the next reset unless it is 0.
    table.add(QStringLiteral("TMIN"), [&app, &p, &opt](Instruction& ins) {
        p.timeOffsetSet = true;
        const double v = val(app.drawing().TConvert(ins.param));
        p.scale.TimeMin = v * p.axis.TimeDivisor;
        if (p.scale.TimeMin == 0)
            p.timeOffsetSet = false;
        opt.setNumber(Options::Text::TimeMin, p.scale.TimeMin);
        p.redraw();
    });

    // The analog span through the analog span list; the text is compared as written, its
    // separator in front included.
    table.add(QStringLiteral("SPAN"), [&app, &p, &w](Instruction& ins) {
        const auto pair = Plot::spanPair(ins.param);
        if (pair && pair->first == pair->second) {
            refuseSpan(app, ins);
            return;
        }
        w.showAnalogSpan(ins.param);
        p.applySpanText(ins.param, true);
        p.redraw();
    });

    // A divisor of 0 would make every later time span 0 seconds wide.
    table.add(QStringLiteral("TDIV"), [&p, &w](Instruction& ins) {
        const double v = val(ins.param);
        if (v == 0) {
            w.statusReport(ins.keyword + ins.param + QStringLiteral(" -- Invalid Time Divisor"));
            return;
        }
        p.axis.TimeDivisor = v;
        p.redraw();
    });
    table.add(QStringLiteral("AMUL"), [&p, &opt](Instruction& ins) {
        p.axis.AnalogMultiplier = val(ins.param);
        opt.setNumber(Options::Text::AnalogMultiplier, p.axis.AnalogMultiplier);
    });
    table.add(QStringLiteral("XLBL"), [&p](Instruction& ins) {
        p.axis.XAxisLabel = ins.param;
        p.redraw();
    });
    table.add(QStringLiteral("YLBL"), [&app, &p](Instruction& ins) {
        app.state().Aunits = ins.param;
        p.redraw();
    });
    table.add(QStringLiteral("AMSK"), [&app, &p](Instruction& ins) {
        app.state().ValueMask = trim(ins.param);
        p.redraw();
    });

    // The Axis menu's span operations.
    using Op = void (*)(EngineContext&);
    const std::pair<const char*, Op> commands[] = {
        {"ASCL", [](EngineContext& a) { a.plot().autoScale(); }},
        {"SFTU",
         [](EngineContext& a) {
             // No receive events while the plot moves up, as the menu command holds them.
             const ReceiveHold hold(a.deviceComm());
             a.plot().shiftAnalog(true);
         }},
        {"SFTD", [](EngineContext& a) { a.plot().shiftAnalog(false); }},
        {"SFTL", [](EngineContext& a) { a.plot().shiftTime(true); }},
        {"SFTR", [](EngineContext& a) { a.plot().shiftTime(false); }},
        {"DBLT", [](EngineContext& a) { a.plot().doubleTime(); }},
        {"DBLA", [](EngineContext& a) { a.plot().doubleAnalog(); }},
        {"HLVT", [](EngineContext& a) { a.plot().halveTime(); }},
        {"HLVA", [](EngineContext& a) { a.plot().halveAnalog(); }},
    };
    for (const auto& entry : commands) {
        const Op command = entry.second;
        table.add(QLatin1String(entry.first), [&app, command](Instruction&) { command(app); });
    }
}

}  // namespace tw
