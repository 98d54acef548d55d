#pragma once
// Starting a text editor on a file, the way the program opens macro and lookup-table files
// for the user to edit.

#include <QString>

namespace tw {

// Starts a text editor on the file (a path of this system) and does not wait for it. The editor
// is the program named by the environment variable TRACEWELL_TEXT_EDITOR when it is set, else
// the first of a few common desktop text editors found on the search path, else the desktop's
// opener. The file is passed as an argument of its own, never through a shell. False when
// nothing could be started (a TRACEWELL_TEXT_EDITOR that names no program included); an opener
// that started counts as started, whatever it then finds.
bool startTextEditor(const QString& file);

}  // namespace tw
