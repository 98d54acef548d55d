#pragma once
// What the files behind core/TextNum.h share among themselves (NumberText, TextBytes, DateText,
// FormatPattern): no other file includes this.

#include <QChar>
#include <string>

namespace tw::textnum {

// The blank is the space alone (code 32), as the program's texts expect.
inline bool isBlank(QChar c) { return c == u' '; }
inline bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// The significant digits of |v| (at most `count`, trailing zeros removed) and its decimal exponent.
struct Digits {
    std::string digits;  // at least one digit
    int exp = 0;         // v = d1.d2d3... * 10^exp
};
Digits significantDigits(double v, int count);

}  // namespace tw::textnum
