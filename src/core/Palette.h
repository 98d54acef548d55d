#pragma once
// The 16-colour palette behind every colour number 0 to 15. Colours are 24-bit values with red
// in the low byte, green in the middle and blue in the high byte, as the instruction language
// writes them.

#include <QColor>
#include <optional>

namespace tw {

using ColorRef = quint32;  // 0x00BBGGRR

ColorRef qbColor(int index);                    // palette colour of 0..15 (index & 15)
std::optional<int> QBColorIndex(ColorRef colour);  // palette number, nullopt when off-palette
QColor toQColor(ColorRef c);
ColorRef fromQColor(const QColor& c);
inline ColorRef rgbRef(int r, int g, int b) { return ColorRef(r) | (ColorRef(g) << 8) | (ColorRef(b) << 16); }

}  // namespace tw
