#pragma once
// The bars as a command object: "&Show toolbar", "Show Menus" and "Show Status and Scale
// Select", each followed by a layout. It wires its items itself; the handlers keep the
// program's names.

namespace tw {

class App;

class ToolbarCommands {
public:
    explicit ToolbarCommands(App& app);
    ToolbarCommands(const ToolbarCommands&) = delete;
    ToolbarCommands& operator=(const ToolbarCommands&) = delete;

    void mnuShowTool_Click();
    void mnuShowMenu_Click();
    void mnuShowStatus_Click();

private:
    App& m_app;
};

}  // namespace tw
