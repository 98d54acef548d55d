// The Plot menu as a command object: the options dialog's toggle, reset and refresh, what happens at the maximum,
// the data-format switches of "Advanced...", the flush share and the area and gap choices of
// "Plot Mode". The settings are the items' own check marks, mirrored where the options dialog
// shows them; the instructions of the same names set them through the same helpers.

#include "app/App.h"
#include "app/CommandTable.h"
#include "app/AxisCommands.h"
#include "app/PlotCommands.h"
#include "app/ViewCommands.h"
#include "core/Shell.h"
#include "drawing/DrawKeywords.h"
#include "link/FieldSplit.h"
#include "ui/options/OptionsDialog.h"
#include "link/ReceiveBuffer.h"
#include "plot/Plot.h"
#include "ui/Dialogs.h"

#include <QCoreApplication>
#include <QLineEdit>

namespace tw {

// Inverts the item's check mark and returns the new state, so a caller can pass it on without
// reading the mark again.
bool toggleCheck(Shell& shell, const QString& item)
{
    const bool on = !shell.isChecked(item);
    shell.setChecked(item, on);
    return on;
}

PlotCommands::PlotCommands(App& app) : m_app(app)
{
    using Command = void (PlotCommands::*)();
    // Each menu item's name is paired with the member function that serves it, and wireCommands
    // binds the pairs to this object. A new command needs a row here as well as its handler.
    const std::pair<const char*, Command> commands[] = {
        {"mnuPlotData", &PlotCommands::mnuPlotData_Click},
        {"mnuConfigPort", &PlotCommands::mnuConfigPort_Click},
        {"mnuReset", &PlotCommands::mnuReset_Click},
        {"mnuRefresh", &PlotCommands::mnuRefresh_Click},
        {"mnuMaxTimeReset", &PlotCommands::mnuMaxTimeReset_Click},
        {"mnuResetPntsMax", &PlotCommands::mnuResetPntsMax_Click},
        {"mnuResetStop", &PlotCommands::mnuResetStop_Click},
        {"mnuCircBuffer", &PlotCommands::mnuCircBuffer_Click},
        {"mnuErrT", &PlotCommands::mnuErrT_Click},
        {"mnuClearQue", &PlotCommands::mnuClearQue_Click},
        {"mnuSpecialParse", &PlotCommands::mnuSpecialParse_Click},
        {"mnuParseChar", &PlotCommands::mnuParseChar_Click},
        {"mnuFlushAmount", &PlotCommands::mnuFlushAmount_Click},
        {"mnuArea1", &PlotCommands::mnuArea1_Click},
        {"mnuArea2", &PlotCommands::mnuArea2_Click},
        {"mnuRGAP", &PlotCommands::mnuRGAP_Click},
        {"mnuTGAP", &PlotCommands::mnuTGAP_Click},
        {"mnuShowRedrawing", &PlotCommands::mnuShowRedrawing_Click},
        {"mnuSquareDig", &PlotCommands::mnuSquareDig_Click},
    };
    Shell& shell = app.shell();
    wireCommands(shell, this, commands);
    // The toolbar buttons run the same handlers as the menu items, so both routes have the same
    // effects. The lambdas capture `this`, so the object has to outlive any use of the buttons.
    shell.wireTool(QStringLiteral("Plot"), [this] { mnuPlotData_Click(); });
    shell.wireTool(QStringLiteral("Reset"), [this] { mnuReset_Click(); });
}

// Turns plotting on or off. The menu item's mark holds the current state, and the toolbar button
// is set to match it, whichever of the two was used. Turning plotting off leaves the stored points
// alone; turning it on clears the plot only when the data already fills MaxDataPoints.
void PlotCommands::mnuPlotData_Click()
{
    Shell& shell = m_app.shell();
    Plot& plot = m_app.plot();
    const bool on = !shell.isChecked(QStringLiteral("mnuPlotData"));
    shell.setChecked(QStringLiteral("mnuPlotData"), on);
    shell.setToolValue(QStringLiteral("Plot"), on ? 1 : 0);
    // Plotting never resumes into a full data buffer.
    if (on && plot.data.full(plot.axis.MaxDataPoints))
        plot.ResetPlot();
}

void PlotCommands::mnuConfigPort_Click()
{
    // Goes through the View menu's command, then lets pending events run before returning. Other
    // handlers can therefore run inside this call.
    m_app.viewCommands().mnuViewOptions_Click();
    QCoreApplication::processEvents();
}

void PlotCommands::mnuReset_Click() { m_app.plot().ResetPlot(); }
void PlotCommands::mnuRefresh_Click() { m_app.plot().redraw(); }

// This and mnuResetPntsMax_Click are the two sides of one setting: true makes time the measure of
// the maximum, false the number of points.
void PlotCommands::mnuMaxTimeReset_Click() { m_app.shell().setMaxByTime(true); }

void PlotCommands::mnuResetPntsMax_Click() { m_app.shell().setMaxByTime(false); }


void PlotCommands::mnuResetStop_Click()
{
    Shell& shell = m_app.shell();
    // The new state is the opposite of the present mark, and the shell is asked to apply it rather
    // than the mark being flipped here.
    shell.setStopAtMax(!shell.isChecked(QStringLiteral("mnuResetStop")));
}


void PlotCommands::mnuCircBuffer_Click()
{
    // The mark is toggled here as well: when the box already holds the new value its handler
    // does not run.
    const bool on = toggleCheck(m_app.shell(), QStringLiteral("mnuCircBuffer"));
    // The mark is already changed at this point, so a handler that the box runs finds the new
    // state in it.
    OptionsDialog::setValue(m_app.options().chkFlush, on ? 1 : 0);
    m_app.shell().updateplotbar();
}

void PlotCommands::mnuErrT_Click() { toggleCheck(m_app.shell(), QStringLiteral("mnuErrT")); }

// Empties only the raw input buffer; the plot's stored points are not touched here.
void PlotCommands::mnuClearQue_Click() { m_app.rawdatain().clear(); }

void PlotCommands::mnuSpecialParse_Click()
{
    // The options dialog writes this mark from its own option when its data tab is applied, so it
    // is told of the new choice here.
    m_app.options().chooseSpecialParse(toggleCheck(m_app.shell(), QStringLiteral("mnuSpecialParse")));
}

void PlotCommands::mnuParseChar_Click()
{
    // A reference to the field splitter's own delimiter: it is the prompt's starting text, and
    // assigning the answer changes the delimiter in use. The answer is stored as returned, and the
    // caption then shows it, so ";" gives "Special Parse Delimiter (;)".
    QString& c = m_app.fields().ParseChar;
    c = m_app.dialogs().inputBox(QStringLiteral("Special Parse Delimiter"), c, QStringLiteral("Parse Character"));
    m_app.shell().setCaption(QStringLiteral("mnuParseChar"), QStringLiteral("Special Parse Delimiter (") + c + u')');
    // cmdSetData_Click copies this box back into ParseChar, so an old text left here would undo
    // the change at the next apply.
    m_app.options().txtParseChar->setText(c);
}

void PlotCommands::mnuFlushAmount_Click()
{
    // Hands the helper the present share together with the menu item and the opening part of its
    // caption.
    promptPercent(m_app, QStringLiteral("Enter the % of stored points to drop at a flush"), m_app.plot().flushPercent,
                  QStringLiteral("mnuFlushAmount"), QStringLiteral("Flush Amount ("));
}

void PlotCommands::mnuArea1_Click()
{
    // The mode is changed first, so that the plot bar and the redraw both work from the new one.
    // mnuArea2_Click keeps the same order with mode 1.
    setAreaMode(m_app, 0);
    m_app.shell().updateplotbar();
    m_app.plot().redraw();
}

void PlotCommands::mnuArea2_Click()
{
    setAreaMode(m_app, 1);
    m_app.shell().updateplotbar();
    m_app.plot().redraw();
}

void PlotCommands::mnuRGAP_Click()
{
    // The helper receives the wanted state, the opposite of the present mark, instead of a request
    // to toggle. The redraw follows because the gap changes the plot's layout; mnuTGAP_Click works
    // the same way for the top gap.
    setRightGap(m_app, !m_app.shell().isChecked(QStringLiteral("mnuRGAP")));
    m_app.plot().redraw();
}

void PlotCommands::mnuTGAP_Click()
{
    setTopGap(m_app, !m_app.shell().isChecked(QStringLiteral("mnuTGAP")));
    m_app.plot().redraw();
}

// This handler and the next change only their marks and, unlike the area and gap choices, ask for
// no redraw.
void PlotCommands::mnuShowRedrawing_Click() { toggleCheck(m_app.shell(), QStringLiteral("mnuShowRedrawing")); }
void PlotCommands::mnuSquareDig_Click() { toggleCheck(m_app.shell(), QStringLiteral("mnuSquareDig")); }

}  // namespace tw
