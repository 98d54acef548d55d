#pragma once
// The face of the windows' captions. Every window's places and sizes are laid out for an
// 8-point sans face; the desktop's own default face is larger, and texts would no longer fit
// their boxes in it. The program sets this face for all its windows once, before the first
// window is built. Plot objects keep the desktop's default face: their fonts are the device's
// to set, and what they are given when the device sets none stays as it always was.

#include <QFont>

namespace tw {

// Liberation Sans (the installed face with the widths of the system face the layouts were
// made with), 8 points.
QFont windowFace();

// The desktop's default face, as it was before the program set its own.
const QFont& desktopFace();

// Makes `windowFace` the application's font; `desktopFace` is read first.
void useWindowFace();

}  // namespace tw
