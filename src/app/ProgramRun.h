#pragma once
// The program's run as main() makes it, apart from main() so that a test can make it too.

#include "app/App.h"
#include "core/Dialogs.h"

namespace tw {

// Builds the program from `cfg`, starts it and runs the event loop to its end, whose code it
// returns. A failure that stops the start (or the building, or that still reaches here from the
// run) leaves no process without a window: it is written to the error log, shown in a box with
// the program's title, and the run ends with 1. `boxes` set: the box goes to it instead of the
// screen.
int runProgram(const AppConfig& cfg, const Dialogs::Recorder& boxes = {});

}  // namespace tw
