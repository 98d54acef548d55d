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
    // The object editor's redraw of the current object as a meter / a gauge (MainWindowDials.cpp).
    void Vlm_Meter_update();
    void Vlm_Gauge_update();

    StatusPanels& status() { return *sbStatusBar; }
    // Text of status panel n (1 to 5).
    void setStatusPanelText(int n, const QString& text) override;
    QString statusPanelText(int n) const override;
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
    void wireTool(const QString& key, std::function<void()> command) override;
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
    void setEnabled(const QString& name, bool on) override;
    void setMacButtonCaption(int index, const QString& text) override;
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
    QString title() const override;
    void setObjectAreaVisible(bool on) override;
    void hideWindow() override;
    void maximizeWindow() override;
    void sizeToScreen(double widthPct, double heightPct) override;
    void showBars(Bars bars, bool on) override;
    QImage grabWindow() override;
    void setLampColor(Lamp lamp, ColorRef colour) override;
    ColorRef lampColor(Lamp lamp) const override;

    static void setBackColor(QWidget* w, ColorRef colour);
    static ColorRef backColor(const QWidget* w);

    // --- Start-up -------------------------------------------------------------------------
    void Form_Load();
    bool isLoaded() const { return m_loaded; }
    void Timer5_Timer();
    void form_run();  // App::form_run
    // SHOW's step: the plot page when it is meant to be visible, the edition's start-up
    // window unloaded, then this window shown.
    void showFromStartup() override;

    // --- Status panels --------------------------------------------------------------------
    void UpdateMacro() override;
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

    // "Stop at max" and the toolbar's "Stop" (also MAXS, MAXR); runs no handler.
    void setStopAtMax(bool on) override;
    void setMaxByTime(bool byTime) override;
    // Inverts a check mark without anything else; gives the new state.
    bool toggleCheck(const QString& item);

    // --- Layout -----------------------------------------------------------------------------
    // The resize event: keeps the aspect ratio and arms the debounce timer.
    void Form_Resize() override;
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
    void saveConfig(QString& name) override;
    // Queues the instructions that restore set `name`: the objects' lines in front of the
    // receive buffer, the text objects' code and the plot settings' lines at its end. Failures
    // are not trapped: they reach the caller.
    void getCOnfig(QString& name) override;

    // --- Defaults ---------------------------------------------------------------------------
    void newplot();            // restore every default (App::newplot)
    void mnuAutoPoints_Click();

    // --- Call points of other subsystems (they do nothing until their owners fill them) ----
    void ResetPlot();          // plot reset
    void OpenPlot();           // read the plot file named in CommonDialog1
    void redraw() override;    // replay the stored points
    void mnuPlotData_Click();  // toggle plotting
    void mnuConnect_Click();   // toggle the device link
    void formResize() override;  // lay the window out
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
    void buildLamps();
    void wirePlotFileCommands();
    void wireViewCommands();
    void wireDataBox();
    // Inverts a display check mark, then redraws.
    void toggleDisplay(const QString& item);

    App& m_app;
    QWidget* m_plotArea = nullptr;
    QMenu* m_defined = nullptr;
    // The link's lamps "C", "R" and "T" (lblconnected, lblRX, lblTX) in status panel 1.
    QLabel* m_lamps[3] = {};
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
