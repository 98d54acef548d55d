// The main window's plot file commands: "&Save Plot" and "&Open Plot" (menu and toolbar), and
// the call point `OpenPlot` that the command line uses.

#include "app/App.h"
#include "app/MainWindow.h"
#include "core/TextNum.h"
#include "files/PlotFiles.h"
#include "ui/Dialogs.h"
#include "ui/Toolbar.h"

namespace tw {

namespace {
// Shown by both handlers below for any exception, whatever its type, so the box never tells the
// cause.
const QString kUnspecified = QStringLiteral("An unspecified error occured.");
}

void MainWindow::wirePlotFileCommands()
{
    wireCommand(QStringLiteral("mnuFileSavePlot"), [this] { mnuFileSavePlot_Click(); });
    wireCommand(QStringLiteral("mnuOpenPlot"), [this] { mnuOpenPlot_Click(); });
    tbToolBar->wire(QStringLiteral("Save Plot"), [this] { mnuFileSavePlot_Click(); });
    tbToolBar->wire(QStringLiteral("Open Plot"), [this] { mnuOpenPlot_Click(); });
}

// Takes no name: mnuOpenPlot_Click stores the picked path in CommonDialog1.FileName before it
// calls this.
void MainWindow::OpenPlot() { m_app.plotFiles().OpenPlot(); }

void MainWindow::mnuFileSavePlot_Click()
{
    const QString name = m_app.dialogs().getSaveFileName(
        CommonDialog4.FileName, QStringLiteral("Plots (*.plt);;All Files (*)"), QStringLiteral("plt"));
    if (name.isEmpty())
        return;  // cancelled
    // Stored before the save is tried, so a failed save still offers this name next time.
    CommonDialog4.FileName = name;
    try {
        m_app.plotFiles().SavePlot(name);
        // Reached only when SavePlot did not throw: the next "Open Plot" then starts from the plot
        // just saved.
        CommonDialog1.FileName = name;
    } catch (...) {
        m_app.dialogs().msgBox(kUnspecified);
    }
}

void MainWindow::mnuOpenPlot_Click()
{
    const QString name = m_app.dialogs().getOpenFileName(
        CommonDialog1.FileName,
        QStringLiteral("Plots (*.plt);;Macros (*.twm);;Logs (*.txt);;Snapshots (*.jpg);;All Files (*)"),
        QStringLiteral("plt"));
    if (name.isEmpty())
        return;  // cancelled
    CommonDialog1.FileName = name;
    // Cleared for any picked file, a macro or a log too, and it stays cleared when the opening
    // fails.
    setChecked(QStringLiteral("mnuNewPStartup"), false);
    try {
        // The last four characters in upper case, so "run.plt" gives ".PLT"; "a.jpeg" gives "JPEG"
        // and goes to openDocument.
        const QString ext = right(name, 4).toUpper();
        if (ext == QLatin1String(".TWM")) {
            CommonDialog2.FileName = name;
            // The hook may be unset; the macro's path is then stored and nothing runs, but the
            // redraw below still follows.
            if (m_app.plotFiles().hooks.runMacroFile)
                m_app.plotFiles().hooks.runMacroFile();
        } else if (ext == QLatin1String(".PLT")) {
            OpenPlot();
        } else {
            m_app.dialogs().openDocument(name);
        }
        redraw();
    } catch (...) {
        m_app.dialogs().msgBox(kUnspecified);
    }
}

}  // namespace tw
