#pragma once
// The log window `frmLog` ("Logs (Debug/Immediate)"): the log list `lstLog` that reports and
// logged lines go to, the switches that ask the pass to log lines, the two modes, the variable
// dump and the immediate line `txtImmediate`, whose lines run in front of the receive buffer
// (Plot Mode) or go to the device (Terminal Mode). Loaded hidden at start and kept for the run;
// the user's close only hides it.

#include "core/LogList.h"
#include "core/Palette.h"
#include "ui/ImmediateLine.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;
class QTimer;

namespace tw {

class App;

// Call points of the log window into windows and subsystems built elsewhere. Unset: nothing.
struct LogWindowHooks {
    // Macro editor: its label `lblLastErr` takes the newest log entry (the scroll timer).
    std::function<void(const QString& text)> lastLogEntry;
    // Objects: one dump line per object 1..ObjCount, "kind.name = value".
    std::function<QStringList()> objectDump;
};

class LogWindow : public QWidget, public LogList {
    Q_OBJECT
public:
    explicit LogWindow(App& app, QWidget* parent = nullptr);

    // Entries the list keeps, and the characters of an entry it shows (a longer entry is cut
    // and ends in "…"; the error log file keeps reports whole).
    static constexpr int kMaxEntries = 1000;
    static constexpr int kMaxShown = 4000;
    // Background colours of the list and the immediate line in the two modes.
    static constexpr ColorRef kTerminalBack = 0xFFFF;
    static constexpr ColorRef kPlotBack = 0xFFFFFF;

    // The list (the scroll timer, not a new entry, brings the newest into view). New entries
    // reach the list's widget together, kFlushMs after the first of them or when the list is
    // read, so that a flood costs one insertion, one trim and one layout per batch instead of
    // per entry.
    static constexpr int kFlushMs = 20;
    void addLog(const QString& text) override;
    void trimLog() override;
    bool logsControl() const override;
    bool logsRaw() const override;
    bool logsDraw() const override;
    bool logsAnalog() const override;
    bool logsDigital() const override;
    bool terminalMode() const override;
    bool logsComments() const override;
    bool logsObjects() const override;
    int logCount() const override;
    QString logEntry(int index) const override;
    QString lastLog() const override;
    void clearLog() override;
    void dumpVariables() override { cmdVarDump_Click(); }

    // --- Handlers.
    void Form_Load();    // placement from "LogLeft", "LogTop", "LogWidth", "LogHeight"
    void Form_Unload();  // placement saved (not while minimised)
    void Form_Activate();
    void Form_Resize();
    void cmdClearMsgs_Click();
    void cmdVarDump_Click();
    void optmicro_Click();
    void optPlot_Click();
    // The entry double-clicked, not the selected one: the scroll timer may have moved the
    // selection to the newest entry between the clicks.
    void lstLog_DblClick(const QListWidgetItem* item);
    void Timer1_Timer();
    // Enter on the immediate line (its history and keys are the line's own).
    void txtImmediate_Enter(const QString& text);

    LogWindowHooks hooks;

    QListWidget* lstLog = nullptr;
    // Puts the entries added since the last call into lstLog, the oldest dropped beyond
    // kMaxEntries.
    void flushLog();
    QTimer* Timer1 = nullptr;        // 100 ms: the newest entry selected while "Scroll" is ticked
    QGroupBox* fraLogs = nullptr;    // "Log Control"
    QPushButton* cmdClearMsgs = nullptr;
    QPushButton* cmdVarDump = nullptr;
    QRadioButton* optmicro = nullptr;  // "Terminal Mode": lines are logged, not interpreted
    QRadioButton* optPlot = nullptr;   // "Plot Mode" (selected at start)
    QCheckBox* chkAnalog = nullptr;    // "Anlg": analog data lines are logged while checked
    QCheckBox* chkDigital = nullptr;   // "Dig": digital lines are logged while checked
    QCheckBox* ChkControl = nullptr;   // "Cntl": instruction lines are logged while checked
    QCheckBox* chkRaw = nullptr;       // "Raw": the whole buffer is logged before every line
    QCheckBox* chkComments = nullptr;  // "Cmnts": comment lines are logged while checked
    QCheckBox* chkDraw = nullptr;      // "Draw": drawing lines are logged while checked
    QCheckBox* chkPOBJ = nullptr;      // "POBJ": object instructions are logged while checked
    QCheckBox* chkScroll = nullptr;    // "Scroll" (ticked at start)
    QLabel* Label1 = nullptr;
    ImmediateLine* txtImmediate = nullptr;

protected:
    void closeEvent(QCloseEvent* e) override;  // Form_QueryUnload: the close only hides
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QStringList m_pendingLog;  // entries not yet in lstLog, oldest first
    QTimer* m_flushTimer = nullptr;
    void setBackColors(ColorRef colour);

    App& m_app;
};

}  // namespace tw
