#pragma once
// The log window `frmLog`: the log list `lstLog` that reports and logged lines go to, and the
// "Cntl" check box that logs instruction lines. Loaded hidden at start and kept for the run.

#include <QWidget>

class QListWidget;
class QCheckBox;
class QRadioButton;
class QTimer;

namespace tw {

class App;

class LogWindow : public QWidget {
    Q_OBJECT
public:
    explicit LogWindow(App& app, QWidget* parent = nullptr);

    // Entries the list keeps, and the characters of an entry it shows (a longer entry is cut
    // and ends in "…"; the error log file keeps reports whole).
    static constexpr int kMaxEntries = 1000;
    static constexpr int kMaxShown = 4000;

    void addLog(const QString& text);
    // Drops the oldest entries beyond kMaxEntries.
    void trimLog();
    // Shows the newest entry (the scroll timer and the end of a pass call it).
    void scrollToEnd();
    // What the log boxes ask to be logged, as the pass reads them for every line.
    bool logsControl() const;  // "Cntl"
    bool logsRaw() const;      // "Raw"
    bool logsDraw() const;     // "Draw"
    bool logsAnalog() const;   // "Anlg"
    bool logsDigital() const;  // "Dig"
    bool terminalMode() const;  // "Terminal Mode"
    bool logsComments() const;
    int logCount() const;
    QString logEntry(int index) const;   // 0-based
    QString lastLog() const;
    void clearLog();

    QListWidget* lstLog = nullptr;
    QCheckBox* ChkControl = nullptr;  // "Cntl": instruction lines are logged while checked
    QCheckBox* chkComments = nullptr;  // "Cmnts": comment lines are logged while checked
    QCheckBox* chkRaw = nullptr;       // "Raw": the whole buffer is logged before every line
    QCheckBox* chkDraw = nullptr;      // "Draw": drawing lines are logged while checked
    QCheckBox* chkAnalog = nullptr;    // "Anlg": analog data lines are logged while checked
    QCheckBox* chkDigital = nullptr;   // "Dig": digital lines are logged while checked
    QRadioButton* optmicro = nullptr;  // "Terminal Mode": lines are logged, not interpreted
    QRadioButton* optPlot = nullptr;   // "Plot Mode" (selected at start)
    QTimer* scrollTimer = nullptr;     // coalesces the scrolls of a burst of entries

private:
    App& m_app;
};

}  // namespace tw
