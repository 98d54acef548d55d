#pragma once
// Pixel counts on a picture area's canvas, for tests that check what was drawn where.

#include "plot/PictureBox.h"

#include <QRect>

namespace tw::test {

// How many pixels of the rectangle (device pixels) have colour c.
inline int countPixels(const PictureBox& b, const QRect& r, ColorRef c)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            n += b.pixel(x, y) == qint64(c);
    return n;
}

}  // namespace tw::test
