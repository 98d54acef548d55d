// The window family of the "!" instructions: the plot page, the object area and the main
// window shown or hidden (VSBL SHOW HIDE PVIS), the window and plot sizes (APER PPER ASPC), the
// caption (TITL), the plot page's font (FONT), the toolbar, status strip and menus (TBAR SBAR
// MENU) and the two failure texts (EERR CERR). None of them reports to the log list or the
// status bar.

#include "app/App.h"
#include "app/MainWindow.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "core/Twips.h"
#include "interpreter/Interpreter.h"
#include "interpreter/KeywordTable.h"
#include "interpreter/instructions/Families.h"
#include "link/FieldSplit.h"
#include "plot/PictureBox.h"
#include "plot/Plot.h"

#include <QScreen>
#include <algorithm>

namespace tw {

namespace {

// The first two fields of a parameter text, split as ParseData splits it.
std::pair<QString, QString> twoFields(App& app, const QString& param)
{
    FieldSplitter& f = app.fields();
    f.ParseData(param);
    return {f.ParsedFields.at(0), f.ParsedFields.at(1)};
}

// APER below 100 %: the window leaves its maximised state and takes the share of the screen;
// without a second value the height takes the width's share.
void sizeToScreen(MainWindow& w, const QString& widthPct, const QString& heightPct)
{
    w.setWindowState(w.windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen));
    const QScreen* screen = w.screen();
    const QSize s = screen ? screen->size() : QSize();
    const double wp = val(widthPct);
    const double hp = heightPct.isEmpty() ? wp : val(heightPct);
    const int width = twipsToPixels(pixelsToTwips(s.width()) * wp / 100);
    const int height = twipsToPixels(pixelsToTwips(s.height()) * hp / 100);
    w.resize(std::max(width, 0), std::max(height, 0));
}

}  // namespace

void registerWindowInstructions(App& app, KeywordTable& table)
{
    // VSBL: the plot page and the object area together; whether SHOW brings the page back
    // stays as PVIS left it.
    table.add(QStringLiteral("VSBL"), [&app](Instruction& ins) {
        const bool on = switchOn(ins.param);
        app.plot().PicData->setVisible(on);
        app.mainWindow().PicBack->setVisible(on);
    });

    // SHOW: the plot page when it is meant to be visible, the edition's start-up window
    // unloaded, then the main window shown.
    table.add(QStringLiteral("SHOW"), [&app](Instruction&) { app.mainWindow().showFromStartup(); });

    table.add(QStringLiteral("HIDE"), [&app](Instruction&) {
        MainWindow& w = app.mainWindow();
        app.plot().PicData->hide();
        w.PicBack->hide();
        w.hide();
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
        MainWindow& main = app.mainWindow();
        if (maximise) {
            main.setWindowState((main.windowState() & ~(Qt::WindowMinimized | Qt::WindowFullScreen))
                                | Qt::WindowMaximized);
            ins.after = AfterHandler::EndPass;
            return;
        }
        sizeToScreen(main, w, fields.second);
    });

    // PPER: the plot picture's share of its area, capped at 100 % only, then laid out.
    table.add(QStringLiteral("PPER"), [&app](Instruction& ins) {
        const auto fields = twoFields(app, ins.param);
        ProgramState& st = app.state();
        st.PlotPctWidth = std::min(val(fields.first), 100.0);
        st.PlotPctHeight = std::min(val(fields.second), 100.0);
        app.mainWindow().formResize();
    });

    // ASPC: the window's width-to-height ratio (0 frees it), applied by one resize pass.
    table.add(QStringLiteral("ASPC"), [&app](Instruction& ins) {
        app.state().AspectRatio = val(ins.param);
        app.mainWindow().Form_Resize();
    });

    // TITL: title and caption as given, the separator's blank included.
    table.add(QStringLiteral("TITL"), [&app](Instruction& ins) {
        app.state().PlotTitle = ins.param;
        app.mainWindow().setWindowTitle(ins.param);
    });

    table.add(QStringLiteral("FONT"), [&app](Instruction& ins) { app.plot().PicData->setFontName(ins.param); });

    // TBAR, SBAR, MENU set the state and never toggle it: the menu item's click handler runs
    // only when its check mark differs from what is asked.
    using Click = void (MainWindow::*)();
    const auto setShown = [&app](const char* item, Click click) {
        return [&app, item, click](Instruction& ins) {
            MainWindow& w = app.mainWindow();
            if (switchOn(ins.param) != w.isChecked(QLatin1String(item)))
                (w.*click)();
        };
    };
    table.add(QStringLiteral("TBAR"), setShown("mnuShowTool", &MainWindow::mnuShowTool_Click));
    table.add(QStringLiteral("SBAR"), setShown("mnuShowStatus", &MainWindow::mnuShowStatus_Click));
    table.add(QStringLiteral("MENU"), setShown("mnuShowMenu", &MainWindow::mnuShowMenu_Click));

    table.add(QStringLiteral("EERR"), [&app](Instruction& ins) { app.state().ExitErrorText = trim(ins.param); });
    table.add(QStringLiteral("CERR"), [&app](Instruction& ins) { app.state().ConnectErrorText = trim(ins.param); });
}

}  // namespace tw
