#include "core/App.h"

#include "core/MainWindow.h"
#include "plot/Plot.h"
#include "ui/LogWindow.h"

namespace tw {

App::App(const AppConfig& cfg)
    : m_paths(cfg.paths), m_settings(cfg.settingsFolder), m_errors(*this), m_commandLine(cfg.commandLine)
{
    m_log = std::make_unique<LogWindow>(*this);
    m_main = std::make_unique<MainWindow>(*this);
    m_plot = std::make_unique<Plot>(*this);
}

App::~App() = default;

void App::start()
{
    SetupDocFolder(m_state, m_paths);
    m_main->show();
}

}  // namespace tw
