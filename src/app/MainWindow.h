#pragma once
// The main window `frmMain`: the shell that holds the plot area, the menu tree, the toolbar,
// the status strip and the status bar. Engine work lives in the subsystems; handlers here
// forward to them. Its load (`Form_Load`) and the deferred start-up tick (`Timer5_Timer`,
// `form_run`) are the later stages of the start-up road.

#include "core/Palette.h"
#include "core/Shell.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;
class QProgressBar;
class QRadioButton;

namespace tw {

class AboutWindow;
class App;
class cDIBSection;
class OptionsDialog;
class PictureBox;
class StatusPanels;
class Toolbar;

class MainWindow : public QMainWindow, public Shell {
    Q_OBJECT
public:
    explicit MainWindow(App& app);

    StatusPanels& status() { return *sbStatusBar; }
    // Text of status panel n (1 to 5).
    void setStatusPanelText(int n, const QString& text) override;
    // State of a toolbar button by key ("Plot", "Stop", "Shift"...): 1 pressed, 0 raised.
    // Setting it runs no handler.
    int toolValue(const QString& key) const override;
    // The toolbar button of a key (null when there is none), for code that reads it per line.
    QAction* toolButton(const QString& key) const;
    // The user status box `txtUserStatus` takes these background and text colours.
    void setUserStatusColors(ColorRef back, ColorRef text) override;
    // The text of the user status box ("!USRS", "!STAT", the macro value "STATUS").
    QString userStatus() const override;
    void setUserStatus(const QString& text) override;
    void setToolValue(const QString& key, int value) override;
    const ShellSwitch* toolSwitch(const QString& key) override;
    // "Shift at max": the menu mark and the toolbar button together.
    void setShiftAtMax(bool on) override;
    // Status panel 2 ("Status").
    void setStatusText(const QString& text) override;
    // An error report in status panel 2; a failed file transfer also turns its lamp red.
    void showErrorReport(const QString& statusText, const QString& context);
    // A click on the plot: the click point stored for the instructions, panels 8 and 9 marked.
    void setClickPoint(double x, double y) override;
    QString statusText() const override;
    // The status report: status panel 2 := time & ":" & text; with toLog the same text goes to
    // the log list.
    void statusReport(const QString& text, bool toLog = true) override;
    // Shows a span text in a span box: added to its list when no item equals it (exact case),
    // then the box's text; the list's own click handling is held off meanwhile. The span is not
    // applied until the box applies its text.
    void showSpan(QComboBox* box, const QString& text);
    void showAnalogSpan(const QString& text) override;
    void showTimeSpan(const QString& text) override;
    int barMaximum(Bar bar) const override;
    void setBarMaximum(Bar bar, int maximum) override;
    void setBarValue(Bar bar, int value) override;

    // Menu items by name ("mnuConnect"...). The menu tree places them; code that reads or sets
    // a check mark finds the item here. An item asked for before the tree exists is created
    // disabled, so that nothing pretends to work.
    QAction* menuItem(const QString& name);
    bool isChecked(const QString& name) override;
    const ShellSwitch& menuSwitch(const QString& name) override;
    // Sets a check mark without running the item's handler.
    void setChecked(const QString& name, bool on) override;
    void setCaption(const QString& name, const QString& text) override;
    // Puts an item the tree made itself (a sub-menu or a separator) under its name.
    void registerItem(const QString& name, QAction* action);
    // Wires an item's command (`mnuXxx_Click`) and enables the item. A check item's command
    // decides by the mark as it stood before the click and sets the mark itself.
    void wireCommand(const QString& name, std::function<void()> command) override;
    // The same for a table of items and their `mnuXxx_Click` members.
    using Command = void (MainWindow::*)();
    void wireCommands(std::span<const std::pair<const char*, Command>> commands);
    // The control array `mnuMacButtonRun` (0 to 12) of the "&Defined" menu.
    QAction* mnuMacButtonRun(int index);
    // "&Defined" as a pop-up (opened by a right click on plot page 1).
    QMenu* definedMenu() const { return m_defined; }
    void popupDefinedMenu() override;
    // Shows the menu bar while it has a visible menu; a bar without one takes no room.
    void syncMenuBar();

    // The area that holds the plot pages and the object area.
    QWidget* plotArea() const override { return m_plotArea; }
    int windowWidth() const override;
    void setTitle(const QString& text) override;

    static void setBackColor(QWidget* w, ColorRef colour);
    static ColorRef backColor(const QWidget* w);

    // --- Start-up -------------------------------------------------------------------------
    void Form_Load();
    bool isLoaded() const { return m_loaded; }
    void Timer5_Timer();
    void form_run();  // App::form_run
    // SHOW's step: the plot page when it is meant to be visible, the edition's start-up
    // window unloaded, then this window shown.
    void showFromStartup();

    // --- Status panels --------------------------------------------------------------------
    void UpdateMacro();
    void updatelogging() override;
    void updateplotbar() override;
    void updateDisplay() override;

    // --- Commands built here ----------------------------------------------------------------
    void mnuShowTool_Click();
    void mnuShowMenu_Click();
    void mnuShowStatus_Click();
    void mnuMacButtonRun_Click(int index);
    // The View menu: window toggles, display switches and the two plot pages.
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
    void viewPage(bool page1) override;
    void drawOnPage(bool page1) override;
    // The user data box `txtGetD` on the status strip (user field 0).
    void txtGetD_GotFocus();
    bool txtGetD_KeyPress(int code);  // true when the key was used
    void txtGetD_LostFocus();
    // "&Save Plot" and "&Open Plot" (menu and toolbar).
    void mnuFileSavePlot_Click();
    void mnuOpenPlot_Click();
    // Snapshots, clipboard copies and printing (files/Snapshots, files/Printing).
    // `snapshot` writes the JPEG snapshot named `snapname` and gives back the file's name.
    void snapshot(QString& snapname);
    // "Take Snapshot" (the toolbar's "Camera"): a snapshot under the snapshot name, trimmed,
    // "Untilted" when that is empty; then pending events run once.
    void mnuSnapshot_Click();
    void mnuClipboard_Click();
    void mnuFilePrint_Click();
    // The open print job: "Print now" sends it, "Delete print job" drops it.
    void mnuPrintNow_Click();
    void mnuKillPrint_Click();
    // The shared picture converter of snapshots and object snapshots, made on first use.
    cDIBSection& SnapDib();
    // Wires the commands above that have their menu items and buttons (once the engines exist).
    void wirePrintCommands();

    // --- File and Help menus (FileHelpCommands.cpp) ------------------------------------------
    // "&New Plot": asks before restoring the defaults and before clearing the plot objects.
    void mnuNew_Click();
    void mnuFilePageSetup_Click();
    void mnuSize_Click();
    void mnuMultiPrint_Click();
    void mnuForm_Click();
    void mnuAutoConnect_Click();
    void mnuErrorStop_Click();
    void mnu_assoc_Click();
    void mnuFileExit_Click();
    void mnuHelpContents_Click();
    void mnuOnLine_Click();
    void mnuOnLineSamples_Click();
    void mnuUpdate_Click();
    void mnuNotes_Click();
    void mnuHelpAbout_Click();
    // The About window while it is open, else null.
    AboutWindow* frmAbout() const;
    // Wires the commands above.
    void wireFileHelpCommands();

    // --- Macros and Logging menus (MacroCommands.cpp) ------------------------------------------
    void mnuMacLoad_Click();
    void mnuDefStartupmac_Click();
    void mnuUseStartup_Click();
    void mnuEditMacro_Click();
    void mnuLUF_Click();
    // The switches of "Advanced..." by item name ("mnuUseA"...): toggle, mirror, refresh.
    void macroSwitch_Click(const QString& item);
    void mnuMacTimerInt_Click();
    void mnuOpenDat_Click();
    void mnuOpenMsg_Click();
    // "Auto Save / Snapshot / Print at Max" by item name: toggle, then the logging panel.
    void loggingSwitch_Click(const QString& item);
    void mnuAutoTime_Click();
    // Wires the commands above, and the options dialog's "..." and "Edit Macro" buttons.
    void wireMacroCommands();

    // --- Scale commands (Axis menu, toolbar span buttons, scale instructions) ------------------
    void mnuDoubleA_Click();
    void mnuHalfA_Click();
    void mnuDoubleT_Click();
    void mnuHalveT_Click();
    // Shift Analog Up holds the receive events off (RThreshold 0) until after the redraw.
    void mnuShiftUp_Click();
    void mnuShiftDown_Click();
    void mnuShiftLeft_Click();
    void mnuShiftRight_Click();
    void mnuAutoScale_Click();
    // Prompts for the shift percentages; a cancelled answer gives 0.
    void mnuShiftvar_Click();
    void mnuShiftAamount_Click();
    // "Shift Left at Max": the check inverted, the toolbar's "Shift" pressed to match.
    void mnuShiftLeftMax_Click();
    // The span boxes apply their text "min,max" (nothing while spanSuppress is set, nothing
    // without a comma; equal limits are refused in status panel 2), then redraw.
    void cboASpans_click();
    void cbotSpans_click();

    // --- Plot menu (PlotMenuCommands.cpp) -------------------------------------------------------
    // "Configure Port": the options dialog's window toggle, then pending events run once.
    void mnuConfigPort_Click();
    void mnuReset_Click();    // ResetPlot
    void mnuRefresh_Click();  // redraw
    // "Max based on time": checked, "Max based on data points" cleared, the "Plot" panel.
    void mnuMaxTimeReset_Click();
    // "Stop at max": toggled, the toolbar's "Stop" pressed to match.
    void mnuResetStop_Click();
    // "Stop at max" and the toolbar's "Stop" (also MAXS, MAXR); runs no handler.
    void setStopAtMax(bool on);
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
    // Inverts a check mark without anything else; gives the new state.
    bool toggleCheck(const QString& item);

    // --- Axis menu (AxisCommands.cpp) -------------------------------------------------------------
    // Numeric prompts: an answer that is not a number as a whole changes nothing. The options
    // box gets the answer as typed; the plot is redrawn.
    void mnuGridX_Click();
    void mnuGridY_Click();
    // Analog limits; on the logarithmic scale an answer whose logarithm is not whole becomes 0.1.
    void mnuAmin_Click();
    void mnuAmax_Click();
    // Time limits, taken as seconds whatever the time base.
    void mnuTmin_Click();
    void mnuTmax_Click();
    // Text prompts: any answer, a cancelled box giving the empty text.
    void mnuYlabel_Click();
    void mnuValueMask_Click();
    void mnuCustomTime_Click();
    // The time base: divisor and label, and the options dialog's time-unit choice.
    void mnuHours_Click();
    void mnuMin_Click();
    void mnuSec_Click();
    // "Real Time": the time-axis label kept and "Time" shown, or the kept label back.
    void mnuRealTime_Click();

    // --- Layout -----------------------------------------------------------------------------
    // The resize event: keeps the aspect ratio and arms the debounce timer.
    void Form_Resize();
    // The debounce tick: lays out once the size differs from the last layout's.
    void tmrResize_Timer();
    // The window's outer size in twips (the size the window system gives the window itself).
    double widthTwips() const;
    double heightTwips() const;

    // --- Placement and shutdown -----------------------------------------------------------
    void load_Size();          // window placement from the per-user settings
    // Right button with Shift alone: toolbar and log window back.
    void Form_MouseUp(int button, int shift);
    // A click on an element of the label array `oControlLabel` (nothing loads one yet): a box
    // with the element's index.
    void oControlLabel_Click(int index);
    // Close request; sets cancel to refuse.
    void Form_QueryUnload(bool& cancel);
    // The unload: objects, port, pump, port choice, windows, placement, end of the program.
    void Form_Unload();

    // --- Named configuration sets (SSET, GSET) -----------------------------------------------
    // Saves every object's value, the add-in properties marked for keeping and eight plot
    // settings under the program file's name, section `name`.
    void saveConfig(QString& name);
    // Queues the instructions that restore set `name`: the objects' lines in front of the
    // receive buffer, the text objects' code and the plot settings' lines at its end. Failures
    // are not trapped: they reach the caller.
    void getCOnfig(QString& name);

    // --- Defaults ---------------------------------------------------------------------------
    void newplot();            // restore every default (App::newplot)
    void mnuAutoPoints_Click();
    void mnuResetPntsMax_Click();

    // --- Call points of other subsystems (they do nothing until their owners fill them) ----
    void ResetPlot();          // plot reset
    void OpenPlot();           // read the plot file named in CommonDialog1
    void redraw() override;    // replay the stored points
    void mnuPlotData_Click();  // toggle plotting
    void mnuConnect_Click();   // toggle the device link
    void formResize();         // lay the window out
    void setPicDataVisible(bool on);  // plot page 0
    // Main window's PlayData: the stored points replayed up to Datapos (Player::PlayData).
    void PlayData(int Datapos, int noPlot);

    StatusPanels* sbStatusBar = nullptr;
    Toolbar* tbToolBar = nullptr;
    QLabel* lblTFPS = nullptr;
    QLabel* lblFTPS2 = nullptr;
    QLabel* lblFTPG = nullptr;
    // Status strip `frmT`: span boxes, user data box, user status box.
    QWidget* frmT = nullptr;
    QComboBox* cboASpans = nullptr;
    QComboBox* cboTSpans = nullptr;
    QLineEdit* txtGetD = nullptr;
    QLineEdit* txtUserStatus = nullptr;
    QTimer* Timer5 = nullptr;  // 1000 ms one-shot start-up tick

    // The strip that holds the progress bars of stored points and of the queue.
    QWidget* frmT2 = nullptr;
    QProgressBar* PbarPoints = nullptr;
    QProgressBar* PbarQue = nullptr;

    // The object area (container of the plot-object widgets, scale 100 by 100), the picture
    // painted into it, the box that keeps page 0's unscaled geometry, and the player's image
    // area. The layout places them.
    PictureBox* PicBack = nullptr;
    PictureBox* picPic = nullptr;
    PictureBox* picAsp = nullptr;
    PictureBox* PicImage = nullptr;
    QTimer* tmrResize = nullptr;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;  // Form_MouseUp
    void resizeEvent(QResizeEvent* e) override;       // Form_Resize
    void changeEvent(QEvent* e) override;             // Form_Resize on a state change
    void closeEvent(QCloseEvent* e) override;         // Form_QueryUnload, Form_Unload

private:
    void progress(const QString& text);
    void loadStep(const std::function<void()>& step);
    void layoutStep(const QString& procName);
    void buildLayoutWidgets();
    void wirePlotFileCommands();
    void wireViewCommands();
    void wireDataBox();
    // Inverts a display check mark, then redraws.
    void toggleDisplay(const QString& item);
    void wireScaleCommands();
    void wirePlotMenuCommands();
    void wireAxisCommands();
    void timeBase(double divisor, const QString& label, QRadioButton* choice, void (OptionsDialog::*handler)());
    // Asks a numeric prompt; an answer that is a number as a whole (after `rule`, which may
    // change both) becomes `target`, the answer goes into `box`, and the plot is redrawn.
    void promptNumber(const QString& prompt, const QString& defaultText, double& target, QLineEdit* box,
                      const std::function<void(QString& answer, double& number)>& rule = {});
    void analogLimit(const QString& prompt, double& limit, QLineEdit* box);
    bool applySpanBox(QComboBox* box, bool analog);
    // Asks for a percentage with the present one as default (a cancelled or unreadable answer
    // gives 0) and shows it in the item's caption: caption & percent & "%)".
    void promptPercent(const QString& prompt, double& percent, const QString& item, const QString& caption);

    App& m_app;
    QWidget* m_plotArea = nullptr;
    QMenu* m_defined = nullptr;
    QHash<QString, QAction*> m_items;  // keyed by the lower-cased name
    // The per-line readers of check marks and button states, one per item, made on first use.
    class ActionSwitch final : public ShellSwitch {
    public:
        explicit ActionSwitch(const QAction* action) : m_action(action) {}
        bool isChecked() const override;

    private:
        const QAction* m_action;
    };
    std::unordered_map<const QAction*, std::unique_ptr<ActionSwitch>> m_switches;
    const ShellSwitch& switchOf(const QAction* action);
    QProgressBar* bar(Bar which) const;
    bool m_loaded = false;
    QPointer<AboutWindow> m_about;
    // The outer height and width (twips) recorded by the last layout; empty before the first.
    std::optional<double> m_layoutHeight;
    std::optional<double> m_layoutWidth;
};

}  // namespace tw
