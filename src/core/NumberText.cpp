// Numbers read from text and written as text (the numeric value, the strict conversion, the
// general, single, signed and Str forms), truth values and variants as text, hexadecimal digits,
// and the whole-number conversions with their rounding and range checks.
#include "core/TextNum.h"
#include "core/RunError.h"
#include "core/TextNumInternal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

namespace tw {

using textnum::Digits;
using textnum::isBlank;
using textnum::isDigit;
using textnum::significantDigits;

namespace {

// Appends the run of decimal digits at s[j..] to `out` and moves j past it; whether it found one.
bool appendDigits(QStringView s, qsizetype& j, std::string& out)
{
    const qsizetype start = j;
    while (j < s.size() && isDigit(s[j]))
        out.push_back(char(s[j++].unicode()));
    return j > start;
}

// The value 0..15 of a hexadecimal digit (either case); -1 for any other character.
int hexDigit(QChar c)
{
    const char16_t ch = c.unicode();
    if (ch >= u'0' && ch <= u'9')
        return ch - u'0';
    if (ch >= u'a' && ch <= u'f')
        return ch - u'a' + 10;
    if (ch >= u'A' && ch <= u'F')
        return ch - u'A' + 10;
    return -1;
}

// Scans a decimal number at s[i..]: sign, digits, point, digits, exponent. Returns the ASCII
// text of what it read (empty when no digit was found) and advances i past it.
std::string scanDecimal(QStringView s, qsizetype& i, bool allowSign)
{
    std::string out;
    const qsizetype n = s.size();
    if (allowSign && i < n && (s[i] == u'+' || s[i] == u'-')) {
        if (s[i] == u'-')
            out.push_back('-');
        ++i;
    }
    bool digits = appendDigits(s, i, out);
    if (i < n && s[i] == u'.') {
        out.push_back('.');
        ++i;
        digits = appendDigits(s, i, out) || digits;
    }
    if (!digits)
        return {};
    if (i < n && (s[i] == u'e' || s[i] == u'E' || s[i] == u'd' || s[i] == u'D')) {
        qsizetype j = i + 1;
        std::string ex = "e";
        if (j < n && (s[j] == u'+' || s[j] == u'-')) {
            ex.push_back(char(s[j].unicode()));
            ++j;
        }
        if (appendDigits(s, j, ex)) {
            out += ex;
            i = j;
        }
    }
    return out;
}

// Blanks, tabs and line feeds: the numeric value reads on past them wherever they stand.
bool skippedInNumber(QChar c) { return c == u' ' || c == u'\t' || c == u'\n'; }

// The common case of a decimal reading, done without building its text: a sign, at most 15
// digits with an optional point, no exponent. The digits as a whole number are exact in a
// double, and one division by an exact power of ten rounds correctly, so the result is the
// one the general reading gives. nullopt (i unchanged) for anything else, and where what
// follows the number, past blanks, tabs and line feeds, could still continue it.
std::optional<double> plainDecimal(QStringView s, qsizetype& i)
{
    static constexpr double kPow10[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const qsizetype n = s.size();
    qsizetype j = i;
    bool negative = false;
    if (j < n && (s[j] == u'+' || s[j] == u'-')) {
        negative = s[j] == u'-';
        ++j;
    }
    quint64 m = 0;
    int digits = 0;
    int frac = 0;
    bool point = false;
    for (; j < n; ++j) {
        const QChar c = s[j];
        if (isDigit(c)) {
            if (++digits > 15)
                return std::nullopt;
            m = m * 10 + quint64(c.unicode() - u'0');
            if (point)
                ++frac;
        } else if (c == u'.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    qsizetype k = j;
    while (k < n && skippedInNumber(s[k]))
        ++k;
    if (k < n && (isDigit(s[k]) || (s[k] == u'.' && !point) || s[k] == u'e' || s[k] == u'E' || s[k] == u'd' || s[k] == u'D'))
        return std::nullopt;  // more digits, a point or perhaps an exponent
    double v = double(m) / kPow10[frac];
    if (negative)
        v = -v;
    i = j;
    return v;
}

// Whether a number text as scanDecimal writes it ("-", digits, ".", digits, "e", sign, digits)
// is at least 1 in magnitude: the power of ten of its first significant digit, its exponent
// included, is not negative. Decides which way a reading beyond a double's range went.
bool atLeastOne(const std::string& t)
{
    const std::size_t e = std::min(t.find('e'), t.size());
    const std::size_t start = t[0] == '-' ? 1 : 0;
    const std::size_t point = std::min(t.find('.', start), e);
    const std::size_t first = t.find_first_not_of("0.", start);
    if (first == std::string::npos || first >= e)
        return false;  // no significant digit: zero
    const long long power = first < point ? (long long)(point - first) - 1 : -(long long)(first - point);
    // The exponent's digits, held at a bound far beyond any double's range (and any text's
    // length), so that neither the reading nor the sum can overflow.
    long long exponent = 0;
    bool negative = false;
    for (std::size_t i = e + 1; i < t.size(); ++i) {
        if (t[i] == '-')
            negative = true;
        else if (t[i] >= '0' && t[i] <= '9')
            exponent = std::min(exponent * 10 + (t[i] - '0'), 1'000'000'000'000LL);
    }
    return power + (negative ? -exponent : exponent) >= 0;
}

double parseAscii(const std::string& text)
{
    if (text.empty() || text == "-")
        return 0.0;
    std::string t = text;
    if (t[0] == '.' || (t[0] == '-' && t.size() > 1 && t[1] == '.'))
        t.insert(t[0] == '-' ? 1 : 0, "0");
    double d = 0.0;
    auto res = std::from_chars(t.data(), t.data() + t.size(), d);
    if (res.ec == std::errc::result_out_of_range) {
        // Beyond a double: a magnitude too large reads as infinity, whether its size comes from
        // the exponent or from the digits alone; one too small reads as 0.
        if (atLeastOne(t))
            return t[0] == '-' ? -HUGE_VAL : HUGE_VAL;
        return 0.0;
    }
    return d;
}

// "&H" hex and "&O" (or plain "&") octal literals, as 16-bit values when they have at most
// four hex digits (six octal) and as 32-bit values otherwise or with the suffix "&", as the
// numeric rules have it.
std::optional<double> scanRadix(QStringView s, qsizetype& i)
{
    const qsizetype n = s.size();
    if (i >= n || s[i] != u'&')
        return std::nullopt;
    qsizetype j = i + 1;
    int radix = 8;
    if (j < n && (s[j] == u'h' || s[j] == u'H')) {
        radix = 16;
        ++j;
    } else if (j < n && (s[j] == u'o' || s[j] == u'O')) {
        ++j;
    }
    quint64 value = 0;
    int count = 0;
    while (j < n) {
        const int dv = hexDigit(s[j]);
        if (dv < 0 || dv >= radix)
            break;
        value = (value * radix + dv) & 0xFFFFFFFFFFull;
        ++count;
        ++j;
    }
    if (count == 0)
        return std::nullopt;
    // A trailing "&" (the long-type suffix) keeps a short literal 32-bit: "&HFFFF&" is 65535.
    const bool longSuffix = j < n && s[j] == u'&';
    if (longSuffix)
        ++j;
    i = j;
    const bool small = !longSuffix && (radix == 16 ? count <= 4 : value <= 0xFFFF);
    if (small && value <= 0xFFFF)
        return double(qint16(quint16(value)));
    return double(qint32(quint32(value & 0xFFFFFFFFull)));
}

// The characters a decimal number can be made of (digits, signs, the point, the exponent
// letters) or, with `radix`, an "&H" / "&O" number (digits, hexadecimal digits, the marks and
// the "&" suffix). Any other character ends the number.
bool canBeInNumber(QChar c, bool radix)
{
    const char16_t ch = c.unicode();
    if (radix)
        return hexDigit(c) >= 0 || ch == u'&' || ch == u'h' || ch == u'H' || ch == u'o' || ch == u'O';
    return isDigit(c) || ch == u'+' || ch == u'-' || ch == u'.' || ch == u'e' || ch == u'E' || ch == u'd' || ch == u'D';
}

double numericValue(QStringView s, bool fastPath)
{
    qsizetype i = 0;
    while (i < s.size() && (skippedInNumber(s[i]) || s[i] == u'\r'))
        ++i;
    if (fastPath) {
        qsizetype j = i;
        if (const std::optional<double> plain = plainDecimal(s, j))
            return *plain;
    }
    // Blanks, tabs and line feeds are skipped wherever they stand ("1 5" reads as 15): the
    // scanners read the text without them, up to the first character that ends any number.
    const bool radix = i < s.size() && s[i] == u'&';
    qsizetype end = i;
    bool skipped = false;
    for (; end < s.size(); ++end) {
        if (skippedInNumber(s[end]))
            skipped = true;
        else if (!canBeInNumber(s[end], radix))
            break;
    }
    QString kept;
    QStringView t = s.mid(i, end - i);
    if (skipped) {
        kept.reserve(t.size());
        for (QChar c : t)
            if (!skippedInNumber(c))
                kept.append(c);
        t = kept;
    }
    qsizetype j = 0;
    if (j < t.size() && t[j] == u'&') {
        const std::optional<double> r = scanRadix(t, j);
        return r ? *r : 0.0;
    }
    return parseAscii(scanDecimal(t, j, true));
}

std::optional<double> strictNumber(QStringView s, bool fastPath)
{
    qsizetype i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    // A text that cannot start a number (a stored drawing line, a bit pattern) is refused at once.
    if (i < s.size() && !isDigit(s[i]) && s[i] != u'+' && s[i] != u'-' && s[i] != u'.' && s[i] != u'&')
        return std::nullopt;
    std::optional<double> result;
    if (i < s.size() && s[i] == u'&') {
        result = scanRadix(s, i);
    } else if (const std::optional<double> plain = fastPath ? plainDecimal(s, i) : std::nullopt) {
        result = plain;
    } else {
        const std::string t = scanDecimal(s, i, true);
        if (!t.empty())
            result = parseAscii(t);
    }
    // A magnitude beyond a double reads as infinity: such a text has no double value to stand for.
    if (!result || !std::isfinite(*result))
        return std::nullopt;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    if (i != s.size())
        return std::nullopt;
    return result;
}

}  // namespace

std::optional<double> readPlainDecimal(QStringView s, qsizetype& i) { return plainDecimal(s, i); }

double val(QStringView s) { return numericValue(s, true); }

std::optional<double> toNumber(QStringView s) { return strictNumber(s, true); }

bool isNumeric(QStringView s) { return toNumber(s).has_value(); }

namespace textnum {

double generalValue(QStringView s) { return numericValue(s, false); }
std::optional<double> generalNumber(QStringView s) { return strictNumber(s, false); }

Digits significantDigits(double v, int count)
{
    // Fast path: the shortest text that reads back as the same double. When it has no more
    // than `count` (at most 15) digits it is also the value rounded to `count` digits: a normal
    // double lies within half a unit in its last place of that text, much less than half a
    // step of a 15-digit grid. Subnormals carry fewer bits and take the general path.
    const double a = std::fabs(v);
    if (count <= 15 && std::isfinite(a) && (a == 0.0 || a >= std::numeric_limits<double>::min())) {
        char sb[40];
        const auto r = std::to_chars(sb, sb + sizeof sb, a, std::chars_format::scientific);
        if (r.ec == std::errc()) {
            const char* e = std::find(static_cast<const char*>(sb), static_cast<const char*>(r.ptr), 'e');
            Digits d;
            for (const char* p = sb; p < e; ++p)
                if (*p >= '0' && *p <= '9')
                    d.digits.push_back(*p);
            if (e != r.ptr && !d.digits.empty() && int(d.digits.size()) <= count) {
                int exp = 0;
                std::from_chars(e + 1 + (e[1] == '+' ? 1 : 0), r.ptr, exp);
                d.exp = exp;
                while (d.digits.size() > 1 && d.digits.back() == '0')
                    d.digits.pop_back();
                return d;
            }
        }
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.*e", count - 1, std::fabs(v));
    Digits d;
    const char* e = std::strchr(buf, 'e');
    d.exp = std::atoi(e + 1);
    for (const char* p = buf; p < e; ++p)
        if (*p >= '0' && *p <= '9')
            d.digits.push_back(*p);
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

}  // namespace textnum

namespace {

// The general form of most values, built straight: from 1E-04 up to below 10^expLimit, the
// shortest fixed text that reads back as v holds the same digits as the shortest exact form
// (fewer decimals would give a shorter exact form, and a value below 2^53 that reads back from
// a whole number is that whole number). When those digits are no more than `count`, they are
// also v rounded to `count` digits (see significantDigits), and the fixed text is the general
// form. Otherwise: no value.
std::optional<QString> shortFixedText(double v, int count, int expLimit)
{
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double a = std::fabs(v);
    if (count > 15 || expLimit < 0 || expLimit > 15 || !(a >= 1e-4 && a < kPowers[expLimit]))
        return std::nullopt;
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::fixed);
    if (r.ec != std::errc())
        return std::nullopt;
    int digits = 0;  // from the first digit that is not 0 (whole-number zeros counted: at worst no value)
    for (const char* p = buf; p < r.ptr; ++p)
        if (*p != '.' && (digits > 0 || *p != '0'))
            ++digits;
    if (digits == 0 || digits > count)
        return std::nullopt;
    const qsizetype n = r.ptr - buf;
    const qsizetype sign = v < 0 ? 1 : 0;
    QString out(n + sign, Qt::Uninitialized);
    QChar* o = out.data();
    if (sign)
        *o++ = u'-';
    for (qsizetype i = 0; i < n; ++i)
        o[i] = QLatin1Char(buf[i]);
    return out;
}

// The general form with `count` significant digits; exponent form from 10^expLimit upwards
// and below 1E-04.
QString generalText(double v, int count, int expLimit)
{
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v < 0 ? QStringLiteral("-Inf") : QStringLiteral("Inf");
    if (v == 0.0)
        return QStringLiteral("0");
    if (const std::optional<QString> fixed = shortFixedText(v, count, expLimit))
        return *fixed;
    const Digits d = significantDigits(v, count);
    std::string out;
    if (v < 0)
        out.push_back('-');
    if (d.exp >= expLimit || d.exp <= -5) {
        out.push_back(d.digits[0]);
        if (d.digits.size() > 1) {
            out.push_back('.');
            out.append(d.digits, 1, std::string::npos);
        }
        char eb[16];
        std::snprintf(eb, sizeof eb, "E%c%02d", d.exp < 0 ? '-' : '+', std::abs(d.exp));
        out += eb;
    } else if (d.exp >= 0) {
        std::string intPart = d.digits.substr(0, std::min<size_t>(d.digits.size(), d.exp + 1));
        while (int(intPart.size()) < d.exp + 1)
            intPart.push_back('0');
        out += intPart;
        if (int(d.digits.size()) > d.exp + 1) {
            out.push_back('.');
            out.append(d.digits, d.exp + 1, std::string::npos);
        }
    } else {
        out += "0.";
        out.append(size_t(-d.exp - 1), '0');
        out += d.digits;
    }
    return QString::fromLatin1(out.c_str());
}

}  // namespace

QString numText(double v) { return generalText(v, 15, 15); }

QString numTextSingle(double v)
{
    const float f = float(v);
    if (std::isinf(f) && !std::isinf(v))
        return generalText(v, 7, 7);  // beyond single range: the digits of the value itself
    return generalText(double(f), 7, 7);
}

QString signedText(double v)
{
    QString t = numText(v);
    if (!t.startsWith(u'-'))
        t.prepend(u' ');
    return t;
}

QString str(double v)
{
    QString t = numText(v);
    if (t.startsWith(QLatin1String("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0.")))
        t.remove(1, 1);
    if (!t.startsWith(u'-'))
        t.prepend(u' ');
    return t;
}

double vbInt(double v) { return std::floor(v); }
double vbFix(double v) { return std::trunc(v); }

double roundHalfEven(double v)
{
    return std::nearbyint(v);  // the default rounding mode rounds halves to even
}

namespace detail {
double madeWhole(double v, Rounding rounding)
{
    switch (rounding) {
    case Rounding::HalfEven:
        return roundHalfEven(v);
    case Rounding::HalfAwayFromZero:
        return std::round(v);
    case Rounding::Truncate:
        return std::trunc(v);
    case Rounding::Floor:
        return std::floor(v);
    case Rounding::Ceiling:
        return std::ceil(v);
    }
    return v;
}

void throwOverflow() { throw RunError(RunError::Overflow); }
}  // namespace detail

std::optional<int> cint(double v)
{
    const std::optional<qint16> w = wholeNumber<qint16>(v);
    return w ? std::optional<int>(*w) : std::nullopt;
}

std::optional<int> clng(double v) { return wholeNumber<qint32>(v); }

std::optional<bool> toBool(QStringView s)
{
    const QString t = trim(s);
    if (equalsCI(t, u"True"))
        return true;
    if (equalsCI(t, u"False"))
        return false;
    if (auto n = toNumber(t))
        return *n != 0.0;
    return std::nullopt;
}

QString boolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }

QString variantText(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Bool:
        return boolText(v.toBool());
    case QMetaType::Double:
        return numText(v.toDouble());
    case QMetaType::Float:
        return numTextSingle(v.toDouble());
    default:
        return v.toString();
    }
}

bool switchOn(QStringView param)
{
    return ucase(param).contains(QLatin1String("ON")) || val(param) == 1.0;
}

QString hexText(qint32 v)
{
    return ucase(QString::number(quint32(v), 16));
}

std::optional<qint32> leadingHex32(QStringView s)
{
    quint32 value = 0;
    int significant = 0;
    for (QChar c : s) {
        const int dv = hexDigit(c);
        if (dv < 0)
            break;
        if (significant > 0 || dv != 0)
            ++significant;
        if (significant > 8)
            return std::nullopt;
        value = value * 16 + quint32(dv);
    }
    return qint32(value);
}

}  // namespace tw
