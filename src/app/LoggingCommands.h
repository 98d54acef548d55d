#pragma once
// The Logging menu as a command object: opening the log files in the text editor, the time
// stamps, switching the logging of data and messages, deleting the logs, and the automatic
// save, snapshot and print at the maximum, based on time or on points. It wires its items
// itself; the handlers keep the program's names and forward to the logs.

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
    // The toolbar's "TimeStamp" flipped, the mark following it.
    void mnuTimeStamp_Click();
    // "Save Data to File" and "Save Messages to File": toggle, then the logging panel. Nothing
    // is opened or closed: the next line logged opens its file.
    void mnuSavDat_Click();
    void mnuSaveMsgs_Click();
    // The question, then the deletion (the data log closed first).
    void mnuDelDat_Click();
    void mnuDelMsgs_Click();
    // "Auto Save / Snapshot / Print at Max" by item name: toggle, then the logging panel.
    void loggingSwitch_Click(const QString& item);
    void mnuAutoTime_Click();
    void mnuAutoPoints_Click();

private:
    App& m_app;
};

}  // namespace tw
