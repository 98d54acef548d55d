// Plot settings by drawing line: scales, labels, title, grid line counts, line width, area mode,
// gaps and switches, the background image, and the calls out of a drawing line: a macro
// routine, an object instruction, a sound, a beep, the values window's min/max commands. Drawing lines are stored and replayed, so a setting made this way is made
// again at the same place of the data at every replay. None of them redraws ("FGRD" excepted);
// a change shows at the next grid or redraw. A check mark set here runs no menu command.

#include "core/EngineContext.h"
#include "core/RunError.h"
#include "core/Shell.h"
#include "core/TextNum.h"
#include "drawing/DrawKeywords.h"
#include "drawing/Drawing.h"
#include "link/DeviceComm.h"
#include "link/Options.h"
#include "platform/Sound.h"
#include "plot/Plot.h"

namespace tw {

namespace {

// A value the program refuses outright: the frame reports "<keyword> <args> -- <why>" and the
// setting keeps its value.
[[noreturn]] void refuse(Drawing& d, const DrawCall& c, const char* why)
{
    d.app().state().ErrContext = c.keyword + u' ' + c.args + QLatin1String(" -- ") + QLatin1String(why);
    throw RunError(RunError::InvalidPropertyValue);
}

}  // namespace

void displayLetters(EngineContext& app, const QString& args, bool switches, const ColourStep& colourStep)
{
    Plot& p = app.plot();
    Shell& shell = app.shell();
    Options& opt = app.optionValues();
    PlotColors& c = p.colors;
    using Swatch = Options::Swatch;
    struct Letter {
        char letter;
        const char* item;  // the display switch, none for "B"
        ColorRef* colour;  // none for "R"
        Swatch swatch;     // shows the colour (unused without one)
    };
    const Letter letters[] = {
        {'G', "mnuGrid", &c.GridColor, Swatch::Grid},
        {'A', "mnuAnalog", &c.AnalogColor, Swatch::Analog},
        {'S', "mnuValues", &c.TextColor, Swatch::Text},
        {'B', nullptr, &c.PlotBackColor, Swatch::Back},
        {'D', "mnuDigital", &c.DigitalColor, Swatch::Digital},
        {'R', "mnuDrawing", nullptr, Swatch::Back},
    };
    const QString upper = ucase(args);
    for (const Letter& l : letters) {
        const qsizetype at = upper.indexOf(QLatin1Char(l.letter));
        if (l.colour && at >= 0 && at + 1 < upper.size() && upper.at(at + 1).isDigit()) {
            const auto change = [&] {
                const double n = roundHalfEven(val(QStringView(upper).mid(at + 1)));
                if (!(n >= 0 && n <= 15))
                    throw RunError(RunError::InvalidCall);
                *l.colour = qbColor(int(n));
                opt.setColour(l.swatch, *l.colour);
            };
            if (!colourStep)
                change();
            else if (!colourStep(change))
                return;
        }
        if (switches && l.item)
            shell.setChecked(QLatin1String(l.item), at >= 0);
    }
}

void setGridLines(EngineContext& app, const QString& args)
{
    AxisSettings& axis = app.plot().axis;
    Options& opt = app.optionValues();
    axis.TimeGridLines = val(args);
    opt.setNumber(Options::Text::TimeGridLines, axis.TimeGridLines);
    const qsizetype comma = args.indexOf(u',');
    if (comma >= 0) {
        axis.AnalogGridLines = val(QStringView(args).mid(comma + 1));
        opt.setNumber(Options::Text::AnalogGridLines, axis.AnalogGridLines);
    }
}

bool setAnalogWidth(EngineContext& app, const QString& text)
{
    const double width = val(text);
    if (width < 1)
        return false;
    app.plot().colors.AnalogLineWidth = width;
    Options& opt = app.optionValues();
    using Width = Options::Width;
    const int at = opt.findWidth(Width::Analog, text.trimmed());
    const int item = at >= 0 ? at : opt.findWidth(Width::Analog, u' ' + text.trimmed());
    if (item >= 0)
        opt.setWidthPosition(Width::Analog, item);
    return true;
}

void setAreaMode(EngineContext& app, double mode)
{
    if (mode != 0 && mode != 1)
        return;
    Shell& shell = app.shell();
    app.plot().PlotAreaMode = mode == 1 ? 1 : 0;
    shell.setChecked(QStringLiteral("mnuArea1"), mode == 0);
    shell.setChecked(QStringLiteral("mnuArea2"), mode == 1);
}

void setRightGap(EngineContext& app, bool on)
{
    app.state().rightGraphicsGap = on ? 3 : 1;
    app.shell().setChecked(QStringLiteral("mnuRGAP"), on);
}

void setTopGap(EngineContext& app, bool on)
{
    app.plot().topGap = on;
    app.shell().setChecked(QStringLiteral("mnuTGAP"), on);
}

void registerSettingKeywords(Drawing& d)
{
    EngineContext& app = d.app();
    Plot& p = app.plot();
    Shell& shell = app.shell();
    ProgramState& st = app.state();
    Options& opt = app.optionValues();

    // Clears the surface and draws the grid, background and drawing list again. Reached from
    // a grid's own replay of the list it only returns its text: it would restart that grid
    // without end.
    d.addKeyword(QStringLiteral("FGRD"), [&p](DrawCall&) {
        if (p.listReplayDepth > 0)
            return;
        p.drawSurface->cls();
        p.Grid();
    });
    // Runs a macro routine through the same call as the "!MACR" instruction; the text is kept
    // upper-cased, without ".TWM", with the "*" and "%" that queued calls write for brackets
    // turned back into "(" and ")".
    d.addKeyword(QStringLiteral("MACR"), [&d, &st](DrawCall& c) {
        st.ErrContext = QStringLiteral("Error processing the Macro. Ensure syntax and spelling correct and file exists");
        QString a = ucase(c.args);
        a.remove(QLatin1String(".TWM"));
        a.replace(u'*', u'(');
        a.replace(u'%', u')');
        c.kept = a;
        if (d.hooks.MACR)
            d.hooks.MACR(a);
    });
    // An object instruction; the text the object interpreter leaves is what the line keeps.
    d.addKeyword(QStringLiteral("POBJ"), [&d](DrawCall& c) {
        d.objDrawText.clear();
        // A drawing on an object draws with this line's point (a replay's own, not the newest).
        const int outer = d.objPointIndex;
        const bool outerWanted = d.objTextWanted;
        d.objPointIndex = c.index;
        d.objTextWanted = c.textWanted;
        const struct Back {
            Drawing& d;
            int index;
            bool wanted;
            ~Back()
            {
                d.objPointIndex = index;
                d.objTextWanted = wanted;
            }
        } back{d, outer, outerWanted};
        if (d.hooks.PlotObj)
            d.hooks.PlotObj(c.args, c.prefix);
        if (c.textWanted)
            c.kept = d.objDrawText.isEmpty() ? c.args : d.objDrawText;
    });
    // Kept for the next grid, which paints it.
    d.addKeyword(QStringLiteral("BIMG"), [&d](DrawCall& c) { d.bimgText = c.args; });
    // A sound from the media folder (or a full path), played in the background: "PWAV" leaves a
    // playing sound alone and drops its own, "IWAV" stops it. With "Play WAV Files" unchecked
    // the line gives no text.
    for (const char* k : {"PWAV", "IWAV"}) {
        const bool interrupt = k[0] == 'I';
        d.addKeyword(QLatin1String(k), [&app, &d, &shell, interrupt](DrawCall& c) {
            if (!shell.isChecked(QStringLiteral("mnuPlayWav"))) {
                c.stopped = true;
                return;
            }
            const QString path = d.mediaFile(c.args);
            if (!path.isEmpty())
                app.sound().play(path, interrupt);
            app.deviceComm().setRThreshold(1);
        });
    }
    // The values window's "Clear Min/Max/Ave" and its "Clear min/max on reset".
    d.addKeyword(QStringLiteral("CLMM"), [&shell](DrawCall&) {
        if (shell.hooks.cmdClearMM_Click)
            shell.hooks.cmdClearMM_Click();
    });
    d.addKeyword(QStringLiteral("CMMR"), [&shell](DrawCall& c) {
        if (shell.hooks.setClearOnReset)
            shell.hooks.setClearOnReset(switchOn(c.args));
    });
    d.addKeyword(QStringLiteral("FONT"), [&p](DrawCall& c) { p.drawSurface->setFontName(c.args); });
    d.addKeyword(QStringLiteral("SPAN"), [&shell](DrawCall& c) { shell.showAnalogSpan(c.args); });
    // The time span box gets "0," and the time as written; the time window's start stays.
    d.addKeyword(QStringLiteral("TMAX"), [&d, &p, &shell, &opt](DrawCall& c) {
        p.scale.TimeMax = val(d.TConvert(c.args));
        shell.showTimeSpan(QStringLiteral("0,") + c.args);
        opt.setNumber(Options::Text::TimeMax, p.scale.TimeMax);
    });
    d.addKeyword(QStringLiteral("AMAX"), [&p, &opt](DrawCall& c) {
        p.scale.AnalogMax = val(c.args);
        opt.setNumber(Options::Text::AnalogMax, p.scale.AnalogMax);
    });
    d.addKeyword(QStringLiteral("AMIN"), [&p, &opt](DrawCall& c) {
        p.scale.AnalogMin = val(c.args);
        opt.setNumber(Options::Text::AnalogMin, p.scale.AnalogMin);
    });
    d.addKeyword(QStringLiteral("PMOD"), [&app](DrawCall& c) { setAreaMode(app, val(c.args)); });
    d.addKeyword(QStringLiteral("AMUL"), [&p, &opt](DrawCall& c) {
        p.axis.AnalogMultiplier = val(c.args);
        opt.setNumber(Options::Text::AnalogMultiplier, p.axis.AnalogMultiplier);
    });
    d.addKeyword(QStringLiteral("SQRD"), [&shell](DrawCall& c) {
        shell.setChecked(QStringLiteral("mnuSquareDig"), switchOn(c.args));
    });
    d.addKeyword(QStringLiteral("RGAP"), [&app](DrawCall& c) { setRightGap(app, switchOn(c.args)); });
    for (const char* k : {"USRS", "STAT"})
        d.addKeyword(QLatin1String(k), [&shell](DrawCall& c) { shell.setUserStatus(c.args); });
    d.addKeyword(QStringLiteral("SHFT"), [&app](DrawCall& c) { app.shell().setShiftAtMax(switchOn(c.args)); });
    d.addKeyword(QStringLiteral("XLBL"), [&p](DrawCall& c) { p.axis.XAxisLabel = c.args; });
    // A divisor of 0 would fail every later grid.
    d.addKeyword(QStringLiteral("TDIV"), [&d, &p](DrawCall& c) {
        const double v = val(c.args);
        if (v == 0)
            refuse(d, c, "Invalid Time Divisor");
        p.axis.TimeDivisor = v;
    });
    d.addKeyword(QStringLiteral("YLBL"), [&st](DrawCall& c) { st.Aunits = c.args; });
    d.addKeyword(QStringLiteral("TITL"), [&st, &shell](DrawCall& c) {
        st.PlotTitle = c.args;
        shell.setTitle(c.args + QStringLiteral(" -Tracewell V3-Pro "));
    });
    d.addKeyword(QStringLiteral("BELL"), [&app](DrawCall&) { app.sound().beep(); });
    d.addKeyword(QStringLiteral("GRID"), [&app](DrawCall& c) { setGridLines(app, c.args); });
    d.addKeyword(QStringLiteral("DISP"), [&app](DrawCall& c) { displayLetters(app, c.args, true); });
    d.addKeyword(QStringLiteral("COLR"), [&app](DrawCall& c) { displayLetters(app, c.args, false); });
    d.addKeyword(QStringLiteral("AWTH"), [&d, &app](DrawCall& c) {
        if (!setAnalogWidth(app, c.args))
            refuse(d, c, "Invalid Line Width");
    });
    // A negative width would fail every later drawing line.
    d.addKeyword(QStringLiteral("DWTH"), [&d](DrawCall& c) {
        const std::optional<int> width = cint(val(c.args));
        if (!width)
            throw RunError(RunError::Overflow);
        if (*width < 0)
            refuse(d, c, "Invalid Line Width");
        d.drawLineWidth = *width;
    });
}

}  // namespace tw
