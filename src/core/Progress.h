#pragma once
// Marks of work that moved on: a log's entries written out, a file synced to the disk (and so
// written whole), a save of the settings tried. Whatever watches the program's end (the close a
// stop signal asks for, which must not hang) sets the hook and judges by the marks whether the
// end still moves. A wait that cannot move by itself (a lock another program holds) marks
// nothing: only what it leads to does. The generic writers mark once per flush, sync or file,
// never per line; the hook is called on the thread that marks, and must be lock-free.

namespace tw {

using ProgressHook = void (*)() noexcept;

// Set by the program; nullptr: nothing listens. Any thread.
void setProgressHook(ProgressHook hook);
// A step moved on.
void markProgress() noexcept;

}  // namespace tw
