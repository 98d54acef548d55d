// The bars: the toolbar, the menus (all but "&Defined") and the status strip shown or hidden
// by their marks; the window is laid out again after each.

#include "app/ToolbarCommands.h"
#include "app/App.h"
#include "app/MainWindow.h"
#include "core/ErrorLog.h"
#include "ui/MenuTree.h"
#include "ui/Toolbar.h"

#include <QAction>

namespace tw {

namespace {

void layoutStep(App& app, const QString& procName)
{
    trapped(app, procName, [&app] { app.mainWindow().formResize(); });
}

}  // namespace

ToolbarCommands::ToolbarCommands(App& app) : m_app(app)
{
    Shell& shell = app.shell();
    shell.wireCommand(QStringLiteral("mnuShowTool"), [this] { mnuShowTool_Click(); });
    shell.wireCommand(QStringLiteral("mnuShowMenu"), [this] { mnuShowMenu_Click(); });
    shell.wireCommand(QStringLiteral("mnuShowStatus"), [this] { mnuShowStatus_Click(); });
}

void ToolbarCommands::mnuShowTool_Click()
{
    MainWindow& w = m_app.mainWindow();
    const bool shown = !w.isChecked(QStringLiteral("mnuShowTool"));
    w.tbToolBar->setVisible(shown);
    w.setChecked(QStringLiteral("mnuShowTool"), shown);
    layoutStep(m_app, QStringLiteral("frmmain.mnuShowTool_click"));
}

void ToolbarCommands::mnuShowMenu_Click()
{
    MainWindow& w = m_app.mainWindow();
    const bool shown = !w.isChecked(QStringLiteral("mnuShowMenu"));
    for (const QString& m : shownTopMenus())  // "&Defined" is not touched
        w.menuItem(m)->setVisible(shown);
    w.setChecked(QStringLiteral("mnuShowMenu"), shown);
    w.syncMenuBar();
    layoutStep(m_app, QStringLiteral("frmmain.mnuShowMenu_click"));
}

void ToolbarCommands::mnuShowStatus_Click()
{
    MainWindow& w = m_app.mainWindow();
    const bool shown = !w.isChecked(QStringLiteral("mnuShowStatus"));
    w.frmT->setVisible(shown);
    w.setChecked(QStringLiteral("mnuShowStatus"), shown);
    layoutStep(m_app, QStringLiteral("frmmain.mnuShowStatus_click"));
}

}  // namespace tw
