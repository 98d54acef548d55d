// The View menu: the window toggles of the auxiliary windows, the display switches that
// redraw the plot, and the choice of the visible page and of the page that receives drawing.

#include "app/App.h"
#include "app/CommandTable.h"
#include "app/PlotCommands.h"
#include "app/ViewCommands.h"
#include "core/Shell.h"
#include "ui/options/OptionsDialog.h"
#include "plot/Plot.h"
#include "ui/LogWindow.h"
#include "ui/MessagesWindow.h"
#include "ui/ValuesWindow.h"
#include "ui/WindowToggle.h"

#include <QAction>
#include <QImage>

namespace tw {

// Binds the menu items through one name-to-handler table and the toolbar keys through lambdas.
// Those lambdas hold this object's address, so it must stay alive and in place for as long as the
// shell can call them.
ViewCommands::ViewCommands(App& app) : m_app(app)
{
    // Each row pairs an item's name with a member function. The name is matched as text, so a new
    // command needs its exact spelling here, including the odd capital in "mnuCLear0".
    const std::pair<const char*, void (ViewCommands::*)()> commands[] = {
        {"mnuViewOptions", &ViewCommands::mnuViewOptions_Click},
        {"mnuViewMsgs", &ViewCommands::mnuViewMsgs_Click},
        {"mnuDisplayValues", &ViewCommands::mnuDisplayValues_Click},
        {"mnuViewLog", &ViewCommands::mnuViewLog_Click},
        {"mnuGrid", &ViewCommands::mnuGrid_Click},
        {"mnuDigital", &ViewCommands::mnuDigital_Click},
        {"mnuAnalog", &ViewCommands::mnuAnalog_Click},
        {"mnuDrawing", &ViewCommands::mnuDrawing_Click},
        {"mnuValues", &ViewCommands::mnuValues_Click},
        {"mnuPlayWav", &ViewCommands::mnuPlayWav_Click},
        {"mnuSplitScreenV", &ViewCommands::mnuSplitScreenV_Click},
        {"mnuView0", &ViewCommands::mnuView0_Click},
        {"mnuView1", &ViewCommands::mnuView1_Click},
        {"mnuDraw0", &ViewCommands::mnuDraw0_Click},
        {"mnuDraw1", &ViewCommands::mnuDraw1_Click},
        {"mnuCLear0", &ViewCommands::mnuCLear0_Click},
        {"mnuClear1", &ViewCommands::mnuClear1_Click},
    };
    Shell& shell = app.shell();
    wireCommands(shell, this, commands);
    // The toolbar's window keys run the same toggles.
    shell.wireTool(QStringLiteral("Options"), [this] { mnuViewOptions_Click(); });
    shell.wireTool(QStringLiteral("Values"), [this] { mnuDisplayValues_Click(); });
    shell.wireTool(QStringLiteral("Messages"), [this] { mnuViewMsgs_Click(); });
    shell.wireTool(QStringLiteral("Logs"), [this] { mnuViewLog_Click(); });
}

void ViewCommands::mnuViewOptions_Click() { toggleWindow(m_app.options()); }
void ViewCommands::mnuViewMsgs_Click() { toggleWindow(m_app.messages()); }
void ViewCommands::mnuDisplayValues_Click() { toggleWindow(m_app.valuesWindow()); }
void ViewCommands::mnuViewLog_Click() { toggleWindow(m_app.logWindow()); }

// The mark is inverted before the redraw, so that the redraw already finds the new state.
void ViewCommands::toggleDisplay(const QString& item)
{
    toggleCheck(m_app.shell(), item);
    m_app.plot().redraw();
}

void ViewCommands::mnuGrid_Click() { toggleDisplay(QStringLiteral("mnuGrid")); }
void ViewCommands::mnuDigital_Click() { toggleDisplay(QStringLiteral("mnuDigital")); }
void ViewCommands::mnuAnalog_Click() { toggleDisplay(QStringLiteral("mnuAnalog")); }
void ViewCommands::mnuDrawing_Click() { toggleDisplay(QStringLiteral("mnuDrawing")); }
void ViewCommands::mnuValues_Click() { toggleDisplay(QStringLiteral("mnuValues")); }

void ViewCommands::mnuPlayWav_Click() { toggleCheck(m_app.shell(), QStringLiteral("mnuPlayWav")); }
// Just the mark changes here: no page is shown or hidden. viewPage reads the mark the next time it
// is called.
void ViewCommands::mnuSplitScreenV_Click() { toggleCheck(m_app.shell(), QStringLiteral("mnuSplitScreenV")); }

// In these four handlers false stands for page 0 (PicData) and true for page 1 (PicData2).
void ViewCommands::mnuView0_Click() { viewPage(false); }
void ViewCommands::mnuView1_Click() { viewPage(true); }
void ViewCommands::mnuDraw0_Click() { drawOnPage(false); }
void ViewCommands::mnuDraw1_Click() { drawOnPage(true); }

void ViewCommands::viewPage(bool page1)
{
    Shell& shell = m_app.shell();
    // With the split mark set, the call ends before anything changes, so the two view marks keep
    // their earlier state as well.
    if (shell.isChecked(QStringLiteral("mnuSplitScreenV")))
        return;
    // The two marks are written as opposites, so one is set and the other clear. For
    // viewPage(true), mnuView0 is cleared, mnuView1 is set, PicData is hidden and PicData2 shown.
    shell.setChecked(QStringLiteral("mnuView0"), !page1);
    shell.setChecked(QStringLiteral("mnuView1"), page1);
    Plot& plot = m_app.plot();
    // The page to hide goes first.
    (page1 ? plot.PicData : plot.PicData2)->hide();
    (page1 ? plot.PicData2 : plot.PicData)->show();
    shell.updateDisplay();
}

// Chooses the drawing target without touching which page is visible, so drawing can go to a hidden
// page. The split mark is not consulted here.
void ViewCommands::drawOnPage(bool page1)
{
    Shell& shell = m_app.shell();
    shell.setChecked(QStringLiteral("mnuDraw0"), !page1);
    shell.setChecked(QStringLiteral("mnuDraw1"), page1);
    Plot& plot = m_app.plot();
    // Both pointers change together and must name different pages: drawOnPage(true) makes PicData2
    // the drawing surface and PicData the other page.
    plot.drawSurface = page1 ? plot.PicData2 : plot.PicData;
    plot.otherPage = page1 ? plot.PicData : plot.PicData2;
    shell.updateDisplay();
}

// An empty picture clears the page to its back colour and drops its background picture.
void ViewCommands::mnuCLear0_Click() { m_app.plot().PicData->setPicture(QImage()); }

void ViewCommands::mnuClear1_Click()
{
    m_app.plot().PicData2->setPicture(QImage());
    // The redraw follows the clearing; in the reverse order the empty picture would wipe whatever
    // had just been drawn on this page.
    m_app.plot().redraw();
}

}  // namespace tw
