#pragma once
// The main window `frmMain`: the shell that holds the plot area, the menu tree, the toolbar,
// the status strip and the status bar. Engine work lives in the subsystems; handlers here
// forward to them. Its load (`Form_Load`) and the deferred start-up tick (`Timer5_Timer`,
// `form_run`) are the later stages of the start-up road.

#include "core/Palette.h"
#include "core/Shell.h"
#include "core/TextNum.h"

#include <QHash>
#include <QSet>
#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;
class QProgressBar;

namespace tw {

class App;
class OptionsDialog;
class PictureBox;
class StatusPanels;
class Toolbar;

// The Shell overrides do what core/Shell.h says.
class MainWindow : public QMainWindow, public Shell {
    Q_OBJECT
public:
    explicit MainWindow(App& app);
    ~MainWindow() override;

    StatusPanels& status() { return *sbStatusBar; }
    void setStatusPanelText(int n, const QString& text) override;
    QString statusPanelText(int n) const override;
    int toolValue(const QString& key) const override;
    // The toolbar button of a key (null when there is none), for code that reads it per line.
    QAction* toolButton(const QString& key) const;
    void setUserStatusColors(ColorRef back, ColorRef text) override;
    QString userStatus() const override;
    void setUserStatus(const QString& text) override;
    void setToolValue(const QString& key, int value) override;
    const ShellSwitch* toolSwitch(const QString& key) override;
    void setShiftAtMax(bool on) override;
    void wireTool(const QString& key, std::function<void()> command) override;
    void setStatusText(const QString& text) override;
    // An error report in status panel 2; a failed file transfer also turns its lamp red.
    void showErrorReport(const QString& statusText, const QString& context);
    void setClickPoint(double x, double y) override;
    QString statusText() const override;
    void statusReport(const QString& text, bool toLog = true) override;
    void statusReportStays(const QString& text, const QString& until, bool toLog = true) override;
    void statusNote(const QString& text) override;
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
    void setChecked(const QString& name, bool on) override;
    void setCaption(const QString& name, const QString& text) override;
    void setEnabled(const QString& name, bool on) override;
    void setMacButtonCaption(int index, const QString& text) override;
    // Puts an item the tree made itself (a sub-menu or a separator) under its name.
    void registerItem(const QString& name, QAction* action);
    void wireCommand(const QString& name, std::function<void()> command) override;
    // Whether a command has been wired to the item (a hidden item shows as disabled all the same).
    bool isWired(const QString& name) const { return m_wired.contains(ucase(name)); }
    // The control array `mnuMacButtonRun` (0 to 12) of the "&Defined" menu.
    QAction* mnuMacButtonRun(int index);
    // "&Defined" as a pop-up (opened by a right click on plot page 1).
    QMenu* definedMenu() const { return m_defined; }
    void popupDefinedMenu() override;
    // Shows the menu bar while it has a visible menu; a bar without one takes no room.
    void syncMenuBar();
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
    void UpdateMacro() override;
    void updatelogging() override;
    void updateplotbar() override;
    void updateDisplay() override;
    void viewPage(bool page1) override;
    void drawOnPage(bool page1) override;
    void setStopAtMax(bool on) override;
    void setTimeStamp(bool on) override;
    void setMaxByTime(bool byTime) override;
    void saveConfig(QString& name) override;
    void getCOnfig(QString& name) override;
    void formResize() override;
    void redraw() override;
    static void setBackColor(QWidget* w, ColorRef colour);
    static ColorRef backColor(const QWidget* w);

    // --- Start-up -------------------------------------------------------------------------
    void Form_Load();
    bool isLoaded() const { return m_loaded; }
    void Timer5_Timer();
    // The start-up tick is running (it lets events run while the automatic connect waits).
    bool startupTickRunning() const { return m_inStartupTick; }
    void form_run();  // App::form_run
    void showFromStartup() override;
    // "SHOW"'s step has run (the start-up's own showing included).
    bool shownFromStartup() const { return m_shownFromStartup; }
    // The user data box `txtGetD` on the status strip (user field 0).
    void txtGetD_GotFocus();
    bool txtGetD_KeyPress(int code);  // true when the key was used
    void txtGetD_LostFocus();

    // --- Layout -----------------------------------------------------------------------------
    void Form_Resize() override;
    // The debounce tick: lays out once the size differs from the last layout's, and once the
    // window is shown when it was last laid out hidden.
    void tmrResize_Timer();
    // The plot area has the place the shown window gives it: the window was laid out while
    // shown, is not minimised, and has kept its size since.
    bool laidOutShown() const;
    // The window's outer size in twips (the size the window system gives the window itself).
    double widthTwips() const;
    double heightTwips() const;

    // --- Placement and shutdown -----------------------------------------------------------
    void load_Size();          // window placement from the per-user settings
    // Right button with Shift alone: toolbar and log window back.
    void Form_MouseUp(int button, int shift);
    // A click on an element of `oControlLabel` (nothing loads one yet): a box with its index.
    void oControlLabel_Click(int index);
    void Form_QueryUnload(bool& cancel);  // the close request; cancel refuses it
    // The unload: objects, port, pump, port choice, windows, placement, end of the program.
    void Form_Unload();
    // Call points of the parts that own the work: newplot (App), ResetPlot (the plot), the
    // device link's connect toggle, PlayData (the player).
    void newplot();
    void ResetPlot();
    void mnuConnect_Click();
    void PlayData(int Datapos, int noPlot);

    StatusPanels* sbStatusBar = nullptr;
    Toolbar* tbToolBar = nullptr;
    QLabel *lblTFPS = nullptr, *lblFTPS2 = nullptr, *lblFTPG = nullptr;
    // Status strip `frmT`: span boxes, user data box, user status box.
    QWidget* frmT = nullptr;
    QComboBox *cboASpans = nullptr, *cboTSpans = nullptr;
    QLineEdit *txtGetD = nullptr, *txtUserStatus = nullptr;
    QTimer* Timer5 = nullptr;  // 1000 ms one-shot start-up tick

    // The strip that holds the progress bars of stored points and of the queue.
    QWidget* frmT2 = nullptr;
    QProgressBar *PbarPoints = nullptr, *PbarQue = nullptr;

    // The object area (container of the plot-object widgets, scale 100 by 100), the picture
    // painted into it, the box that keeps page 0's unscaled geometry, and the player's image
    // area. The layout places them.
    PictureBox *PicBack = nullptr, *picPic = nullptr, *picAsp = nullptr, *PicImage = nullptr;
    QTimer* tmrResize = nullptr;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;  // Form_MouseUp
    void resizeEvent(QResizeEvent* e) override;       // Form_Resize
    void changeEvent(QEvent* e) override;             // Form_Resize on a state change
    void closeEvent(QCloseEvent* e) override;         // Form_QueryUnload, Form_Unload
    bool focusNextPrevChild(bool next) override;      // Tab out of a lone box on the object area

private:
    void progress(const QString& text);
    void loadStep(const std::function<void()>& step);
    void buildLayoutWidgets();
    void buildLamps();
    void wireDataBox();

    App& m_app;
    QWidget* m_plotArea = nullptr;
    QMenu* m_defined = nullptr;
    // The link's lamps "C", "R" and "T" (lblconnected, lblRX, lblTX) in the strip frmT2.
    QLabel* m_lamps[3] = {};
    QHash<QString, QAction*> m_items;  // keyed by the name upper-cased (ucase)
    QSet<QString> m_wired;             // the items wireCommand reached, upper-cased
    // The same items by the name as callers write it: engines ask by name for every line, and
    // this spares lower-casing the name each time. Emptied whenever an item is registered.
    QHash<QString, QAction*> m_itemsAsWritten;
    // The per-line readers of check marks and button states, one per item, made on first use.
    class ActionSwitch;
    std::unordered_map<const QAction*, std::unique_ptr<ActionSwitch>> m_switches;
    const ShellSwitch& switchOf(const QAction* action);
    QProgressBar* bar(Bar which) const;
    bool m_loaded = false;
    bool m_shownFromStartup = false;
    bool m_inStartupTick = false;
    // The outer height and width (twips) recorded by the last layout; empty before the first.
    std::optional<double> m_layoutHeight, m_layoutWidth;
    // The last layout ran while the window was shown.
    bool m_layoutShown = false;
    // The report that stays on status panel 2 as shown (empty: none), and the menu item whose
    // check ends its stay.
    struct StayingReport {
        QString shown;
        QString until;
    } m_staying;
    // False once no report stays (its item checked ends it).
    bool reportStays();
};

}  // namespace tw
