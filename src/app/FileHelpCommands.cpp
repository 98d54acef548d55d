// The File and Help menus: a new plot, the snapshot and print options, the start-up and error
// switches, the end of the program, the help document, the project's web pages, the release
// notes and the About window; saving and opening plot files, snapshots, clipboard copies and
// printing. Documents and web pages are handed to the desktop through the
// one opener of the dialogs service; what cannot be opened is said in a message box.

#include "app/App.h"
#include "app/CommandTable.h"
#include "app/FileHelpCommands.h"
#include "app/MainWindow.h"
#include "core/Shell.h"
#include "core/Paths.h"
#include "core/SettingsStore.h"
#include "core/TextNum.h"
#include "core/WebAddresses.h"
#include "files/PlotFiles.h"
#include "files/Printing.h"
#include "files/Snapshots.h"
#include "ui/options/OptionsDialog.h"
#include "link/ReceiveBuffer.h"
#include "objects/Objects.h"
#include "plot/Plot.h"
#include "ui/AboutWindow.h"
#include "ui/Dialogs.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>

namespace tw {

namespace {
// Shown by the catch-all handlers of saving and opening, which catch every exception type and so
// have no message of their own to show.
const QString kUnspecified = QStringLiteral("An unspecified error occured.");
}  // namespace


// The shell keeps closures that hold this object's bare address, so the object has to stay where
// it is for as long as the shell can fire a command.
FileHelpCommands::FileHelpCommands(App& app) : m_app(app)
{
    using Command = void (FileHelpCommands::*)();
    // Each row pairs the name the shell knows a menu item by with the member to run. wireCommands
    // deduces the row count and copies each member pointer into its closure, so a new item needs
    // only a new row, and the table may go out of scope after the call.
    const std::pair<const char*, Command> commands[] = {
        {"mnuNew", &FileHelpCommands::mnuNew_Click},
        {"mnuFileSavePlot", &FileHelpCommands::mnuFileSavePlot_Click},
        {"mnuOpenPlot", &FileHelpCommands::mnuOpenPlot_Click},
        {"mnuFilePrint", &FileHelpCommands::mnuFilePrint_Click},
        {"mnuClipboard", &FileHelpCommands::mnuClipboard_Click},
        {"mnuSnapshot", &FileHelpCommands::mnuSnapshot_Click},
        {"mnuFilePageSetup", &FileHelpCommands::mnuFilePageSetup_Click},
        {"mnuSize", &FileHelpCommands::mnuSize_Click},
        {"mnuMultiPrint", &FileHelpCommands::mnuMultiPrint_Click},
        {"mnuPrintNow", &FileHelpCommands::mnuPrintNow_Click},
        {"mnuKillPrint", &FileHelpCommands::mnuKillPrint_Click},
        {"mnuForm", &FileHelpCommands::mnuForm_Click},
        {"mnuAutoConnect", &FileHelpCommands::mnuAutoConnect_Click},
        {"mnuErrorStop", &FileHelpCommands::mnuErrorStop_Click},
        {"mnu_assoc", &FileHelpCommands::mnu_assoc_Click},
        {"mnuFileExit", &FileHelpCommands::mnuFileExit_Click},
        {"mnuHelpContents", &FileHelpCommands::mnuHelpContents_Click},
        {"mnuOnLine", &FileHelpCommands::mnuOnLine_Click},
        {"mnuOnLineSamples", &FileHelpCommands::mnuOnLineSamples_Click},
        {"mnuUpdate", &FileHelpCommands::mnuUpdate_Click},
        {"mnuNotes", &FileHelpCommands::mnuNotes_Click},
        {"mnuHelpAbout", &FileHelpCommands::mnuHelpAbout_Click},
    };
    Shell& shell = app.shell();
    wireCommands(shell, this, commands);
    // The toolbar buttons run the same handlers as their menu items, so both routes behave alike.
    shell.wireTool(QStringLiteral("Save Plot"), [this] { mnuFileSavePlot_Click(); });
    shell.wireTool(QStringLiteral("Open Plot"), [this] { mnuOpenPlot_Click(); });
    shell.wireTool(QStringLiteral("Print Plot"), [this] { mnuFilePrint_Click(); });
    shell.wireTool(QStringLiteral("Camera"), [this] { mnuSnapshot_Click(); });
}

// --- File -----------------------------------------------------------------------------------------

void FileHelpCommands::mnuNew_Click()
{
    // The two questions are independent: answering No to the first still leads to the second when
    // there are objects.
    Dialogs& d = m_app.dialogs();
    if (d.msgBoxYesNo(QStringLiteral("Delete current drawing & configurations?"))) {
        if (m_app.shell().hooks.NewMac)
            m_app.shell().hooks.NewMac();
        // The hook, when one is set, runs before the defaults are restored.
        m_app.newplot();
    }
    if (m_app.objects().table().ObjCountCopy > 0) {
        // The object clear replaces the program's own waiting lines; the board's stay behind it.
        if (d.msgBoxYesNo(QStringLiteral("Delete control objects?")))
            m_app.rawdatain().setTextKeepingDelivered(QStringLiteral("!POBJ clear(CR)!PPER 100,100\r"));
        // This stands outside the inner question, so the mark is cleared whether the objects are
        // deleted or kept.
        m_app.shell().setChecked(QStringLiteral("mnuNewPStartup"), false);
    }
}

void FileHelpCommands::mnuFilePageSetup_Click() { m_app.dialogs().printSetup(m_app.printing().printer()); }

void FileHelpCommands::mnuSize_Click()
{
    // No range check: an empty answer, Cancel or letters give 0.
    const double size = val(m_app.dialogs().inputBox(QStringLiteral("Enter size of the printed plot in %")));
    // The size is stored as typed, then the caption is rebuilt whole from it, so repeated changes
    // never pile up in the text: an answer of 80 gives "Plot Size (80%)".
    m_app.state().printSizePercent = size;
    m_app.mainWindow().menuItem(QStringLiteral("mnuSize"))->setText(QStringLiteral("Plot Size (") + numText(size) + QStringLiteral("%)"));
}

void FileHelpCommands::mnuMultiPrint_Click()
{
    // The check mark itself is the setting; no second copy is kept here.
    m_app.shell().setChecked(QStringLiteral("mnuMultiPrint"), !m_app.shell().isChecked(QStringLiteral("mnuMultiPrint")));
}

void FileHelpCommands::mnuForm_Click()
{
    // The new state is worked out once, before the mark changes, so that the menu item, the
    // options box and the message below all follow the same value.
    const bool on = !m_app.shell().isChecked(QStringLiteral("mnuForm"));
    m_app.shell().setChecked(QStringLiteral("mnuForm"), on);
    QCheckBox* box = m_app.options().chkForm;
    OptionsDialog::setValue(box, on ? 1 : 0);
    if (on) {
        m_app.dialogs().msgBox(QStringLiteral("To use the entire form, it must\r\nremain visible on the desktop."));
        // Ticked again after the message closes, so the box ends up on even if it was changed
        // while the message was showing.
        OptionsDialog::setValue(box, 1);
    }
}

void FileHelpCommands::mnuAutoConnect_Click()
{
    const bool on = !m_app.shell().isChecked(QStringLiteral("mnuAutoConnect"));
    m_app.shell().setChecked(QStringLiteral("mnuAutoConnect"), on);
    // Written to the settings store at once, as text, unlike the print and error switches, whose
    // handlers change only the mark.
    m_app.settings().set(QStringLiteral("Settings"), QStringLiteral("AutoConnect"), boolText(on));
}

void FileHelpCommands::mnuErrorStop_Click()
{
    m_app.shell().setChecked(QStringLiteral("mnuErrorStop"), !m_app.shell().isChecked(QStringLiteral("mnuErrorStop")));
}

void FileHelpCommands::mnu_assoc_Click() {}

// Exit goes through the window's own close, so it takes the same path as closing the window by its
// frame.
void FileHelpCommands::mnuFileExit_Click() { m_app.mainWindow().close(); }

// --- Plot files ----------------------------------------------------------------------------------
void FileHelpCommands::OpenPlot() { m_app.plotFiles().OpenPlot(); }

void FileHelpCommands::mnuFileSavePlot_Click()
{
    const QString start = m_app.plotFiles().dialogStart(m_app.shell().CommonDialog4.FileName);
    const QString name = m_app.dialogs().getSaveFileName(start, QStringLiteral("Plots (*.plt);;All Files (*)"),
                                                         QStringLiteral("plt"));
    if (name.isEmpty())
        return;  // cancelled
    // The chosen name is remembered before writing, so the next save dialog starts from it even
    // when this save fails.
    m_app.shell().CommonDialog4.FileName = name;
    try {
        m_app.plotFiles().SavePlot(name);
        // Reached only when SavePlot has not thrown. From then on OpenPlot reads the file just
        // saved; after a failed save it still refers to the earlier one.
        m_app.shell().CommonDialog1.FileName = name;
    } catch (...) {
        m_app.dialogs().msgBox(kUnspecified);
    }
}

void FileHelpCommands::mnuOpenPlot_Click()
{
    const QString name = m_app.dialogs().getOpenFileName(
        m_app.plotFiles().dialogStart(m_app.shell().CommonDialog1.FileName),
        QStringLiteral("Plots (*.plt);;Macros (*.twm);;Logs (*.txt);;Snapshots (*.jpg);;All Files (*)"),
        QStringLiteral("plt"));
    if (name.isEmpty())
        return;  // cancelled
    // Must come before the call to OpenPlot, which takes no argument and reads the file named
    // here. The name stays set if opening fails.
    m_app.shell().CommonDialog1.FileName = name;
    m_app.shell().setChecked(QStringLiteral("mnuNewPStartup"), false);
    try {
        // The last four characters, dot included, in capitals: "run1.Plt" gives ".PLT", while
        // "run1.plot" gives "PLOT" and falls through to the last branch.
        const QString ext = ucase(right(name, 4));
        if (ext == QLatin1String(".TWM")) {
            // The macro hook takes no file name either, so the name is put here before it runs.
            m_app.shell().CommonDialog2.FileName = name;
            if (m_app.plotFiles().hooks.runMacroFile)
                m_app.plotFiles().hooks.runMacroFile();
        } else if (ext == QLatin1String(".PLT")) {
            OpenPlot();
        } else {
            // Logs, snapshots and any other kind are left to the desktop.
            m_app.dialogs().openDocument(name);
        }
        // Runs after all three branches, but is skipped when one of them throws.
        m_app.plot().redraw();
    } catch (...) {
        m_app.dialogs().msgBox(kUnspecified);
    }
}

// --- Snapshots and printing ---------------------------------------------------------------------

void FileHelpCommands::snapshot(QString& snapname) { m_app.snapshots().snapshot(snapname); }

void FileHelpCommands::mnuSnapshot_Click()
{
    // A local copy, because snapshot writes the file's name back into its argument; the name in
    // the options is left untouched.
    QString name = trim(m_app.options().autoSnapName());
    if (name.isEmpty())
        name = QStringLiteral("Untilted");
    snapshot(name);
    // Other handlers can run inside this call, so it comes last, when the snapshot is done.
    QCoreApplication::processEvents();
}

void FileHelpCommands::mnuClipboard_Click() { m_app.snapshots().mnuClipboard_Click(); }

void FileHelpCommands::mnuFilePrint_Click() { m_app.printing().mnuFilePrint_Click(); }

void FileHelpCommands::mnuPrintNow_Click() { m_app.printing().printNow(); }

void FileHelpCommands::mnuKillPrint_Click() { m_app.printing().killPrint(); }

cDIBSection& FileHelpCommands::SnapDib() { return m_app.snapshots().SnapDib(); }

// --- Help -----------------------------------------------------------------------------------------

namespace {

// Opens a file of the program folder (its name found without regard to case); a file that is
// missing or that the desktop cannot open is reported with `lead` & path & " could not be opened.".
void openProgramFile(App& app, const QString& name, const QString& lead)
{
    // The name is appended directly, so programDir has to end with a separator.
    const QString path = Paths::resolveCase(app.paths().programDir() + name);
    // The file is checked first, so a missing one, or a folder of that name, never reaches the
    // desktop.
    if (!QFileInfo(path).isFile() || !app.dialogs().openUrl(QUrl::fromLocalFile(path)))
        app.dialogs().msgBox(lead + path + QStringLiteral(" could not be opened."));
}

void openAddress(App& app, const QString& address)
{
    // The message spells out the address, so the user can still enter it in a browser by hand.
    if (!app.dialogs().openUrl(QUrl(address)))
        app.dialogs().msgBox(QStringLiteral("The address ") + address + QStringLiteral(" could not be opened."));
}

}  // namespace

void FileHelpCommands::mnuHelpContents_Click()
{
    // The help document is named after the program's title, so the two have to change together.
    openProgramFile(m_app, SettingsStore::titleApp() + QStringLiteral(".chm"), QStringLiteral("The help file "));
}

void FileHelpCommands::mnuNotes_Click()
{
    openProgramFile(m_app, QStringLiteral("twp_dist_notes.htm"), QStringLiteral("The file "));
}

void FileHelpCommands::mnuOnLine_Click() { openAddress(m_app, onlineHelpAddress()); }

void FileHelpCommands::mnuOnLineSamples_Click() { openAddress(m_app, onlineSamplesAddress()); }

void FileHelpCommands::mnuUpdate_Click() { openAddress(m_app, updatesAddress()); }

// The pointer clears itself when the window is destroyed, so callers get null and not a stale
// address.
AboutWindow* FileHelpCommands::frmAbout() const { return m_about.data(); }

void FileHelpCommands::mnuHelpAbout_Click()
{
    // A second command brings the open window forward as it is.
    if (!m_about)
        m_about = new AboutWindow(m_app, &m_app.mainWindow());
    // Showing alone does nothing for a window already visible behind others; raising puts it on
    // top and activating gives it the keyboard.
    m_about->show();
    m_about->raise();
    m_about->activateWindow();
}

}  // namespace tw
