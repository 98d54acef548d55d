#include "core/App.h"

#include "core/MainWindow.h"
#include "macro/MacroEngine.h"
#include "link/OptionsDialog.h"
#include "interpreter/Interpreter.h"
#include "link/DeviceComm.h"
#include "link/FieldSplit.h"
#include "link/Link.h"
#include "platform/SecretStore.h"
#include "platform/Sound.h"
#include "link/LinkOptions.h"
#include "link/ReceivePump.h"
#include "ui/Dialogs.h"
#include "plot/Plot.h"
#include "drawing/Drawing.h"
#include "ui/LogWindow.h"
#include "ui/Splash.h"

#include <QCoreApplication>

#include <QTimer>

namespace tw {

App::App(const AppConfig& cfg)
    : m_paths(cfg.paths), m_settings(cfg.settingsFolder), m_errors(*this), m_commandLine(cfg.commandLine),
      m_splashPauseMs(cfg.splashPauseMs), m_secrets(cfg.secrets)
{
    m_log = std::make_unique<LogWindow>(*this);
    m_splash = std::make_unique<SplashWindows>(*this);
    m_options = std::make_unique<OptionsDialog>(*this);
    m_main = std::make_unique<MainWindow>(*this);
    m_plot = std::make_unique<Plot>(*this);
    m_drawing = std::make_unique<Drawing>(*this);
    // The scale switch shows its limits and its state in the options dialog.
    PlotHooks& plotHooks = m_plot->hooks;
    OptionsDialog* options = m_options.get();
    plotHooks.showAnalogLimits = [options](const QString& mn, const QString& mx) { options->showAnalogLimits(mn, mx); };
    plotHooks.setLogCheck = [options](bool on) { options->setLogCheck(on); };
    plotHooks.analogLinesText = [options] { return options->analogLinesText(); };
    m_macro = std::make_unique<MacroEngine>(*this);
    m_dialogs = std::make_unique<Dialogs>();
    if (!m_secrets)
        m_secrets = std::make_shared<KeychainSecretStore>();
    m_link = std::make_unique<Link>(*this, *m_secrets);
    m_sound = std::make_unique<Sound>();
    m_interpreter = std::make_unique<Interpreter>(*this);
    m_macro->wire();
    m_interpreter->dataHooks.runDefaultRoutine = [this](const QString& call) { m_macro->runDefaultRoutine(call); };
    m_link->pump().pass = [this] { m_interpreter->ProcessData(); };
    // A serial event restarts the plot's real-time stamp base.
    m_link->hooks.commEvent = [this] { m_plot->time.plotStartStamp = m_plot->time.realTimeBase; };
}

App::~App()
{
    // The interpreter and the plot reach the link while they go; the link goes after them.
    m_interpreter.reset();
    m_drawing.reset();
    m_plot.reset();
}

ReceiveBuffer& App::rawdatain() { return m_link->rawdatain(); }
DeviceComm& App::deviceComm() { return m_link->deviceComm(); }
LinkOptions& App::linkOptions() { return m_link->linkOptions(); }
FieldSplitter& App::fields() { return m_link->fields(); }
ReceivePump& App::pump() { return m_link->pump(); }

void App::start()
{
    m_state.StartupFormDone = false;
    m_state.TraceOn = false;
    m_plot->axis.TimeDivisor = 1;
    m_plot->axis.XAxisLabel = QStringLiteral("Seconds");
    m_state.EditionCode = QStringLiteral("MQ");  // this build's edition
    m_splash->showEditionSplash(m_state.EditionCode);
    // The options load reads the settings, holds the splash and loads the main window.
    m_options->Form_Load();
    QCoreApplication::processEvents();
}

}  // namespace tw
