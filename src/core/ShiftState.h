#pragma once
// The shift state that key and mouse handlers receive: 1 Shift, 2 Ctrl, 4 Alt, added.

#include <Qt>

namespace tw {

inline int shiftState(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

}  // namespace tw
