#include "app/App.h"

#include "app/AxisCommands.h"
#include "app/MainWindow.h"
#include "app/OpeningSettle.h"
#include "app/PlotCommands.h"
#include "app/ViewCommands.h"
#include "app/WindowFace.h"
#include "app/ToolbarCommands.h"
#include "app/FileHelpCommands.h"
#include "app/MacroCommands.h"
#include "app/LoggingCommands.h"
#include "core/RunError.h"
#include "core/TextNum.h"
#include "link/LinkPasswords.h"
#include "macro/MacroEngine.h"
#include "macro/MacValues.h"
#include "ui/options/OptionsDialog.h"
#include "interpreter/Interpreter.h"
#include "link/DeviceComm.h"
#include "link/FieldSplit.h"
#include "link/Link.h"
#include "platform/SecretStore.h"
#include "platform/Sound.h"
#include "platform/TextPaste.h"
#include "platform/Programs.h"
#include "app/ObjectAreaEvents.h"
#include "app/ObjectHostImpl.h"
#include "app/StopSignals.h"
#include "objects/ObjectControl.h"
#include "objects/ObjectDrawing.h"
#include "objects/Objects.h"
#include "objects/ObjectValues.h"
#include "objects/ObjectsText.h"
#include "link/LinkOptions.h"
#include "link/ReceivePump.h"
#include "ui/Dialogs.h"
#include "ui/PlainText.h"
#include "ui/RequestDialogs.h"
#include "plot/Plot.h"
#include "drawing/Drawing.h"
#include "files/Logs.h"
#include "ui/MessagesWindow.h"
#include "ui/ValuesWindow.h"
#include <QCheckBox>
#include "files/FileGuard.h"
#include <QLineEdit>
#include <QListWidget>
#include "files/PlotFiles.h"
#include "files/Printing.h"
#include "files/Snapshots.h"
#include "files/Player.h"
#include "ui/PlayerWindow.h"
#include "ui/Toolbar.h"
#include "ui/LogWindow.h"
#include "ui/Splash.h"
#include "maceditor/MacroEditor.h"
#include "objeditor/ObjectEditor.h"
#include "ui/WindowToggle.h"

#include <QClipboard>
#include <QLabel>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>

#include <QTimer>

namespace tw {

App::App(const AppConfig& cfg)
    : m_paths(cfg.paths), m_settings(cfg.settingsFolder, cfg.programFile), m_errors(m_paths, m_state, m_clock), m_commandLine(cfg.commandLine),
      m_splashPauseMs(cfg.splashPauseMs), m_beforeOptionsLoad(cfg.beforeOptionsLoad), m_secrets(cfg.secrets)
{
    // A stop signal ends every wait that handles no events ("!WAIT", the splash's pause), so
    // that the close it asks for runs then.
    m_clock.stopAsked = [] { return StopSignals::waiting(); };
    m_settings.keepAsked(cfg.keepSettingsAsked);
    // What goes wrong with a settings file goes to the error log, from the first read on.
    m_settings.hooks.report = [this](const QString& procName, const QString& description) {
        logFailure(*this, procName, description);
    };
    useWindowFace();
    showTextPlain();
    m_linePaste = std::make_unique<LinePaste>();
    m_log = std::make_unique<LogWindow>(*this);
    m_splash = std::make_unique<SplashWindows>(*this);
    m_options = std::make_unique<OptionsDialog>(*this);
    m_main = std::make_unique<MainWindow>(*this);
    // A paste cut to what its box holds is told in the status bar and the log list.
    m_linePaste->told = [this](const QString& text) { m_main->statusReport(text); };
    m_axisCommands = std::make_unique<AxisCommands>(*this, m_main->cboASpans, m_main->cboTSpans);
    m_plotCommands = std::make_unique<PlotCommands>(*this);
    m_viewCommands = std::make_unique<ViewCommands>(*this);
    m_toolbarCommands = std::make_unique<ToolbarCommands>(*this);
    // A report goes to the log list and the status panel.
    m_errors.hooks.show = [this](const QString& logText, const QString& statusText, const QString& context) {
        m_log->addLog(logText);
        m_main->showErrorReport(statusText, context);
    };
    m_plot = std::make_unique<Plot>(*this);
    m_drawing = std::make_unique<Drawing>(*this);
    // The defaults free the time axis to start at 0 again at the next reset.
    // The cursor read-outs measure from the drawing window.
    m_plot->hooks.drawWindowCorner = [this](int corner, bool converted) {
        const DrawWindow& w = m_drawing->window;
        const DrawValue& v = corner == 0 ? w.SETX : corner == 1 ? w.SETY : corner == 2 ? w.ENDX : w.ENDY;
        if (!converted)
            return v.number();
        return corner % 2 == 0 ? m_drawing->AconvertX(v.token()) : m_drawing->AconvertY(v.token());
    };
    m_main->hooks.clearFixedTimeMin = [this] { m_plot->timeOffsetSet = false; };
    m_main->hooks.clearDigitalBits = [this] { lineState().lastDigitalLine.clear(); };
    // The scale switch shows its limits and its state in the options dialog.
    PlotHooks& plotHooks = m_plot->hooks;
    OptionsDialog* options = m_options.get();
    plotHooks.showAnalogLimits = [options](const QString& mn, const QString& mx) { options->showAnalogLimits(mn, mx); };
    plotHooks.setLogCheck = [options](bool on) { options->setLogCheck(on); };
    plotHooks.analogLinesText = [options] { return options->analogLinesText(); };
    m_macro = std::make_unique<MacroEngine>(*this);
    m_dialogs = std::make_unique<WidgetDialogs>();
    if (!m_secrets)
        m_secrets = std::make_shared<KeychainSecretStore>();
    {
        // The link keeps the queue size's number, renewed by every change of the box.
        auto linkOptions = std::make_unique<LinkOptions>(*m_options);
        QObject::connect(m_options->txtBuffer, &QLineEdit::textChanged, linkOptions.get(),
                         [o = linkOptions.get()](const QString& t) { o->queueSizeChanged(t); });
        m_link = std::make_unique<Link>(*this, *m_secrets, std::move(linkOptions));
    }
    m_sound = std::make_unique<Sound>();
    m_programs = std::make_unique<Programs>();
    m_objectHost = std::make_unique<MainObjectHost>(*this);
    m_objects = std::make_unique<Objects>(*this, *m_objectHost);
    // The copies and "OBJP" find plot objects by name in the table: "OBJP" and the copy's source
    // read a picture area's image, the copies put their picture under each target.
    auto named = [this](const QString& name, bool throughCount) {
        std::vector<const PlotObjRec*> found;
        const ObjectTable& t = m_objects->table();
        const int last = std::min(throughCount ? t.ObjCount : t.ObjCurrent, int(ObjectTable::kMaxObjects));
        for (int i = 0; i <= last; ++i) {
            const PlotObjRec& rec = t.record(i);
            if (ucase(rec.name.trimmed()) == name)
                found.push_back(&rec);
        }
        return found;
    };
    m_drawing->hooks.objectPictures = [named](const QString& name) {
        std::vector<PictureBox*> found;
        for (const PlotObjRec* rec : named(name, true))
            found.push_back(rec->control ? rec->control->canvas() : nullptr);
        return found;
    };
    m_drawing->hooks.copyTargets = [named](const QString& name) {
        std::vector<DrawingHooks::PictureTarget> found;
        for (const PlotObjRec* rec : named(name, false))
            found.push_back([control = rec->control](const QImage& picture) {
                if (control)
                    control->setCopiedPicture(picture);
            });
        return found;
    };
    // Object instructions of "POBJ" drawing lines (and, below, of "!POBJ" lines).
    m_drawing->hooks.PlotObj = [this](const QString& data, const QString& prefix) { m_objects->PlotObj(data, prefix); };
    m_drawing->hooks.objectDrawing = [this](const QString& data) { return tw::objectDrawingOf(*m_objects, data); };
    m_drawing->hooks.MACR = [this](const QString& param) { m_macro->MACR(param); };
    m_main->hooks.objects = [this] { return m_objects->layoutObjects(); };
    m_main->hooks.unloadObjects = [this] { m_objects->unloadAll(); };
    m_plot->hooks.oResetCode = [this] { return m_objects->oResetCode; };
    m_log->hooks.objectDump = [this] { return m_objects->objectDump(); };
    wireObjectArea(*this);
    wireObjectPlots(*this);
    m_interpreter = std::make_unique<Interpreter>(*this);
    m_interpreter->instructionHooks.PlotObj = [this](const QString& data, const QString& prefix) {
        m_objects->PlotObj(data, prefix);
    };
    m_macro->wire();
    m_interpreter->dataHooks.runDefaultRoutine = [this](const QString& values) { m_macro->runDefaultRoutine(values); };
    // The objects' code on data and message lines.
    m_interpreter->dataHooks.analogArrival = [this] { m_objects->analogArrival(); };
    m_interpreter->dataHooks.digitalArrival = [this] { m_objects->digitalArrival(); };
    m_interpreter->dataHooks.messageArrival = [this] { m_objects->messageArrival(); };
    m_interpreter->dataHooks.messageCode = [this] { m_objects->messageCode(); };
    m_link->pump().pass = [this] {
        m_interpreter->ProcessData();
        showAfterStartupRun();
    };
    // A pass held under a box, a menu or a wait has the lines behind it run at once.
    m_link->pump().passHeldUnderWait = [this] { return m_interpreter->passRunning(); };
    // A serial event restarts the plot's real-time stamp base.
    m_link->hooks.commEvent = [this] { m_plot->time.plotStartStamp = m_plot->time.realTimeBase; };
    m_messages = std::make_unique<MessagesWindow>(*this);
    m_values = std::make_unique<ValuesWindow>(*this);
    wireWindows();
    m_logs = std::make_unique<Logs>(*this);
    // Before a box or another wait lets events run, every line taken in so far is in its log:
    // the program may be ended while it waits. So too before any byte goes to the board, which
    // takes an answer as the word that its lines are kept.
    m_dialogs->hooks.writeThrough = [this] {
        if (m_logs)
            guardEntry(*this, QStringLiteral("frmmain.writeThrough"), [this] { m_logs->flush(); });
    };
    // A box beyond the bound on nested waits that is no line's (the link's close, a timer's) is
    // not shown: what it would have said goes to the log list.
    m_dialogs->hooks.notShown = [this](const QString& text) { logList().addLog(text); };
    // A line refused at the bound is one the board sent and the program did not carry out: the
    // error log keeps which (the log list reports it as any failing line).
    m_dialogs->waits().refused = [this](const QString& line) {
        m_errors.writeFailureLine(QStringLiteral("frmmain.ProcessData"),
                                  QString::fromLatin1(RunError::describe(RunError::OutOfStackSpace)) + QStringLiteral(": ")
                                      + quotedInput(maskSecrets(line)));
    };
    // The data lines write the data log.
    m_interpreter->dataHooks.writeDataRecord = [this](const QString& r) { m_logs->writeDataRecord(r); };
    m_plotFiles = std::make_unique<PlotFiles>(*this);
    {
        PlotFileHooks& h = m_plotFiles->hooks;
        h.CheckKill = [this](const GivenFile& file) { return tw::CheckKill(*this, file); };
        h.messages = [this] {
            QStringList all;
            for (int i = 0; i < m_messages->count(); ++i)
                all << m_messages->entry(i);
            return all;
        };
        h.clearMessages = [this] { m_messages->cmdClearMsgs_Click(); };
        h.addMessage = [this](const QString& text) { m_messages->addMessage(text); };
        h.showValueBoxes = [this](const QStringList& texts) { m_values->setValueBoxes(texts); };
        h.lblData = [this](int n) { return m_values->lblData.at(size_t(n))->text(); };
        h.txtGetD = [this](int n) { return m_values->txtGetD.at(size_t(n))->text(); };
        h.runMacroFile = [this] { m_macro->MacRun(0); };
        h.macroTimerInterval = [this] { return m_macro->tmrMac ? double(m_macro->tmrMac->interval()) : 10000.0; };
        h.BuildObj = [this](bool saving) { return tw::BuildObj(*m_objects, saving); };
        h.objectLineAllowed = [this](const QString& line) { return tw::objectLineAllowed(*m_objects, line); };
        m_openingSettle = std::make_unique<OpeningSettle>(*this);
        h.openingEnded = [this] { m_openingSettle->watch(); };
    }
    m_player = std::make_unique<Player>(*this);
    m_player->PicImage = m_main->PicImage;
    m_playerWindow = std::make_unique<PlayerWindowOwner>(*this, *m_player);
    m_player->setView(m_playerWindow.get());
    // "&Data Player" and the toolbar's "Player" open the player afresh.
    m_main->wireCommand(QStringLiteral("mnuDatPlayer"), [this] { m_player->mnuDatPlayer_Click(); });
    m_main->tbToolBar->wire(QStringLiteral("Player"), [this] { m_player->mnuDatPlayer_Click(); });
    // The macro values "GRAB" and the user fields read what "!GRAB" and the fields hold.
    MacValueHooks& values = m_macro->values().hooks;
    values.grabText = [this] { return m_state.GrabText; };
    values.userField = [this](int n) { return m_state.UserFields.at(size_t(n)); };
    values.objCurName = [this] { return m_objects->table().ObjCurName.toString(); };
    {
        auto objectValues = std::make_shared<ObjectValues>(*m_objects);
        values.objectAreaValue = [objectValues](const QString& upperName, QString& value) {
            objectValues->objectAreaValue(upperName, value);
        };
        values.objectValue = [objectValues](const QString& name, QString& value) {
            objectValues->objectValue(name, value);
        };
    }
    m_snapshots = std::make_unique<Snapshots>(*this);
    m_printing = std::make_unique<Printing>(*this);
    values.lastSnapPath = [this] { return m_snapshots->LastSnapPath; };
    values.lastSnapName = [this] { return m_snapshots->LastSnapName; };
    // The automatic snapshot and print at the maximum; the player's snapshot is the user's own.
    plotHooks.snapshot = [this](const QString& name, bool atMaximum) {
        QString snapname = name;
        m_snapshots->snapshot(snapname, atMaximum ? Snapshots::Road::Maximum : Snapshots::Road::User);
    };
    plotHooks.mnuFilePrint_Click = [this] { m_fileHelpCommands->mnuFilePrint_Click(); };
    m_fileHelpCommands = std::make_unique<FileHelpCommands>(*this);
    m_macroCommands = std::make_unique<MacroCommands>(*this);
    m_loggingCommands = std::make_unique<LoggingCommands>(*this);
    wireMacroEditor();
    wireObjectEditor();
}

ObjectHost& App::objectHost() { return *m_objectHost; }

App::~App()
{
    m_openingSettle.reset();
    // The player window goes first: its unload is not run at the end of the program.
    m_playerWindow.reset();
    m_player.reset();
    m_requests.reset();
    // The logs close their file and take their hooks back while the parts they hooked exist.
    m_interpreter->dataHooks.writeDataRecord = nullptr;
    m_logs.reset();
    m_printing.reset();
    m_snapshots.reset();
    // The interpreter and the plot reach the link while they go; the link goes after them.
    m_plotFiles.reset();
    m_interpreter.reset();
    m_drawing.reset();
    m_plot.reset();
    // The settings are saved while the error log can still take a failure; the store's own
    // last save comes after the error log is gone.
    m_settings.sync();
    m_settings.hooks.report = nullptr;
    // The windows go after this: a failure the error log meets from here on is not shown.
    m_errors.hooks.show = nullptr;
    m_linePaste->told = nullptr;
}

void App::wireWindows()
{
    // The auxiliary windows exist from start-up on, hidden, with their stored places.
    m_log->Form_Load();
    m_messages->Form_Load();
    m_values->Form_Load();
    ValuesWindow* values = m_values.get();
    ShellHooks& shell = m_main->hooks;
    shell.cmdClearMM_Click = [values] { values->cmdClearMM_Click(); };
    shell.resetUserFields = [values] { values->resetUserFields(); };
    shell.setClearOnReset = [values](bool on) { values->setClearOnReset(on); };
    m_plot->hooks.clearMinMaxOnReset = [values] { return values->clearOnReset(); };
    m_plot->hooks.cmdClearMM_Click = [values] { values->cmdClearMM_Click(); };
    m_interpreter->dataHooks.showAnalogValue = [values](double v) { values->showAnalogValue(v); };
    m_interpreter->dataHooks.showReadouts = [values] { values->showReadouts(); };
    m_plot->readOut.onChanged([values](const CursorReadOut& r) { values->showReadOut(r); });
    // The program's end unloads them: each saves its place.
    shell.unloadForm.insert(QStringLiteral("frmValues"), [values] {
        values->Form_Unload();
        values->hide();
    });
    shell.unloadForm.insert(QStringLiteral("frmMsgs"), [this] {
        m_messages->Form_Unload();
        m_messages->hide();
    });
    shell.unloadForm.insert(QStringLiteral("frmLog"), [this] {
        m_log->Form_Unload();
        m_log->hide();
    });
    // The request dialogs close with the program, sending and storing nothing.
    m_requests = std::make_unique<RequestDialogs>(*this);
    RequestDialogs* requests = m_requests.get();
    shell.unloadForm.insert(QStringLiteral("frmGetVal"), [requests] { requests->unload(RequestDialog::Kind::GetVal); });
    shell.unloadForm.insert(QStringLiteral("frmDeviceMsg"),
                            [requests] { requests->unload(RequestDialog::Kind::DeviceMsg); });
    shell.unloadForm.insert(QStringLiteral("frmMGetVal"), [requests] { requests->unload(RequestDialog::Kind::MGetVal); });
}

void App::wireMacroEditor()
{
    // Created hidden and kept for the run; it sets the hooks of the parts below it itself.
    m_macroEditor = std::make_unique<MacroEditor>(*this);
    MacroEditor* editor = m_macroEditor.get();
    m_log->hooks.lastLogEntry = [editor](const QString& text) { editor->lblLastErr->setText(text); };
    m_main->tbToolBar->wire(QStringLiteral("Macro"), [editor] { editor->toggleFromToolbar(); });
    m_main->wireCommand(QStringLiteral("mnuSaveCurrent"), [editor] { editor->showModeless(); });
}

ObjectEditor& App::objectEditor()
{
    if (!m_objectEditor)
        m_objectEditor = std::make_unique<ObjectEditor>(*this);
    return *m_objectEditor;
}

void App::wireObjectEditor()
{
    MainObjectHost::EditorHooks& hooks = m_objectHost->editor;
    hooks.Load_object = [this](int& index) { objectEditor().Load_object(index); };
    hooks.load_names = [this] { objectEditor().load_names(); };
    // Loaded for an object while it lies behind the main window, it must come forward, or the
    // user sees nothing happen.
    hooks.show = [this] {
        ObjectEditor& editor = objectEditor();
        editor.show();
        editor.raise();
        editor.activateWindow();
    };
    hooks.focusName = [this] { objectEditor().txtObjName->setFocus(); };
    m_macroEditor->hooks.Load_object = [this](int index) { objectEditor().Load_object(index); };
    // "POBJ": no current object, then the window toggle (a first touch loads the editor after).
    m_main->tbToolBar->wire(QStringLiteral("POBJ"), [this] {
        m_objects->table().ObjCurrent = 0;
        toggleWindow(objectEditor());
    });
    // The program's end only hides it, and makes none.
    m_main->hooks.unloadForm.insert(QStringLiteral("frmObjSet"), [this] {
        if (m_objectEditor)
            m_objectEditor->Form_Unload();
    });
}

void App::setPrograms(std::unique_ptr<Programs> programs) { m_programs = std::move(programs); }

LogList& App::logList() { return *m_log; }
RequestBoxes& App::requestBoxes() { return *m_requests; }

MessageList& App::messageList() { return *m_messages; }

UserFields& App::userFields() { return *m_values; }

void App::loadMainWindow() { m_main->Form_Load(); }

Shell& App::shell() { return *m_main; }
ReceiveBuffer& App::rawdatain() { return m_link->rawdatain(); }
DeviceComm& App::deviceComm() { return m_link->deviceComm(); }
LinkOptions& App::linkOptions() { return m_link->linkOptions(); }
Options& App::optionValues() { return *m_options; }
FieldSplitter& App::fields() { return m_link->fields(); }
ReceivePump& App::pump() { return m_link->pump(); }

void App::start()
{
    // A failure these steps do not trap themselves leaves the main window unloaded, and nothing
    // would ever show it: it goes on to the caller, whose guard ends the program with a word of
    // why (runProgram), so that no process is left running without a window.
    m_state.StartupFormDone = false;
    m_state.TraceOn = false;
    m_plot->axis.TimeDivisor = 1;
    m_plot->axis.XAxisLabel = QStringLiteral("Seconds");
    m_state.EditionCode = QStringLiteral("MQ");  // this build's edition
    m_splash->showEditionSplash(m_state.EditionCode);
    if (m_beforeOptionsLoad)
        m_beforeOptionsLoad();
    // The options load reads the settings, holds the splash and loads the main window.
    loadOptions();
    QCoreApplication::processEvents();
}

void App::loadOptions()
{
    if (m_optionsLoaded)
        return;
    m_optionsLoaded = true;
    m_options->Form_Load();
}

// --- The start-up run ----------------------------------------------------------------------------

namespace {
// A macro name travels in the "!MACR" line with its brackets as "*" and "%".
QString bracketsReplaced(QString s)
{
    s.replace(u'(', u'*');
    s.replace(u')', u'%');
    return s;
}
}  // namespace

StartupQueue startupQueue(const StartupInput& in)
{
    StartupQueue out;
    const QString& cmd = in.commandLine;
    if (!cmd.isEmpty()) {
        QString buffer = in.pending;
        // The file's kind is its name's ending: a plot named "x.twm.plt" is a plot, not a macro.
        if (endsWithCI(cmd, u".twm") || endsWithCI(cmd, u".txt")) {
            // The program's Macro folder is cut out, in its Windows and its native spelling.
            QString folder = in.programDir;
            QString name = ucase(cmd);
            name.remove(ucase(folder) + QStringLiteral("MACRO/"));
            folder.chop(1);
            name.remove(ucase(folder) + QStringLiteral("\\MACRO\\"));
            buffer = QStringLiteral("!MACR ") + name + u'\r';
            out.macro = bracketsReplaced(name);
        }
        out.buffer = bracketsReplaced(buffer);
        out.openPlot = endsWithCI(cmd, u".plt");
    } else if (in.useStartup) {
        const QString params = in.startupParams.isEmpty() ? QString() : u',' + in.startupParams;
        QString name = ucase(in.startupMacro);
        if (name.endsWith(QLatin1String(".TWM")))
            name.chop(4);
        if (name.endsWith(QLatin1String(".TXT")))
            name.chop(4);
        out.buffer = bracketsReplaced(QStringLiteral("!MACR ") + name + params + u'\r');
        out.currentMacroFile = name;
        out.macro = bracketsReplaced(name);
    }
    return out;
}

void App::form_run()
{
    ProgramState& st = m_state;
    MainWindow& main = *m_main;
    ReceiveBuffer& buf = rawdatain();
    const QString& cmd = m_commandLine;
    const QString proc = QStringLiteral("frmmain.form_run");
    if (st.TraceOn)
        m_errors.DebugTrace(cmd + QStringLiteral("   ") + cmd);
    if (!cmd.isEmpty()) {
        if (st.TraceOn)
            m_errors.DebugTrace(cmd + QStringLiteral("   ") + cmd);
        trapped(*this, proc, [&] { QGuiApplication::clipboard()->setText(cmd); });
    }
    const StartupQueue queued = startupQueue({cmd, m_paths.programDir(),
                                              cmd.isEmpty() && main.isChecked(QStringLiteral("mnuUseStartup")),
                                              st.StartUpMacT, st.startUpParams, buf.text()});
    // A queued macro's "!MACR" line names a file the user chose: the program's own line.
    if (queued.buffer)
        buf.setText(*queued.buffer, queued.macro.isEmpty() ? ReceiveBuffer::Local::Checked : ReceiveBuffer::Local::Own);
    if (queued.currentMacroFile)
        st.CurrentMacroFile = *queued.currentMacroFile;
    m_queuedMacro = queued.macro;
    if (queued.openPlot) {
        main.CommonDialog1.FileName = cmd;
        trapped(*this, proc, [&] { m_fileHelpCommands->OpenPlot(); });
        trapped(*this, proc, [&] { main.redraw(); });
    }
    // A close taken while a box of these steps waited (a stop signal) ends the start there.
    if (st.programEnding)
        return;
    if (main.isChecked(QStringLiteral("mnuAutoConnect"))) {
        // The queued line survives whatever the two calls do to the buffer. It must not run
        // while the connect waits for the device with events running, or it would run again
        // once put back. What the device sent meanwhile (a board that builds its panel as soon
        // as it is connected) follows it, in order: putting the buffer back must not lose it.
        // The buffer is kept whole, with what it knows of its text (the own line stays own).
        const ReceiveBuffer kept = buf;
        QString arrived;
        {
            const ReceivePump::PassHold hold(pump());
            const Link::DeliveryCopy copy(link(), arrived);
            trapped(*this, proc, [&] { m_plotCommands->mnuPlotData_Click(); });
            trapped(*this, proc, [&] { main.mnuConnect_Click(); });
        }
        // What arrived stays the device's text: the flow-control rule may throw it away, and a
        // line it leaves unfinished is dropped if the link closes before it ends.
        buf = kept;
        buf.appendFromDevice(arrived);
        if (st.programEnding)
            return;
    }
    // Nobody is left with a splash and nothing else: when no macro will run (none queued, or
    // its file is not there to open), the window appears now instead of through "SHOW";
    // otherwise once the macro has run, if it did not show it.
    if (queuedMacroMissing())
        main.showFromStartup();
    else
        m_startupRunWatched = true;
}

void App::showAfterStartupRun()
{
    // The routine's lines wait in front of the buffer until their passes take them; a line
    // may let events run (and nested passes take the rest) before its own pass returns. It
    // has ended, failed or was never found once no pass runs and no local text waits.
    if (!m_startupRunWatched || m_state.programEnding || m_interpreter->passRunning() ||
        rawdatain().localTextWaits())
        return;
    m_startupRunWatched = false;
    if (!m_main->shownFromStartup())
        m_main->showFromStartup();
}

bool App::queuedMacroMissing() const
{
    if (m_queuedMacro.isEmpty())
        return true;
    // Without a macro runner the queued line can never open its file.
    if (!m_interpreter->keywordChain().contains(QStringLiteral("MACR")))
        return true;
    // The file the "MACR" line will open, in its own or its older form.
    QString p = ucase(m_queuedMacro);
    p.remove(QLatin1String(".TWM"));
    p.remove(QLatin1String(".TXT"));
    const QString n = m_macro->splitCall(p).file;
    for (const char* ext : {".TWM", ".TXT"})
        if (QFileInfo::exists(m_paths.toNative(n + QLatin1String(ext))))
            return false;
    return true;
}

}  // namespace tw
