// The window family of the "!" instructions: the plot page, the object area and the main
// window shown or hidden (VSBL SHOW HIDE PVIS), the window and plot sizes (APER PPER ASPC), the
// caption (TITL), the plot page's font (FONT), the toolbar, status strip and menus (TBAR SBAR
// MENU) and the two failure texts (EERR CERR). None of them reports to the log list or the
// status bar.

#include "core/EngineContext.h"
#include "core/Shell.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "interpreter/Interpreter.h"
#include "interpreter/KeywordTable.h"
#include "interpreter/instructions/Families.h"
#include "link/FieldSplit.h"
#include "plot/PictureBox.h"
#include "plot/Plot.h"

#include <algorithm>

namespace tw {

namespace {

// The first two fields of a parameter text, split as ParseData splits it.
std::pair<QString, QString> twoFields(EngineContext& app, const QString& param)
{
    FieldSplitter& f = app.fields();
    f.ParseData(param);
    return {f.ParsedFields.at(0), f.ParsedFields.at(1)};
}

}  // namespace

void registerWindowInstructions(EngineContext& app, KeywordTable& table)
{
    // VSBL: the plot page and the object area together; whether SHOW brings the page back
    // stays as PVIS left it.
    table.add(QStringLiteral("VSBL"), [&app](Instruction& ins) {
        const bool on = switchOn(ins.param);
        app.plot().PicData->setVisible(on);
        app.shell().setObjectAreaVisible(on);
    });

    // SHOW: the plot page when it is meant to be visible, the edition's start-up window
    // unloaded, then the main window shown.
    table.add(QStringLiteral("SHOW"), [&app](Instruction&) { app.shell().showFromStartup(); });

    table.add(QStringLiteral("HIDE"), [&app](Instruction&) {
        Shell& w = app.shell();
        app.plot().PicData->hide();
        w.setObjectAreaVisible(false);
        w.hideWindow();
    });

    // PVIS: the plot page, and whether SHOW makes it visible again.
    table.add(QStringLiteral("PVIS"), [&app](Instruction& ins) {
        const bool on = switchOn(ins.param);
        app.plot().PicData->setVisible(on);
        app.state().PlotPageVisible = on;
    });

    // APER: 100 % or more (or a first value that is no number, once its failure is reported)
    // maximises the window and ends the pass; the lines behind wait for the watchdog's pass.
    table.add(QStringLiteral("APER"), [&app](Instruction& ins) {
        const auto fields = twoFields(app, ins.param);
        const QString& w = fields.first;
        bool maximise = true;
        const bool goOn = app.interpreter().handlerStep(ins, [&maximise, &w] {
            const std::optional<double> pct = toNumber(w);
            if (!pct)
                throw RunError(RunError::TypeMismatch);
            maximise = *pct >= 100;
        });
        if (!goOn)
            return;
        Shell& main = app.shell();
        if (maximise) {
            main.maximizeWindow();
            ins.after = AfterHandler::EndPass;
            return;
        }
        // Without a second value the height takes the width's share.
        const double wp = val(w);
        main.sizeToScreen(wp, fields.second.isEmpty() ? wp : val(fields.second));
    });

    // PPER: the plot picture's share of its area, capped at 100 % only, then laid out.
    table.add(QStringLiteral("PPER"), [&app](Instruction& ins) {
        const auto fields = twoFields(app, ins.param);
        ProgramState& st = app.state();
        st.PlotPctWidth = std::min(val(fields.first), 100.0);
        st.PlotPctHeight = std::min(val(fields.second), 100.0);
        app.shell().formResize();
    });

    // ASPC: the window's width-to-height ratio (0 frees it), applied by one resize pass.
    table.add(QStringLiteral("ASPC"), [&app](Instruction& ins) {
        app.state().AspectRatio = val(ins.param);
        app.shell().Form_Resize();
    });

    // TITL: title and caption as given, the separator's blank included.
    table.add(QStringLiteral("TITL"), [&app](Instruction& ins) {
        app.state().PlotTitle = ins.param;
        app.shell().setTitle(ins.param);
    });

    table.add(QStringLiteral("FONT"), [&app](Instruction& ins) { app.plot().PicData->setFontName(ins.param); });

    // TBAR, SBAR, MENU set the state and never toggle it: the menu item's click handler runs
    // only when its check mark differs from what is asked.
    const auto setShown = [&app](Shell::Bars bars) {
        return [&app, bars](Instruction& ins) { app.shell().showBars(bars, switchOn(ins.param)); };
    };
    table.add(QStringLiteral("TBAR"), setShown(Shell::Bars::Toolbar));
    table.add(QStringLiteral("SBAR"), setShown(Shell::Bars::StatusStrip));
    table.add(QStringLiteral("MENU"), setShown(Shell::Bars::Menus));

    table.add(QStringLiteral("EERR"), [&app](Instruction& ins) { app.state().ExitErrorText = trim(ins.param); });
    table.add(QStringLiteral("CERR"), [&app](Instruction& ins) { app.state().ConnectErrorText = trim(ins.param); });
}

}  // namespace tw
