// The main window's snapshot, clipboard and print commands. The work lives in files/Snapshots
// and files/Printing; these are the handlers by the program's names that menus, buttons,
// instructions and the maximum rules call.

#include "app/App.h"
#include "app/MainWindow.h"
#include "core/TextNum.h"
#include "files/Printing.h"
#include "files/Snapshots.h"
#include "link/OptionsDialog.h"
#include "ui/Toolbar.h"

#include <QCoreApplication>

namespace tw {

void MainWindow::wirePrintCommands()
{
    wireCommand(QStringLiteral("mnuFilePrint"), [this] { mnuFilePrint_Click(); });
    wireCommand(QStringLiteral("mnuClipboard"), [this] { mnuClipboard_Click(); });
    tbToolBar->wire(QStringLiteral("Print Plot"), [this] { mnuFilePrint_Click(); });
    tbToolBar->wire(QStringLiteral("Camera"), [this] { mnuSnapshot_Click(); });
}

void MainWindow::snapshot(QString& snapname) { m_app.snapshots().snapshot(snapname); }

void MainWindow::mnuSnapshot_Click()
{
    QString name = trim(m_app.options().autoSnapName());
    if (name.isEmpty())
        name = QStringLiteral("Untilted");
    snapshot(name);
    QCoreApplication::processEvents();
}

void MainWindow::mnuClipboard_Click() { m_app.snapshots().mnuClipboard_Click(); }

void MainWindow::mnuFilePrint_Click() { m_app.printing().mnuFilePrint_Click(); }

void MainWindow::mnuPrintNow_Click() { m_app.printing().printNow(); }

void MainWindow::mnuKillPrint_Click() { m_app.printing().killPrint(); }

cDIBSection& MainWindow::SnapDib() { return m_app.snapshots().SnapDib(); }

}  // namespace tw
