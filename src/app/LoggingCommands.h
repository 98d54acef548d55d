#pragma once
// The Logging menu as a command object: opening the log files in the text editor and the
// automatic save, snapshot and print at the maximum, based on time or on points. It wires its
// items itself; the handlers keep the program's names.

#include <QString>

namespace tw {

class App;

class LoggingCommands {
public:
    explicit LoggingCommands(App& app);
    LoggingCommands(const LoggingCommands&) = delete;
    LoggingCommands& operator=(const LoggingCommands&) = delete;

    void mnuOpenDat_Click();
    void mnuOpenMsg_Click();
    // "Auto Save / Snapshot / Print at Max" by item name: toggle, then the logging panel.
    void loggingSwitch_Click(const QString& item);
    void mnuAutoTime_Click();
    void mnuAutoPoints_Click();

private:
    App& m_app;
};

}  // namespace tw
