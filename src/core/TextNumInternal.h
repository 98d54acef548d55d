#pragma once
// What the files behind core/TextNum.h share among themselves (NumberText, TextBytes, DateText,
// FormatPattern), and the general number readings for the tests that hold the fast paths to
// them: no other file includes this.

#include <QChar>
#include <QDate>
#include <QString>
#include <QStringView>
#include <optional>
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

// val and toNumber read by the general scanners alone, without the fast path for plain
// decimals: what val and toNumber give for every text.
double generalValue(QStringView s);
std::optional<double> generalNumber(QStringView s);

// The date reader and the stamps' date with a short date pattern of the caller's (Qt's
// letters) in place of the locale's: dateValue and shortDate as they are where the locale has
// that form.
std::optional<double> dateValueInForm(QStringView s, const QString& pattern, int defaultYear);
QString stampDateInForm(const QDate& d, const QString& pattern);

}  // namespace tw::textnum
