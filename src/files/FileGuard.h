#pragma once
// The file-access guard `CheckKill`: asked before an instruction renames a log, and before the
// data or message log, a template's output or an automatic save name is replaced, trimmed or
// deleted. Program, library and script files and names with wildcards are always refused;
// while "Security Request" is checked, a file outside the program folder and the folder of
// the macro file last found and run is touched only when the user allows it.

// The guard's folder test comes with it.
#include "core/FolderGuard.h"
#include "core/Paths.h"

#include <QString>

namespace tw {

class EngineContext;

// A file name that a command gives, with the file of this system it stands for: the guard is
// asked about that file, and the command names it in its messages and opens it.
struct GivenFile {
    GivenFile(const Paths& paths, const QString& folder, const QString& given)
        : name(given), path(paths.filePath(folder, given))
    {
    }
    QString name;  // as the command gives it
    QString path;  // Paths::filePath: a name that is no full path lies in the command's folder
};

// True: the file may be changed. May show a message box and wait for the user. A restricted
// type or a wildcard is told by the name as given; the boxes name the file's path, and whether
// it lies inside is judged on that path. A name that is no full path and does not climb ("..")
// stays in its command's folder: allowed.
bool CheckKill(EngineContext& app, const GivenFile& file);
// The same for a name that lies in the documents folder when it is no full path, where the
// logs place it.
bool CheckKill(EngineContext& app, const QString& killstr);

}  // namespace tw
