#pragma once
// The file-access guard `CheckKill`: asked before an instruction renames a log, and before the
// data or message log, a template's output or an automatic save name is replaced, trimmed or
// deleted. Program, library and script files and names with wildcards are always refused;
// while "Security Request" is checked, a file outside the program folder and the folder of
// the macro file last found and run is touched only when the user allows it.

// The guard's folder test comes with it.
#include "core/FolderGuard.h"

#include <QString>

namespace tw {

class EngineContext;

// True: the file may be changed. May show a message box and wait for the user. A relative
// name is taken in the documents folder, where the logs place it.
bool CheckKill(EngineContext& app, const QString& killstr);

}  // namespace tw
