#pragma once
// The log list as the engines see it: the entries that reports and logged lines go to, the
// switches that ask the pass to log lines, the mode, and the variable dump. The log window
// implements it; engine code reaches it through `EngineContext::logList()` and includes no
// widget header.

#include <QString>

namespace tw {

class LogList {
public:
    virtual ~LogList() = default;

    // Adds an entry at the end (the oldest go once the list is full).
    virtual void addLog(const QString& text) = 0;
    // Drops the oldest entries beyond what the list keeps.
    virtual void trimLog() = 0;
    // What the log boxes ask to be logged, as the pass reads them for every line.
    virtual bool logsControl() const = 0;   // "Cntl"
    virtual bool logsRaw() const = 0;       // "Raw"
    virtual bool logsDraw() const = 0;      // "Draw"
    virtual bool logsAnalog() const = 0;    // "Anlg"
    virtual bool logsDigital() const = 0;   // "Dig"
    virtual bool terminalMode() const = 0;  // "Terminal Mode": lines are logged, not interpreted
    virtual bool logsComments() const = 0;  // "Cmnts"
    virtual bool logsObjects() const = 0;   // "POBJ"
    virtual int logCount() const = 0;
    virtual QString logEntry(int index) const = 0;  // 0-based
    virtual QString lastLog() const = 0;
    virtual void clearLog() = 0;
    // The variable and marker dump ("Dump Var/Markers", "!DUMP") written to the list.
    virtual void dumpVariables() = 0;

protected:
    LogList() = default;
    LogList(const LogList&) = default;
    LogList& operator=(const LogList&) = default;
};

}  // namespace tw
