#pragma once
// The folder test of the file-access guard: whether a path lies inside the program's own folders
// (the program folder and the folder of the macro file last found and run). The guard asks it
// before a file is changed; the picture and sound readers ask it before a file outside those
// folders is read.

#include <QString>

namespace tw {

class EngineContext;

// Whether a path of this system lies, once ".." and links are resolved, inside the program
// folder or the folder of the macro file last found and run (never when that folder is the
// root, the home folder or a folder holding either).
bool withinOwnFolders(EngineContext& app, const QString& nativePath);

// The path a name stands for with ".." and links resolved, also where the file or some of its
// folders do not exist yet.
QString canonicalPath(const QString& nativePath);

// Whether a path of this system lies, once ".." and links are resolved, in a folder of this
// system or a folder below it.
bool liesWithin(const QString& nativePath, const QString& nativeFolder);

}  // namespace tw
