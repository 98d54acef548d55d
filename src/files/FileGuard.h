#pragma once
// The file-access guard `CheckKill`: asked before an instruction renames a log, and before the
// data or message log, a template's output or an automatic save name is replaced, trimmed or
// deleted. Program, library and script files and names with wildcards are always refused;
// while "Security Request" is checked, a file outside the program folder and the current
// macro file's folder is touched only when the user allows it.

#include <QString>

namespace tw {

class EngineContext;

// True: the file may be changed. May show a message box and wait for the user. A relative
// name is taken in the documents folder, where the logs place it.
bool CheckKill(EngineContext& app, const QString& killstr);

// The guard's folder test without its question: whether a path of this system lies, once ".."
// and links are resolved, inside the program folder or the current macro file's folder.
bool withinOwnFolders(EngineContext& app, const QString& nativePath);

// The path a name stands for with ".." and links resolved, also where the file or some of its
// folders do not exist yet.
QString canonicalPath(const QString& nativePath);

}  // namespace tw
