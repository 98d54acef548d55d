// The Logging menu: opening the log files in the text editor, the time stamps, the logging
// switches, deleting the logs, and the automatic save, snapshot and print at the maximum with
// their time or points base.

#include "app/LoggingCommands.h"
#include "app/App.h"
#include "core/Shell.h"
#include "files/Logs.h"
#include "link/Options.h"
#include "platform/Sound.h"
#include "ui/Dialogs.h"

#include <QCoreApplication>

namespace tw {

LoggingCommands::LoggingCommands(App& app) : m_app(app)
{
    Shell& shell = app.shell();
    shell.wireCommand(QStringLiteral("mnuOpenDat"), [this] { mnuOpenDat_Click(); });
    shell.wireCommand(QStringLiteral("mnuOpenMsg"), [this] { mnuOpenMsg_Click(); });
    shell.wireCommand(QStringLiteral("mnuTimeStamp"), [this] { mnuTimeStamp_Click(); });
    shell.wireCommand(QStringLiteral("mnuSavDat"), [this] { mnuSavDat_Click(); });
    shell.wireCommand(QStringLiteral("mnuDelDat"), [this] { mnuDelDat_Click(); });
    shell.wireCommand(QStringLiteral("mnuSaveMsgs"), [this] { mnuSaveMsgs_Click(); });
    shell.wireCommand(QStringLiteral("mnuDelMsgs"), [this] { mnuDelMsgs_Click(); });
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

void LoggingCommands::mnuTimeStamp_Click()
{
    // The button is the setting the writers read; the mark shows it.
    m_app.shell().setTimeStamp(m_app.shell().toolValue(QStringLiteral("TimeStamp")) == 0);
}

void LoggingCommands::mnuSavDat_Click() { loggingSwitch_Click(QStringLiteral("mnuSavDat")); }

void LoggingCommands::mnuSaveMsgs_Click()
{
    // The switch touches no file (the next message opens the log), so only a failure of the
    // switch itself lands here; it is answered as a file error, with the beep.
    try {
        loggingSwitch_Click(QStringLiteral("mnuSaveMsgs"));
    } catch (...) {
        m_app.sound().beep();
        m_app.dialogs().msgBox(QStringLiteral("A file error occurred"));
    }
}

void LoggingCommands::mnuDelDat_Click()
{
    // The log named as the user is asked: the lines taken while the question is up may name
    // another one, which was not asked about.
    const QString named = m_app.optionValues().text(Options::Text::DataFileName);
    if (!m_app.dialogs().msgBoxYesNo(QStringLiteral("Are you sure you wish to delete the date file?")))
        return;
    Logs& logs = m_app.logs();
    logs.CloseDatFile();
    // What waited behind the question runs before the file goes. A line logged meanwhile opens
    // the log again and goes into the file about to be deleted, as the lines logged while the
    // question was open do; the log then begins a new file at its next line.
    QCoreApplication::processEvents();
    logs.DelDatFile(named);
}

void LoggingCommands::mnuDelMsgs_Click()
{
    const QString named = m_app.optionValues().text(Options::Text::MessageFileName);
    if (!m_app.dialogs().msgBoxYesNo(QStringLiteral("Are you sure you wish to delete the message file?")))
        return;
    m_app.logs().DelMsgFile(named);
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
