#pragma once
// The main window as the engines see it: menu check marks, toolbar button states, status
// panels and bars, the span boxes, the page commands, the file names its dialogs keep and the
// hooks it calls into the parts that own what it reaches. The main window implements it; engine
// code reaches it through `EngineContext::shell()` and includes no widget header.

#include "core/Palette.h"

#include <QHash>
#include <QImage>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace tw {

// One plot object as the layout sees it: its widget, name, base font size and geometry in percent
// of the object area (top counted from the top), and what its kind asks of the layout.
struct LayoutObject {
    QWidget* control = nullptr;
    QString name;
    double fontSize = 0;
    double topPct = 0;
    double leftPct = 0;
    double heightPct = 0;
    double widthPct = 0;
    bool heightFromFont = false;    // it keeps the height its font gives it
    std::function<void()> resized;  // its redraw at the new size; unset: none
};

// Call points of the main window's layout, defaults and shutdown into parts of the program that
// own what they reach. An unset hook does nothing (a reader returns nothing) until its owner
// sets it.
struct ShellHooks {
    // Objects: records 1 to ObjCount of the object table, for the layout.
    std::function<std::vector<LayoutObject>()> objects;
    // Objects: the unload's removal of every object widget (add-in controls by name).
    std::function<void()> unloadObjects;
    // Macro editor: `NewMac`, the editor's text cleared for a new plot.
    std::function<void()> NewMac;
    // Data lines: the latest digital line (the macro values' bits) := empty text.
    std::function<void()> clearDigitalBits;
    // Scale operations: `fixedTimeMin` := False.
    std::function<void()> clearFixedTimeMin;
    // Macro runner: `MacroCallText` := empty text; the macro timer `tmrMac` stopped.
    std::function<void()> clearMacroCall;
    std::function<void()> stopMacroTimer;
    // Values window: "Clear Min/Max/Ave" (`cmdClearMM_Click`); the user fields' labels "Data" &
    // index, their boxes "0" and `UserFields` 0.
    std::function<void()> cmdClearMM_Click;
    std::function<void()> resetUserFields;
    // Values window: its box "Clear min/max on reset" (`chkRstMMClear`) := 1 or 0.
    std::function<void(bool on)> setClearOnReset;
    // Logs: `CloseDatFile`.
    std::function<void()> CloseDatFile;
    // The unload of an auxiliary window by its name ("frmValues", "frmMsgs", "frmGetVal", "frmMGetVal",
    // "frmDeviceMsg", "frmObjSet", "frmMacro"): runs its own unload handlers.
    QHash<QString, std::function<void()>> unloadForm;
};

// The file name a common dialog keeps between uses.
struct CommonDialogState {
    QString FileName;
    QString FileTitle;  // the last chosen name without its folder; empty until one is chosen
};

// A menu check mark or a toolbar button's pressed state, found once by name and then read with
// one call: the data path reads some of them for every line.
class ShellSwitch {
public:
    virtual bool isChecked() const = 0;

protected:
    ShellSwitch() = default;
    ~ShellSwitch() = default;
    ShellSwitch(const ShellSwitch&) = default;
    ShellSwitch& operator=(const ShellSwitch&) = default;
};

class Shell {
public:
    virtual ~Shell() = default;

    // --- Menu items by name ("mnuConnect"...) ---------------------------------------------------
    virtual bool isChecked(const QString& name) = 0;
    // Sets a check mark without running the item's handler.
    virtual void setChecked(const QString& name, bool on) = 0;
    // The item's caption.
    virtual void setCaption(const QString& name, const QString& text) = 0;
    virtual void setEnabled(const QString& name, bool on) = 0;
    // The caption of item `index` (0 to 12) of the control array `mnuMacButtonRun`.
    virtual void setMacButtonCaption(int index, const QString& text) = 0;
    // The check mark of an item, for code that reads it per line.
    virtual const ShellSwitch& menuSwitch(const QString& name) = 0;
    // Wires an item's command (`mnuXxx_Click`) and enables the item. A check item's command
    // decides by the mark as it stood before the click and sets the mark itself.
    virtual void wireCommand(const QString& name, std::function<void()> command) = 0;
    // Pops the "&Defined" menu up at the pointer (a right click on plot page 1).
    virtual void popupDefinedMenu() = 0;

    // --- Toolbar buttons by key ("Plot", "Stop", "Shift"...) -----------------------------------
    // 1 pressed, 0 raised. Setting it runs no handler.
    virtual int toolValue(const QString& key) const = 0;
    virtual void setToolValue(const QString& key, int value) = 0;
    // The pressed state of a button, for code that reads it per line; null when there is none.
    virtual const ShellSwitch* toolSwitch(const QString& key) = 0;
    // "Shift at max": the menu mark and the toolbar button together.
    virtual void setShiftAtMax(bool on) = 0;
    // "Stop at max": the menu mark and the toolbar's "Stop" together.
    virtual void setStopAtMax(bool on) = 0;
    // Time stamps on logged lines: the toolbar's "TimeStamp" (which the writers read) and the
    // mark of "Time Stamp data and messages" together.
    virtual void setTimeStamp(bool on) = 0;
    // "Max based on time" (byTime) or "Max based on data points" checked, the other cleared,
    // the "Plot" panel refreshed.
    virtual void setMaxByTime(bool byTime) = 0;
    // Wires a button's command, as wireCommand does for a menu item.
    virtual void wireTool(const QString& key, std::function<void()> command) = 0;

    // --- Status panels, the user status box and the bars ----------------------------------------
    // Text of status panel n (1 to 9).
    virtual void setStatusPanelText(int n, const QString& text) = 0;
    virtual QString statusPanelText(int n) const = 0;
    // Status panel 2 ("Status"). A text replaces a report that stays; emptying the panel (the
    // plot's clearing of it) shows that report again.
    virtual void setStatusText(const QString& text) = 0;
    virtual QString statusText() const = 0;
    // The status report: status panel 2 := time & ":" & text; with toLog the same text goes to
    // the log list.
    virtual void statusReport(const QString& text, bool toLog = true) = 0;
    // A status report that stays where the user sees it until the user acts: it stands until
    // another report replaces it or the menu item `until` is checked.
    virtual void statusReportStays(const QString& text, const QString& until, bool toLog = true) = 0;
    // A passing note of the program's own work (a refresh under way), shown as a report without
    // the log list: a report that stays comes back when the work empties the panel.
    virtual void statusNote(const QString& text) = 0;
    // The panels that show the plot's, the logging's and the display's switches, refreshed.
    virtual void updateplotbar() = 0;
    virtual void updatelogging() = 0;
    virtual void updateDisplay() = 0;
    virtual void UpdateMacro() = 0;
    // The user status box takes these background and text colours; its text ("!USRS", "!STAT").
    virtual void setUserStatusColors(ColorRef back, ColorRef text) = 0;
    virtual QString userStatus() const = 0;
    virtual void setUserStatus(const QString& text) = 0;
    // A click on the plot: the click point stored for the instructions, panels 8 and 9 marked.
    virtual void setClickPoint(double x, double y) = 0;
    // The progress bars of stored points and of the queue.
    enum class Bar { Points, Queue };
    virtual int barMaximum(Bar bar) const = 0;
    virtual void setBarMaximum(Bar bar, int maximum) = 0;
    virtual void setBarValue(Bar bar, int value) = 0;
    // Shows a span text in the analog or time span box: added to its list when no item equals
    // it (exact case), then the box's text. The span is not applied until the box applies it.
    virtual void showAnalogSpan(const QString& text) = 0;
    virtual void showTimeSpan(const QString& text) = 0;

    // --- The plot area and its pages -------------------------------------------------------------
    // The area that holds the plot pages and the object area.
    virtual QWidget* plotArea() const = 0;
    // The window's width in pixels; its title.
    virtual int windowWidth() const = 0;
    virtual void setTitle(const QString& text) = 0;
    virtual QString title() const = 0;
    // The window hidden; maximised; sized to a share of the screen (percent of its width and
    // height), leaving the maximised state.
    virtual void hideWindow() = 0;
    virtual void maximizeWindow() = 0;
    virtual void sizeToScreen(double widthPct, double heightPct) = 0;
    // The toolbar, the status strip or the menus shown or hidden as their View items do: the
    // item's command runs only when its check mark differs from what is asked.
    enum class Bars { Toolbar, StatusStrip, Menus };
    virtual void showBars(Bars bars, bool on) = 0;
    // The object area `PicBack` shown or hidden.
    virtual void setObjectAreaVisible(bool on) = 0;
    // The whole window as it shows (frame included where the screen can be read), for the
    // window snapshots; a null image when there is nothing to read. A window too large for a
    // picture raises the overflow error.
    virtual QImage grabWindow() = 0;
    // The three lamps of the link in the status bar's first panel.
    enum class Lamp { Connected, Receive, Send };
    virtual void setLampColor(Lamp lamp, ColorRef colour) = 0;
    virtual ColorRef lampColor(Lamp lamp) const = 0;
    // The layout: the resize handler (`Form_Resize`, keeps the aspect ratio and arms the
    // debounce) and the layout itself (`formResize`).
    virtual void Form_Resize() = 0;
    virtual void formResize() = 0;
    // SHOW's step: the plot page when it is meant to be visible, the edition's start-up
    // window unloaded, then the window shown.
    virtual void showFromStartup() = 0;
    // The named configuration sets of SSET and GSET.
    virtual void saveConfig(QString& name) = 0;
    virtual void getCOnfig(QString& name) = 0;
    // Replays the stored points.
    virtual void redraw() = 0;
    // The View Page and Draw Page commands for page 0 or page 1 (check marks and status text
    // included).
    virtual void viewPage(bool page1) = 0;
    virtual void drawOnPage(bool page1) = 0;

    // The file names the common dialogs keep.
    CommonDialogState CommonDialog1;  // plot files
    CommonDialogState CommonDialog2;  // macro files (the file MacRun loads)
    CommonDialogState CommonDialog4;  // plot save
    CommonDialogState cmdLookup;      // the lookup table file, left by each table lookup

    ShellHooks hooks;

protected:
    Shell() = default;
    Shell(const Shell&) = default;
    Shell& operator=(const Shell&) = default;
};

}  // namespace tw
