#pragma once
// Window sizes and positions are kept in twips (1/1440 inch), as the stored placement and the
// layout rules are written; the screen works in pixels. One conversion for the whole shell:
// 15 twips per pixel (96 dots per inch).

#include "core/TextNum.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtGlobal>
#include <cmath>

namespace tw {

constexpr int kTwipsPerPixel = 15;

// Twips to the nearest whole pixel; a size or position beyond the pixels' range is the
// "Overflow" failure, as a window refuses it.
inline int twipsToPixels(double twips) { return wholeOrOverflow<int>(twips / kTwipsPerPixel, Rounding::HalfAwayFromZero); }
inline double pixelsToTwips(int pixels) { return double(pixels) * kTwipsPerPixel; }

// A stored window position brought back within reach on the primary screen: a left edge more
// than 500 twips short of the screen's right edge beyond it comes back to 1000 twips inside
// it, a top below the screen's height less 2000 to that height less 2000.
inline void keepOnScreen(double& leftTwips, double& topTwips)
{
    const QScreen* scr = QGuiApplication::primaryScreen();
    if (!scr)
        return;
    const double screenW = pixelsToTwips(scr->geometry().width());
    const double screenH = pixelsToTwips(scr->geometry().height());
    if (leftTwips > screenW - 500)
        leftTwips = screenW - 1000;
    if (topTwips > screenH - 2000)
        topTwips = screenH - 2000;
}

}  // namespace tw
