#pragma once
// Window sizes and positions are kept in twips (1/1440 inch), as the stored placement and the
// layout rules are written; the screen works in pixels. One conversion for the whole shell:
// 15 twips per pixel (96 dots per inch).

#include <QtGlobal>
#include <cmath>

namespace tw {

constexpr int kTwipsPerPixel = 15;

// Twips to the nearest whole pixel.
inline int twipsToPixels(double twips) { return int(std::lround(twips / kTwipsPerPixel)); }
inline double pixelsToTwips(int pixels) { return double(pixels) * kTwipsPerPixel; }

}  // namespace tw
