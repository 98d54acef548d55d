#pragma once
// The mouse on an object plot (`picObj`): click code, click point, cursor read-out and the zoom
// to a rectangle dragged with Shift.

namespace tw {

class Objects;
class PictureBox;

// Gives an object plot's picture its press, move, release and click handling.
void wirePlotMouse(Objects& objects, PictureBox& pic);

}  // namespace tw
