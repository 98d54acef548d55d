// The window family of the "!" instructions. Built so far: SHOW, TBAR, SBAR, MENU.

#include "core/App.h"
#include "core/MainWindow.h"
#include "core/TextNum.h"
#include "interpreter/KeywordTable.h"
#include "interpreter/instructions/Families.h"

namespace tw {

void registerWindowInstructions(App& app, KeywordTable& table)
{
    // SHOW: the plot page when it is meant to be visible, the edition's start-up window
    // unloaded, then the main window shown.
    table.add(QStringLiteral("SHOW"), [&app](Instruction&) { app.mainWindow().showFromStartup(); });

    // TBAR, SBAR, MENU set the state and never toggle it: the menu item's click handler runs
    // only when its check mark differs from what is asked.
    using Click = void (MainWindow::*)();
    const auto setShown = [&app](const char* item, Click click) {
        return [&app, item, click](Instruction& ins) {
            MainWindow& w = app.mainWindow();
            if (switchOn(ins.param) != w.isChecked(QLatin1String(item)))
                (w.*click)();
        };
    };
    table.add(QStringLiteral("TBAR"), setShown("mnuShowTool", &MainWindow::mnuShowTool_Click));
    table.add(QStringLiteral("SBAR"), setShown("mnuShowStatus", &MainWindow::mnuShowStatus_Click));
    table.add(QStringLiteral("MENU"), setShown("mnuShowMenu", &MainWindow::mnuShowMenu_Click));
}

}  // namespace tw
