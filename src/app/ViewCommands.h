#pragma once
// The View menu as a command object: the window toggles of the auxiliary windows (also the
// toolbar's window keys), the display switches that redraw the plot, and the choice of the
// visible page and of the page that receives drawing. It wires its items itself; the handlers
// keep the program's names.

#include <QString>

namespace tw {

class App;

class ViewCommands {
public:
    explicit ViewCommands(App& app);
    ViewCommands(const ViewCommands&) = delete;
    ViewCommands& operator=(const ViewCommands&) = delete;

    void mnuViewOptions_Click();
    void mnuViewMsgs_Click();
    void mnuDisplayValues_Click();
    void mnuViewLog_Click();
    void mnuGrid_Click();
    void mnuDigital_Click();
    void mnuAnalog_Click();
    void mnuDrawing_Click();
    void mnuValues_Click();
    void mnuPlayWav_Click();
    void mnuSplitScreenV_Click();
    void mnuView0_Click();
    void mnuView1_Click();
    void mnuDraw0_Click();
    void mnuDraw1_Click();
    void mnuCLear0_Click();
    void mnuClear1_Click();
    // The View Page and Draw Page commands for page 0 or page 1.
    void viewPage(bool page1);
    void drawOnPage(bool page1);

private:
    // Inverts a display check mark, then redraws.
    void toggleDisplay(const QString& item);

    App& m_app;
};

}  // namespace tw
