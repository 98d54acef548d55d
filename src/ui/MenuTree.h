#pragma once
// The main window's menu tree: seven top menus (File, Macros, Logging, Plot, Axis, View, Help)
// and the "&Defined" menu of the programmable buttons, every item named `mnu` + role and found
// through MainWindow::menuItem. Items keep their design captions, shortcuts, check marks and
// visibility; an item stays disabled until its command is wired (MainWindow::wireCommand).

#include <QStringList>

class QMenu;

namespace tw {

class MainWindow;

struct MenuTreeResult {
    QMenu* defined = nullptr;  // "&Defined": the pop-up of the programmable buttons
};

MenuTreeResult buildMenuTree(MainWindow& main);

// The top menus that "Show Menus" shows and hides, in bar order ("&Defined" is not among them).
QStringList shownTopMenus();
// Every top menu the load hides, "&Defined" included.
QStringList allTopMenus();

}  // namespace tw
