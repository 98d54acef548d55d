// The Logging menu: opening the log files in the text editor, and the automatic save, snapshot
// and print at the maximum with their time or points base.

#include "app/LoggingCommands.h"
#include "app/App.h"
#include "core/Shell.h"
#include "files/Logs.h"
#include "ui/Dialogs.h"

namespace tw {

LoggingCommands::LoggingCommands(App& app) : m_app(app)
{
    Shell& shell = app.shell();
    shell.wireCommand(QStringLiteral("mnuOpenDat"), [this] { mnuOpenDat_Click(); });
    shell.wireCommand(QStringLiteral("mnuOpenMsg"), [this] { mnuOpenMsg_Click(); });
    for (const char* name : {"mnuAutoSave", "mnuAutoSnap", "mnuAutoPrint"}) {
        const QString item = QLatin1String(name);
        shell.wireCommand(item, [this, item] { loggingSwitch_Click(item); });
    }
    shell.wireCommand(QStringLiteral("mnuAutoTime"), [this] { mnuAutoTime_Click(); });
    shell.wireCommand(QStringLiteral("mnuAutoPoints"), [this] { mnuAutoPoints_Click(); });
}

void LoggingCommands::mnuOpenDat_Click()
{
    m_app.logs().CloseDatFile();
    m_app.dialogs().openInTextEditor(m_app.logs().dataLogPath());
}

void LoggingCommands::mnuOpenMsg_Click()
{
    m_app.dialogs().openInTextEditor(m_app.logs().messageLogPath());
}

void LoggingCommands::loggingSwitch_Click(const QString& item)
{
    m_app.shell().setChecked(item, !m_app.shell().isChecked(item));
    m_app.shell().updatelogging();
}

void LoggingCommands::mnuAutoTime_Click()
{
    m_app.shell().setChecked(QStringLiteral("mnuAutoPoints"), false);
    m_app.shell().setChecked(QStringLiteral("mnuAutoTime"), true);
    m_app.shell().updatelogging();
}

void LoggingCommands::mnuAutoPoints_Click()
{
    m_app.shell().setChecked(QStringLiteral("mnuAutoTime"), false);
    m_app.shell().setChecked(QStringLiteral("mnuAutoPoints"), true);
    m_app.shell().updatelogging();
}

}  // namespace tw
