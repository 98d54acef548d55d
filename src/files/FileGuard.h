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
// Blanks around a name are no part of it, for every command alike.
struct GivenFile {
    // A name that lies in `folder` when it is no full path: Paths::filePath.
    GivenFile(const Paths& paths, const QString& folder, const QString& given);
    // A name whose writer adds to it (a folder, an ending): `writersPath` comes from that
    // writer's own name function, so that the guard judges the file the writer writes.
    GivenFile(const QString& given, QString writersPath);
    QString name;  // as the command gives it, without the blanks around it
    QString path;  // this system's path of the file then written, read or deleted
};

// The guard's judgement of a file.
enum class GuardAnswer {
    Allowed,
    Refused,
    // The user was to be asked while another box of the guard was up: not asked, so not
    // allowed now. The caller counts it as refused unasked (noteUnasked) or waits.
    Unasked,
};

// May show a message box and wait for the user; the guard's boxes come one at a time (a box
// that would come up over another is not shown: a restricted file is refused all the same
// and counted with noteUnasked, a question is Unasked; data-log records that waited for the
// box ask about their log once it is answered, Logs::guardBoxDown). Everything is judged on the file then
// used: its type on the last part of `path` (blanks around that part are none of its type), a
// wildcard in the name that leads to it, and whether it lies inside on `path`, which the boxes
// name. A name that is no full path and does not climb ("..") stays in its command's folder:
// allowed.
GuardAnswer judgeAccess(EngineContext& app, const GivenFile& file);
// True: the file may be changed (judgeAccess allows it; an Unasked one is counted).
bool CheckKill(EngineContext& app, const GivenFile& file);
// The same for a name that lies in the documents folder when it is no full path, where the
// logs place it.
bool CheckKill(EngineContext& app, const QString& killstr);

// A Yes/No question of the guard about something other than a file (a program to start, the
// guard turned off): true on Yes. While another box of the guard is up it is not asked: false,
// counted.
bool guardQuestion(EngineContext& app, const QString& text, const QString& title = {});

// One request refused unasked while a box of the guard was up: told with the others once that
// box is answered.
void noteUnasked(EngineContext& app);

}  // namespace tw
