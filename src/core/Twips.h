#pragma once
// Window sizes and positions are kept in twips (1/1440 inch), as the stored placement and the
// layout rules are written; the screen works in pixels. One conversion for the whole shell:
// 15 twips per pixel (96 dots per inch).

#include "core/TextNum.h"

namespace tw {

constexpr int kTwipsPerPixel = 15;

// Twips to the nearest whole pixel; a size or position beyond the pixels' range is the
// "Overflow" failure, as a window refuses it.
inline int twipsToPixels(double twips) { return wholeOrOverflow<int>(twips / kTwipsPerPixel, Rounding::HalfAwayFromZero); }
inline double pixelsToTwips(int pixels) { return double(pixels) * kTwipsPerPixel; }

}  // namespace tw
