/*
 * Looks colours up in a fixed table by number and back, and converts packed values to and from
 * QColor, without the alpha.
 */
#include "core/Palette.h"

#include <array>

namespace tw {

namespace {
constexpr std::array<ColorRef, 16> kPalette = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
}

// The mask keeps the index inside the table: 16 wraps to entry 0 and -1 to entry 15.
ColorRef qbColor(int index) { return kPalette[size_t(index & 15)]; }

std::optional<int> QBColorIndex(ColorRef colour)
{
    std::optional<int> result;
    for (int i = 0; i < 16; ++i)
        if (kPalette[size_t(i)] == colour)
            result = i;  // the last match wins; the palette colours are all different
    return result;
}

QColor toQColor(ColorRef c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

ColorRef fromQColor(const QColor& c) { return rgbRef(c.red(), c.green(), c.blue()); }

}  // namespace tw
