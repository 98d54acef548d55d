// The window family of the "!" instructions. Built so far: SHOW.

#include "core/App.h"
#include "core/MainWindow.h"
#include "interpreter/KeywordTable.h"
#include "interpreter/instructions/Families.h"

namespace tw {

void registerWindowInstructions(App& app, KeywordTable& table)
{
    // SHOW: the plot page when it is meant to be visible, the edition's start-up window
    // unloaded, then the main window shown.
    table.add(QStringLiteral("SHOW"), [&app](Instruction&) { app.mainWindow().showFromStartup(); });
}

}  // namespace tw
