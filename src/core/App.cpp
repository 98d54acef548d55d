#include "core/App.h"

#include "core/MainWindow.h"
#include "interpreter/Interpreter.h"
#include "link/DeviceComm.h"
#include "link/FieldSplit.h"
#include "link/LinkOptions.h"
#include "link/ReceivePump.h"
#include "ui/Dialogs.h"
#include "ui/LogWindow.h"

#include <QTimer>

namespace tw {

App::App(const AppConfig& cfg)
    : m_paths(cfg.paths), m_settings(cfg.settingsFolder), m_errors(*this), m_commandLine(cfg.commandLine)
{
    m_log = std::make_unique<LogWindow>(*this);
    m_main = std::make_unique<MainWindow>(*this);
    m_dialogs = std::make_unique<Dialogs>();
    m_deviceComm = std::make_unique<DeviceComm>();
    m_linkOptions = std::make_unique<LinkOptions>();
    m_fields = std::make_unique<FieldSplitter>();
    m_interpreter = std::make_unique<Interpreter>(*this);
    m_pump = std::make_unique<ReceivePump>(*this);
}

App::~App() = default;

void App::start()
{
    SetupDocFolder(m_state, m_paths);
    m_main->show();
    // The main window's load starts the receive pump.
    m_pump->Timer3->start();
}

}  // namespace tw
