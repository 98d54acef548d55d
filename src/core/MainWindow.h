#pragma once
// The main window `frmMain`: the shell that holds the plot area, the menu tree, the toolbar,
// the status strip and the status bar. Engine work lives in the subsystems; handlers here
// forward to them. Its load (`Form_Load`) and the deferred start-up tick (`Timer5_Timer`,
// `form_run`) are the later stages of the start-up road.

#include "core/Palette.h"

#include <QHash>
#include <QMainWindow>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;
class QProgressBar;

namespace tw {

class App;
class StatusPanels;
class Toolbar;

// The file name a common dialog keeps between uses.
struct CommonDialogState {
    QString FileName;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(App& app);

    StatusPanels& status() { return *sbStatusBar; }
    // Status panel 2 ("Status").
    void setStatusText(const QString& text);
    QString statusText() const;
    // The status report: status panel 2 := time & ":" & text; with toLog the same text goes to
    // the log list.
    void statusReport(const QString& text, bool toLog = true);

    // Menu items by name ("mnuConnect"...). The menu tree places them; code that reads or sets
    // a check mark finds the item here. An item asked for before the tree exists is created
    // disabled, so that nothing pretends to work.
    QAction* menuItem(const QString& name);
    bool isChecked(const QString& name);
    // Sets a check mark without running the item's handler.
    void setChecked(const QString& name, bool on);
    // Puts an item the tree made itself (a sub-menu or a separator) under its name.
    void registerItem(const QString& name, QAction* action);
    // Wires an item's command (`mnuXxx_Click`) and enables the item. A check item's command
    // decides by the mark as it stood before the click and sets the mark itself.
    void wireCommand(const QString& name, std::function<void()> command);
    // The control array `mnuMacButtonRun` (0 to 12) of the "&Defined" menu.
    QAction* mnuMacButtonRun(int index);
    // "&Defined" as a pop-up (opened by a right click on plot page 1).
    QMenu* definedMenu() const { return m_defined; }

    // The area that holds the plot pages and the object area.
    QWidget* plotArea() const { return m_plotArea; }

    static void setBackColor(QWidget* w, ColorRef colour);
    static ColorRef backColor(const QWidget* w);

    // --- Start-up -------------------------------------------------------------------------
    void Form_Load();
    bool isLoaded() const { return m_loaded; }
    void Timer5_Timer();
    void form_run();
    // SHOW's step: the plot page when it is meant to be visible, the edition's start-up
    // window unloaded, then this window shown.
    void showFromStartup();

    // --- Status panels --------------------------------------------------------------------
    void UpdateMacro();
    void updatelogging();
    void updateplotbar();
    void updateDisplay();

    // --- Commands built here ----------------------------------------------------------------
    void mnuShowTool_Click();
    void mnuShowMenu_Click();
    void mnuShowStatus_Click();
    void mnuMacButtonRun_Click(int index);

    // --- Call points of other subsystems (they do nothing until their owners fill them) ----
    void ResetPlot();          // plot reset
    void load_Size();          // window placement from the per-user settings
    void newplot();            // restore every default
    void OpenPlot();           // read the plot file named in CommonDialog1
    void redraw();             // replay the stored points
    void mnuPlotData_Click();  // toggle plotting
    void mnuConnect_Click();   // toggle the device link
    void formResize();         // lay the window out
    void setPicDataVisible(bool on);  // plot page 0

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
    CommonDialogState CommonDialog1;  // plot files
    CommonDialogState CommonDialog2;  // macro files (the file MacRun loads)
    CommonDialogState CommonDialog4;  // plot save

    // The strip that holds the progress bars of stored points and of the queue.
    QWidget* frmT2 = nullptr;
    QProgressBar* PbarPoints = nullptr;
    QProgressBar* PbarQue = nullptr;

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;  // Form_MouseUp

private:
    void progress(const QString& text);
    bool queuedMacroMissing() const;
    void loadStep(const std::function<void()>& step);
    void layoutStep(const QString& procName);
    void syncMenuBar();

    App& m_app;
    QWidget* m_plotArea = nullptr;
    QMenu* m_defined = nullptr;
    QHash<QString, QAction*> m_items;  // keyed by the lower-cased name
    bool m_loaded = false;
    QString m_queuedMacro;  // the macro file name form_run queued, empty when none
};

}  // namespace tw
