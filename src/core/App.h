#pragma once
// The program instance: owns every part, constructs them in start-up order and hands each one
// this App so that it can reach the others. There are no other globals.

#include "core/Clock.h"
#include "core/ErrorLog.h"
#include "core/Paths.h"
#include "core/ProgramState.h"
#include "core/SettingsStore.h"
#include "link/ReceiveBuffer.h"

#include <QString>
#include <memory>

namespace tw {

class MainWindow;
class LogWindow;
class Plot;

struct AppConfig {
    PathConfig paths;
    QString settingsFolder;  // empty: the user's configuration folder
    QString commandLine;     // the program's command line as one text
};

class App {
public:
    explicit App(const AppConfig& cfg = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Runs the start-up road after construction (the program's entry calls it).
    void start();

    const Paths& paths() const { return m_paths; }
    SettingsStore& settings() { return m_settings; }
    Clock& clock() { return m_clock; }
    ProgramState& state() { return m_state; }
    ErrorLog& errors() { return m_errors; }
    MainWindow& mainWindow() { return *m_main; }
    LogWindow& logWindow() { return *m_log; }
    const QString& commandLine() const { return m_commandLine; }
    // The receive buffer `rawdatain` (owned by the device link).
    ReceiveBuffer& rawdatain() { return m_rawdatain; }
    // The real-time plot: scales, stored points, statistics, plot pages, grid.
    Plot& plot() { return *m_plot; }

private:
    Paths m_paths;
    SettingsStore m_settings;
    Clock m_clock;
    ProgramState m_state;
    ErrorLog m_errors;
    QString m_commandLine;
    ReceiveBuffer m_rawdatain;
    std::unique_ptr<LogWindow> m_log;
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<Plot> m_plot;
};

}  // namespace tw
