#pragma once
// The Macros menu as a command object: running and choosing macro files, the start-up macro,
// the routine switches of "Advanced...", the macro timer, the "&Defined" buttons, and the
// options dialog's "..." and "Edit Macro" buttons. It wires them itself; the handlers keep the
// program's names.

#include <QString>

namespace tw {

class App;

class MacroCommands {
public:
    explicit MacroCommands(App& app);
    MacroCommands(const MacroCommands&) = delete;
    MacroCommands& operator=(const MacroCommands&) = delete;

    void mnuMacLoad_Click();
    void mnuDefStartupmac_Click();
    void mnuUseStartup_Click();
    void mnuEditMacro_Click();
    void mnuLUF_Click();
    // The switches of "Advanced..." by item name ("mnuUseA"...): toggle, mirror, refresh.
    void macroSwitch_Click(const QString& item);
    void mnuMacTimerInt_Click();
    // The control array `mnuMacButtonRun` (0 to 12) of the "&Defined" menu.
    void mnuMacButtonRun_Click(int index);

private:
    App& m_app;
};

}  // namespace tw
