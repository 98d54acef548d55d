#pragma once
// The Plot menu as a command object: the options dialog's toggle, reset and refresh (also the
// toolbar's "Reset"), what happens at the maximum, the data-format switches of "Advanced...",
// the flush share and the area and gap choices of "Plot Mode". It wires its items itself; the
// handlers keep the program's names.

#include <QString>

namespace tw {

class App;
class Shell;

// Inverts a check mark without anything else; gives the new state.
bool toggleCheck(Shell& shell, const QString& item);

class PlotCommands {
public:
    explicit PlotCommands(App& app);
    PlotCommands(const PlotCommands&) = delete;
    PlotCommands& operator=(const PlotCommands&) = delete;

    // "Plot Data" (also the toolbar's "Plot"): the mark toggled, the button set to match; plotting
    // never resumes into a full data buffer.
    void mnuPlotData_Click();
    // "Configure Port": the options dialog's window toggle, then pending events run once.
    void mnuConfigPort_Click();
    void mnuReset_Click();    // ResetPlot
    void mnuRefresh_Click();  // redraw
    // "Max based on time" or "on data points": checked, the other cleared, the "Plot" panel.
    void mnuMaxTimeReset_Click();
    void mnuResetPntsMax_Click();
    // "Stop at max": toggled, the toolbar's "Stop" pressed to match.
    void mnuResetStop_Click();
    // "Flush old Data Points": toggled, the options box "Flush" set to match, the "Plot" panel.
    void mnuCircBuffer_Click();
    void mnuErrT_Click();
    // "Clear Queue": every waiting line and the partly received one are dropped.
    void mnuClearQue_Click();
    // "Use Special Parse Delimiter": the options dialog's "ASCII" choice, the mark toggled,
    // the special-parse choice when now on ("Use Binary Data" is left alone).
    void mnuSpecialParse_Click();
    // The prompts for the delimiter (any answer, empty included) and the flush share (the
    // answer's leading number; no range: the flush holds it to 1..100 %).
    void mnuParseChar_Click();
    void mnuFlushAmount_Click();
    void mnuArea1_Click();
    void mnuArea2_Click();
    void mnuRGAP_Click();
    void mnuTGAP_Click();
    void mnuShowRedrawing_Click();
    void mnuSquareDig_Click();

private:
    App& m_app;
};

}  // namespace tw
