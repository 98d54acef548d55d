#pragma once
// The closing checks of the tests of boxes and waits, over the busy board and the boxes up.

#include "BusyBoard.h"

#include <QApplication>
#include <QWidget>

namespace tw::test {

inline int boxesUp()
{
    int up = 0;
    for (QWidget* w : QApplication::topLevelWidgets())
        up += w->isVisible() && w->isModal() ? 1 : 0;
    return up;
}

// The streaming board's closing checks: still linked (no queue cut), every numbered line taken
// once and in order, none waiting longer than a tenth of a second of the board's turns. Empty
// when they hold, else what failed.
inline QByteArray streamKept(BusyBoard& board)
{
    if (const QByteArray kept = board.kept(); !kept.isEmpty())
        return kept;
    if (board.sent() < 500)
        return "only " + QByteArray::number(board.sent()) + " lines sent";
    if (board.longestWaitTurns() >= 100)
        return "a line waited " + QByteArray::number(board.longestWaitTurns()) + " turns of the board";
    return {};
}

}  // namespace tw::test
