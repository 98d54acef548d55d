// The File and Help menus: a new plot, the snapshot and print options, the start-up and error
// switches, the end of the program, the help document, the project's web pages, the release
// notes and the About window. Documents and web pages are handed to the desktop through the
// one opener of the dialogs service; what cannot be opened is said in a message box.

#include "app/App.h"
#include "app/MainWindow.h"
#include "core/Paths.h"
#include "core/SettingsStore.h"
#include "core/TextNum.h"
#include "core/WebAddresses.h"
#include "files/Printing.h"
#include "link/OptionsDialog.h"
#include "link/ReceiveBuffer.h"
#include "objects/Objects.h"
#include "ui/AboutWindow.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QUrl>

namespace tw {

void MainWindow::wireFileHelpCommands()
{
    static constexpr std::pair<const char*, Command> commands[] = {
        {"mnuNew", &MainWindow::mnuNew_Click},
        {"mnuSnapshot", &MainWindow::mnuSnapshot_Click},
        {"mnuFilePageSetup", &MainWindow::mnuFilePageSetup_Click},
        {"mnuSize", &MainWindow::mnuSize_Click},
        {"mnuMultiPrint", &MainWindow::mnuMultiPrint_Click},
        {"mnuPrintNow", &MainWindow::mnuPrintNow_Click},
        {"mnuKillPrint", &MainWindow::mnuKillPrint_Click},
        {"mnuForm", &MainWindow::mnuForm_Click},
        {"mnuAutoConnect", &MainWindow::mnuAutoConnect_Click},
        {"mnuErrorStop", &MainWindow::mnuErrorStop_Click},
        {"mnu_assoc", &MainWindow::mnu_assoc_Click},
        {"mnuFileExit", &MainWindow::mnuFileExit_Click},
        {"mnuHelpContents", &MainWindow::mnuHelpContents_Click},
        {"mnuOnLine", &MainWindow::mnuOnLine_Click},
        {"mnuOnLineSamples", &MainWindow::mnuOnLineSamples_Click},
        {"mnuUpdate", &MainWindow::mnuUpdate_Click},
        {"mnuNotes", &MainWindow::mnuNotes_Click},
        {"mnuHelpAbout", &MainWindow::mnuHelpAbout_Click},
    };
    wireCommands(commands);
}

// --- File -----------------------------------------------------------------------------------------

void MainWindow::mnuNew_Click()
{
    Dialogs& d = m_app.dialogs();
    if (d.msgBoxYesNo(QStringLiteral("Delete current drawing & configurations?"))) {
        if (hooks.NewMac)
            hooks.NewMac();
        newplot();
    }
    if (m_app.objects().table().ObjCountCopy > 0) {
        // The object clear replaces the whole buffer: lines still waiting are dropped.
        if (d.msgBoxYesNo(QStringLiteral("Delete control objects?")))
            m_app.rawdatain().setText(QStringLiteral("!POBJ clear(CR)!PPER 100,100\r"));
        setChecked(QStringLiteral("mnuNewPStartup"), false);
    }
}

void MainWindow::mnuFilePageSetup_Click() { m_app.dialogs().printSetup(m_app.printing().printer()); }

void MainWindow::mnuSize_Click()
{
    // No range check: an empty answer, Cancel or letters give 0.
    const double size = val(m_app.dialogs().inputBox(QStringLiteral("Enter size of the printed plot in %")));
    m_app.state().printSizePercent = size;
    menuItem(QStringLiteral("mnuSize"))->setText(QStringLiteral("Plot Size (") + numText(size) + QStringLiteral("%)"));
}

void MainWindow::mnuMultiPrint_Click()
{
    setChecked(QStringLiteral("mnuMultiPrint"), !isChecked(QStringLiteral("mnuMultiPrint")));
}

void MainWindow::mnuForm_Click()
{
    const bool on = !isChecked(QStringLiteral("mnuForm"));
    setChecked(QStringLiteral("mnuForm"), on);
    QCheckBox* box = m_app.options().chkForm;
    OptionsDialog::setValue(box, on ? 1 : 0);
    if (on) {
        m_app.dialogs().msgBox(QStringLiteral("To use the entire form, it must\r\nremain visible on the desktop."));
        OptionsDialog::setValue(box, 1);
    }
}

void MainWindow::mnuAutoConnect_Click()
{
    const bool on = !isChecked(QStringLiteral("mnuAutoConnect"));
    setChecked(QStringLiteral("mnuAutoConnect"), on);
    m_app.settings().set(QStringLiteral("Settings"), QStringLiteral("AutoConnect"), boolText(on));
}

void MainWindow::mnuErrorStop_Click()
{
    setChecked(QStringLiteral("mnuErrorStop"), !isChecked(QStringLiteral("mnuErrorStop")));
}

void MainWindow::mnu_assoc_Click() {}

void MainWindow::mnuFileExit_Click() { close(); }

// --- Help -----------------------------------------------------------------------------------------

namespace {

// Opens a file of the program folder (its name found without regard to case); a file that is
// missing or that the desktop cannot open is reported with `lead` & path & " could not be opened.".
void openProgramFile(App& app, const QString& name, const QString& lead)
{
    const QString path = Paths::resolveCase(app.paths().programDir() + name);
    if (!QFileInfo(path).isFile() || !app.dialogs().openUrl(QUrl::fromLocalFile(path)))
        app.dialogs().msgBox(lead + path + QStringLiteral(" could not be opened."));
}

void openAddress(App& app, const QString& address)
{
    if (!app.dialogs().openUrl(QUrl(address)))
        app.dialogs().msgBox(QStringLiteral("The address ") + address + QStringLiteral(" could not be opened."));
}

}  // namespace

void MainWindow::mnuHelpContents_Click()
{
    openProgramFile(m_app, SettingsStore::titleApp() + QStringLiteral(".chm"), QStringLiteral("The help file "));
}

void MainWindow::mnuNotes_Click()
{
    openProgramFile(m_app, QStringLiteral("twp_dist_notes.htm"), QStringLiteral("The file "));
}

void MainWindow::mnuOnLine_Click() { openAddress(m_app, onlineHelpAddress()); }

void MainWindow::mnuOnLineSamples_Click() { openAddress(m_app, onlineSamplesAddress()); }

void MainWindow::mnuUpdate_Click() { openAddress(m_app, updatesAddress()); }

AboutWindow* MainWindow::frmAbout() const { return m_about.data(); }

void MainWindow::mnuHelpAbout_Click()
{
    // A second command brings the open window forward as it is.
    if (!m_about)
        m_about = new AboutWindow(m_app, this);
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

}  // namespace tw
