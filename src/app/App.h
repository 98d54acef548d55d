#pragma once
// The program instance: owns every part, constructs them in start-up order and hands each one
// this App so that it can reach the others: the engines as their EngineContext, the windows as
// App itself. There are no other globals.

#include "core/EngineContext.h"
#include "core/LineState.h"
#include "link/ReceiveBuffer.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace tw {

class MainWindow;
class AxisCommands;
class PlotCommands;
class ViewCommands;
class ToolbarCommands;
class FileHelpCommands;
class MacroCommands;
class LoggingCommands;
class Shell;
class LogWindow;
class LogList;
class MacroEngine;
class OptionsDialog;
class Options;
class SplashWindows;
class Dialogs;
class DeviceComm;
class LinkOptions;
class FieldSplitter;
class ReceivePump;
class Interpreter;
class Plot;
class Drawing;
class Link;
class SecretStore;
class Sound;
class Logs;
class MessagesWindow;
class ValuesWindow;
class PlotFiles;
class Programs;
class Objects;
class ObjectHost;
class MainObjectHost;
class Snapshots;
class Printing;
class Player;
class PlayerWindowOwner;
class RequestDialogs;
class MacroEditor;
class ObjectEditor;
class RequestBoxes;
class MessageList;
class UserFields;
class OpeningSettle;
class LinePaste;

struct AppConfig {
    PathConfig paths;
    QString settingsFolder;  // empty: the user's configuration folder
    QString programFile;     // empty: the running program file (its name keeps the configuration sets)
    QString commandLine;     // the program's command line as one text
    int splashPauseMs = 5000;  // how long the options load holds the splash (tests: 0)
    std::shared_ptr<SecretStore> secrets;  // empty: the system's secret store
    bool keepSettingsAsked = false;        // the settings store lists what it is asked (SettingsStore::asked)
    // Run by the start just before the options load: a failure it throws stops the start there
    // (tests make a failing start through it).
    std::function<void()> beforeOptionsLoad;
};

// What the start-up run queues in the receive buffer, decided from the command line, the
// program folder and the start-up macro.
struct StartupInput {
    QString commandLine;
    QString programDir;       // the program folder, ending in its separator
    bool useStartup = false;  // "Use Start-up macro" (read only without a command line)
    QString startupMacro;     // `StartUpMacT`
    QString startupParams;    // `startUpParams`
    QString pending;          // the receive buffer's text before
};
struct StartupQueue {
    std::optional<QString> buffer;  // the receive buffer's new text; empty: left as it is
    // The macro file the queued "!MACR" line opens (brackets as "*" and "%"); empty when none.
    QString macro;
    std::optional<QString> currentMacroFile;  // `CurrentMacroFile` when the start-up macro is queued
    bool openPlot = false;                    // the command line names a plot file
};
StartupQueue startupQueue(const StartupInput& in);

class App final : public EngineContext {
public:
    explicit App(const AppConfig& cfg = {});
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The program's entry `Main`: runs the start-up road after construction. It shows the
    // edition's splash and loads the options dialog, whose load loads the main window; the
    // main window's one-shot Timer5 finishes the road a second later. A failure none of its
    // steps trapped stops the start short of a main window: it is thrown on to the caller
    // (runProgram writes the error log, tells the user and ends the program).
    void start();
    // Loads the options dialog (start-up stage 2, which loads the main window); once only.
    void loadOptions();
    // The main window's load `Form_Load` (the end of the options dialog's load).
    void loadMainWindow();
    // The start-up run (the main window's deferred tick): the command line's macro or plot file,
    // or the start-up macro, queued; the automatic connection; the main window shown at once
    // when no macro will run, else when the macro has run without showing it.
    void form_run();
    // Restores every default (`newplot`): plot, macro variables, drawing, the options dialog's
    // widgets, menus, toolbar and bars; each statement's failure is trapped on its own.
    void newplot(Defaults why = Defaults::NewPlot) override;

    const Paths& paths() const override { return m_paths; }
    SettingsStore& settings() override { return m_settings; }
    Clock& clock() override { return m_clock; }
    ProgramState& state() override { return m_state; }
    ErrorLog& errors() override { return m_errors; }
    // The main window, for windows and app-level code; engines read and set its check marks,
    // buttons and panels through shell().
    MainWindow& mainWindow() { return *m_main; }
    // The main window's menu groups as command objects.
    AxisCommands& axisCommands() { return *m_axisCommands; }
    PlotCommands& plotCommands() { return *m_plotCommands; }
    ViewCommands& viewCommands() { return *m_viewCommands; }
    ToolbarCommands& toolbarCommands() { return *m_toolbarCommands; }
    FileHelpCommands& fileHelpCommands() { return *m_fileHelpCommands; }
    MacroCommands& macroCommands() { return *m_macroCommands; }
    LoggingCommands& loggingCommands() { return *m_loggingCommands; }
    Shell& shell() override;
    // The log window, for windows; engines write to and read the log list through logList().
    LogWindow& logWindow() { return *m_log; }
    LogList& logList() override;
    // The options dialog: windows and app-level code reach its widgets.
    OptionsDialog& options() { return *m_options; }
    // The options dialog's settings as the engines read and set them, without its widgets.
    Options& optionValues() override;
    SplashWindows& splash() { return *m_splash; }
    int splashPauseMs() const { return m_splashPauseMs; }
    const QString& commandLine() const { return m_commandLine; }
    // The receive buffer `rawdatain` (owned by the device link).
    ReceiveBuffer& rawdatain() override;
    // The macro engine: macro variables and the "!MATH" evaluator.
    MacroEngine& macro() override { return *m_macro; }
    Dialogs& dialogs() override { return *m_dialogs; }
    // The request dialogs of REQD, MREQ and UMSG.
    RequestDialogs& requests() { return *m_requests; }
    // The request dialogs, the messages list and the values window's user fields as the
    // engines reach them, without their widgets.
    RequestBoxes& requestBoxes() override;
    MessageList& messageList() override;
    UserFields& userFields() override;
    // The link's serial control, the options dialog's link boxes read by the pump and the
    // pass, the field splitter (`ParseData`, `ParseDataC`, `ParsedFields`) and the pump.
    DeviceComm& deviceComm() override;
    LinkOptions& linkOptions() override;
    FieldSplitter& fields() override;
    ReceivePump& pump() override;
    Interpreter& interpreter() override { return *m_interpreter; }
    LineState& lineState() override { return m_lineState; }
    // The real-time plot: scales, stored points, statistics, plot pages, grid.
    Plot& plot() override { return *m_plot; }
    // The drawing instructions: DrawData, coordinate notations, drawing window, drawing list.
    Drawing& drawing() override { return *m_drawing; }
    // The device link: connect toggle, serial and TCP links, binary records, sending, lamps.
    Link& link() override { return *m_link; }
    SecretStore& secrets() { return *m_secrets; }
    // The system beep (counted).
    Sound& sound() override { return *m_sound; }
    // The data and message logs.
    Logs& logs() override { return *m_logs; }
    // The messages window `frmMsgs`.
    MessagesWindow& messages() { return *m_messages; }
    // The values window `frmValues`.
    ValuesWindow& valuesWindow() { return *m_values; }
    // Plot files: the writer, the reader and the settings text.
    PlotFiles& plotFiles() override { return *m_plotFiles; }
    // Other programs: starting them, bringing one to the front, typing keys into it.
    Programs& programs() override { return *m_programs; }
    void setPrograms(std::unique_ptr<Programs> programs);
    // The plot objects: the object table, the special objects and the object instruction.
    Objects& objects() override { return *m_objects; }
    // The windows as the plot objects see them.
    ObjectHost& objectHost();
    MainObjectHost& mainObjectHost() { return *m_objectHost; }
    // Snapshots, clipboard copies and the window capture; the printer and its open job.
    Snapshots& snapshots() override { return *m_snapshots; }
    Printing& printing() override { return *m_printing; }
    // Stored-data playback, and the player window.
    Player& player() override { return *m_player; }
    PlayerWindowOwner& playerWindow() { return *m_playerWindow; }
    // The macro editor window `frmMacro`.
    MacroEditor& macroEditor() { return *m_macroEditor; }
    // The object editor `frmObjSet`: created (and loaded) at the first touch.
    ObjectEditor& objectEditor();
    bool objectEditorExists() const { return bool(m_objectEditor); }

private:
    // Hooks of the log, messages and values windows into the shell, the plot and the pass.
    void wireWindows();
    // The macro editor, and the log window's, toolbar's and menu's ways into it.
    void wireMacroEditor();
    // The objects', the macro editor's and the toolbar's ways into the object editor.
    void wireObjectEditor();
    // The macro form_run queued will not run: none queued, no runner, or its file is missing.
    bool queuedMacroMissing() const;
    // After a pump pass: once the start-up macro has stopped running, the main window is shown
    // as "SHOW" shows it, unless a "SHOW" already did.
    void showAfterStartupRun();

    Paths m_paths;
    SettingsStore m_settings;
    Clock m_clock;
    ProgramState m_state;
    ErrorLog m_errors;
    // Pasting rich text into one-line boxes, for every window.
    std::unique_ptr<LinePaste> m_linePaste;
    LineState m_lineState;
    QString m_commandLine;
    int m_splashPauseMs = 5000;
    std::function<void()> m_beforeOptionsLoad;
    bool m_optionsLoaded = false;
    QString m_queuedMacro;  // the macro file name form_run queued, empty when none
    bool m_startupRunWatched = false;  // the start-up macro runs and the window waits for its end
    std::unique_ptr<LogWindow> m_log;
    std::unique_ptr<SplashWindows> m_splash;
    std::unique_ptr<OptionsDialog> m_options;
    // Declared before the main window: its items' commands go with the window first.
    std::unique_ptr<AxisCommands> m_axisCommands;
    std::unique_ptr<PlotCommands> m_plotCommands;
    std::unique_ptr<ViewCommands> m_viewCommands;
    std::unique_ptr<ToolbarCommands> m_toolbarCommands;
    std::unique_ptr<FileHelpCommands> m_fileHelpCommands;
    std::unique_ptr<MacroCommands> m_macroCommands;
    std::unique_ptr<LoggingCommands> m_loggingCommands;
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<MacroEngine> m_macro;
    std::unique_ptr<Dialogs> m_dialogs;
    std::unique_ptr<RequestDialogs> m_requests;
    std::unique_ptr<Plot> m_plot;
    std::unique_ptr<Drawing> m_drawing;
    std::shared_ptr<SecretStore> m_secrets;
    std::unique_ptr<Link> m_link;
    std::unique_ptr<Sound> m_sound;
    std::unique_ptr<Interpreter> m_interpreter;
    std::unique_ptr<MessagesWindow> m_messages;
    std::unique_ptr<ValuesWindow> m_values;
    std::unique_ptr<Logs> m_logs;
    std::unique_ptr<PlotFiles> m_plotFiles;
    std::unique_ptr<Programs> m_programs;
    std::unique_ptr<MainObjectHost> m_objectHost;
    std::unique_ptr<Objects> m_objects;
    std::unique_ptr<Snapshots> m_snapshots;
    std::unique_ptr<Printing> m_printing;
    std::unique_ptr<Player> m_player;
    std::unique_ptr<PlayerWindowOwner> m_playerWindow;
    std::unique_ptr<MacroEditor> m_macroEditor;
    std::unique_ptr<ObjectEditor> m_objectEditor;
    // Follows the window after a plot file's opening until it has settled.
    std::unique_ptr<OpeningSettle> m_openingSettle;
};

}  // namespace tw
