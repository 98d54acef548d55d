#include "core/TextNum.h"
#include "core/RunError.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>
#include <utility>
#include <optional>
#include <string>

namespace tw {

namespace {

bool isBlank(QChar c) { return c == u' '; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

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
    bool digits = false;
    while (i < n && isDigit(s[i])) {
        out.push_back(char(s[i].unicode()));
        ++i;
        digits = true;
    }
    if (i < n && s[i] == u'.') {
        qsizetype j = i + 1;
        std::string frac = ".";
        while (j < n && isDigit(s[j])) {
            frac.push_back(char(s[j].unicode()));
            ++j;
            digits = true;
        }
        out += frac;
        i = j;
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
        bool expDigits = false;
        while (j < n && isDigit(s[j])) {
            ex.push_back(char(s[j].unicode()));
            ++j;
            expDigits = true;
        }
        if (expDigits) {
            out += ex;
            i = j;
        }
    }
    return out;
}

// The common case of a decimal reading, done without building its text: a sign, at most 15
// digits with an optional point, no exponent. The digits as a whole number are exact in a
// double, and one division by an exact power of ten rounds correctly, so the result is the
// one the general reading gives. nullopt (i unchanged) for anything else.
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
    if (j < n && (s[j] == u'e' || s[j] == u'E' || s[j] == u'd' || s[j] == u'D'))
        return std::nullopt;  // perhaps an exponent
    double v = double(m) / kPow10[frac];
    if (negative)
        v = -v;
    i = j;
    return v;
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
        // Overflow of the exponent: the magnitude is beyond a double; underflow gives 0.
        const auto e = t.find('e');
        const bool bigExp = e != std::string::npos && t.find('-', e) == std::string::npos;
        if (bigExp)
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
        const char16_t ch = s[j].unicode();
        int dv = -1;
        if (ch >= u'0' && ch <= u'9')
            dv = ch - u'0';
        else if (ch >= u'a' && ch <= u'f')
            dv = ch - u'a' + 10;
        else if (ch >= u'A' && ch <= u'F')
            dv = ch - u'A' + 10;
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

}  // namespace

std::optional<double> readPlainDecimal(QStringView s, qsizetype& i) { return plainDecimal(s, i); }

double val(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && (s[i] == u' ' || s[i] == u'\t' || s[i] == u'\n' || s[i] == u'\r'))
        ++i;
    if (i < s.size() && s[i] == u'&') {
        auto r = scanRadix(s, i);
        return r ? *r : 0.0;
    }
    if (const std::optional<double> plain = plainDecimal(s, i))
        return *plain;
    return parseAscii(scanDecimal(s, i, true));
}

std::optional<double> toNumber(QStringView s)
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
    } else if (const std::optional<double> plain = plainDecimal(s, i)) {
        result = plain;
    } else {
        const std::string t = scanDecimal(s, i, true);
        if (!t.empty())
            result = parseAscii(t);
    }
    if (!result)
        return std::nullopt;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    if (i != s.size())
        return std::nullopt;
    return result;
}

bool isNumeric(QStringView s) { return toNumber(s).has_value(); }

namespace {

// The significant digits of |v| (at most `count`, trailing zeros removed) and its decimal exponent.
struct Digits {
    std::string digits;  // at least one digit
    int exp = 0;         // v = d1.d2d3... * 10^exp
};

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

}  // namespace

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
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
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
    return param.toString().toUpper().contains(QLatin1String("ON")) || val(param) == 1.0;
}

QString ltrim(QStringView s)
{
    qsizetype i = 0;
    while (i < s.size() && isBlank(s[i]))
        ++i;
    return s.mid(i).toString();
}

QString rtrim(QStringView s)
{
    qsizetype n = s.size();
    while (n > 0 && isBlank(s[n - 1]))
        --n;
    return s.left(n).toString();
}

void assignJoined(QString& to, std::initializer_list<QStringView> parts)
{
    qsizetype n = 0;
    bool readsItself = false;
    for (QStringView part : parts) {
        n += part.size();
        readsItself = readsItself || (!to.isNull() && part.data() >= to.constData() && part.data() <= to.constData() + to.size());
    }
    // New storage when needed; the old one lives on until the parts are copied (one may lie in it).
    QString old;
    if (readsItself || !to.isDetached() || to.capacity() < n)
        old = std::exchange(to, QString(n, Qt::Uninitialized));
    else
        to.resize(n);
    QChar* out = to.data();
    for (QStringView part : parts)
        out = std::copy(part.begin(), part.end(), out);
}

QStringView trimmedView(QStringView s)
{
    qsizetype i = 0, n = s.size();
    while (i < n && isBlank(s[i]))
        ++i;
    while (n > i && isBlank(s[n - 1]))
        --n;
    return s.mid(i, n - i);
}

QString trim(QStringView s) { return trimmedView(s).toString(); }

int instrCI(QStringView hay, QStringView needle, int start)
{
    if (start < 1)
        start = 1;
    if (start > hay.size() + 1)
        return 0;
    if (needle.isEmpty())
        return start;
    const qsizetype p = hay.indexOf(needle, start - 1, Qt::CaseInsensitive);
    return p < 0 ? 0 : int(p) + 1;
}

bool containsCI(QStringView hay, QStringView needle)
{
    return hay.contains(needle, Qt::CaseInsensitive);
}

bool equalsCI(QStringView a, QStringView b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

QString mid(const QString& s, int start1, int len)
{
    if (start1 < 1)
        start1 = 1;
    if (start1 > s.size())
        return {};
    return len < 0 ? s.mid(start1 - 1) : s.mid(start1 - 1, len);
}

QString left(const QString& s, int n) { return n <= 0 ? QString() : s.left(n); }
QString right(const QString& s, int n) { return n <= 0 ? QString() : s.right(n); }

QString replaced(QString s, QStringView from, QStringView to)
{
    if (from.isEmpty())
        return s;
    // One character for another: the character search, many times faster on a long text than
    // the search for a text (a "!MATH" chain puts the running value through this on every step).
    if (from.size() == 1 && to.size() == 1)
        return s.replace(from.front(), to.front(), Qt::CaseSensitive);
    return s.replace(from.toString(), to.toString(), Qt::CaseSensitive);
}

QString crLineBreaks(QString text)
{
    text.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    text.replace(u'\n', u'\r');
    return text;
}

namespace {
// Windows-1252 codes 128..159; 0 marks the five codes without a character, which map to the
// control character of the same number so that every byte survives a round trip.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
}  // namespace

int charCode(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 128 || (u >= 160 && u < 256))
        return u;
    for (int i = 0; i < 32; ++i)
        if (kCp1252High[i] == u)
            return 128 + i;
    return '?';
}

QChar charFromCode(int code)
{
    code &= 0xFF;
    if (code >= 128 && code < 160)
        return QChar(kCp1252High[code - 128]);
    return QChar(char16_t(code));
}

QString fromBytes(const QByteArray& bytes)
{
    QString out;
    out.resize(bytes.size());
    QChar* d = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        d[i] = (b >= 128 && b < 160) ? QChar(kCp1252High[b - 128]) : QChar(char16_t(b));
    }
    return out;
}

QByteArray toBytes(QStringView text)
{
    QByteArray out;
    toBytes(text, out);
    return out;
}

void toBytes(QStringView text, QByteArray& out)
{
    const qsizetype n = text.size();
    out.resize(n);
    char* d = out.data();
    const char16_t* s = text.utf16();
    // Plain ASCII, the usual case, in one pass the compiler can widen; anything else again
    // character by character.
    char16_t seen = 0;
    for (qsizetype i = 0; i < n; ++i) {
        seen |= s[i];
        d[i] = char(s[i]);
    }
    if (seen < 128)
        return;
    for (qsizetype i = 0; i < n; ++i)
        d[i] = char(charCode(QChar(s[i])));
}

int compareCodes(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const int d = charCode(a[i]) - charCode(b[i]);
        if (d != 0)
            return d;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

QString hexText(qint32 v)
{
    return QString::number(quint32(v), 16).toUpper();
}

std::optional<qint32> leadingHex32(QStringView s)
{
    quint32 value = 0;
    int significant = 0;
    for (QChar c : s) {
        const char16_t ch = c.unicode();
        int dv = -1;
        if (ch >= u'0' && ch <= u'9')
            dv = ch - u'0';
        else if (ch >= u'a' && ch <= u'f')
            dv = ch - u'a' + 10;
        else if (ch >= u'A' && ch <= u'F')
            dv = ch - u'A' + 10;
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

namespace {

// A run of 1 to `maxLen` digits as a number; -1 when the text is not that.
int digitsValue(QStringView s, int maxLen)
{
    if (s.isEmpty() || s.size() > maxLen)
        return -1;
    int v = 0;
    for (QChar c : s) {
        if (!isDigit(c))
            return -1;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

std::optional<QDate> parseDatePart(QStringView s, int defaultYear)
{
    QList<QStringView> parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == u'/' || s[i] == u'-') {
            parts.append(s.mid(start, i - start));
            start = i + 1;
        }
    }
    int y = defaultYear, m = 0, d = 0;
    QStringView yearText;
    if (parts.size() == 3 && parts[0].size() == 4) {
        yearText = parts[0];
        m = digitsValue(parts[1], 2);
        d = digitsValue(parts[2], 2);
    } else if (parts.size() == 3) {
        m = digitsValue(parts[0], 2);
        d = digitsValue(parts[1], 2);
        yearText = parts[2];
    } else if (parts.size() == 2) {
        m = digitsValue(parts[0], 2);
        d = digitsValue(parts[1], 2);
    } else {
        return std::nullopt;
    }
    if (!yearText.isNull()) {
        y = digitsValue(yearText, 4);
        if (y < 0 || yearText.size() == 3)
            return std::nullopt;
        if (yearText.size() <= 2)
            y += y < 30 ? 2000 : 1900;
        if (y < 100)
            return std::nullopt;
    }
    const QDate date(y, m, d);
    if (m < 1 || d < 1 || !date.isValid())
        return std::nullopt;
    return date;
}

// Seconds of the day of a time text, or -1.
int parseTimePart(QStringView s)
{
    int ampm = 0;  // 1 AM, 2 PM
    QStringView t = s;
    auto endsWithCI = [&](const char* suffix) {
        return t.endsWith(QLatin1String(suffix), Qt::CaseInsensitive);
    };
    if (endsWithCI("AM") || endsWithCI("PM")) {
        ampm = endsWithCI("AM") ? 1 : 2;
        t = t.chopped(2);
        while (!t.isEmpty() && t.back() == u' ')
            t.chop(1);
    }
    const QList<QStringView> parts = t.split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return -1;
    const int h = digitsValue(parts[0], 2);
    const int mi = digitsValue(parts[1], 2);
    const int se = parts.size() == 3 ? digitsValue(parts[2], 2) : 0;
    if (h < 0 || mi < 0 || se < 0 || mi > 59 || se > 59)
        return -1;
    int hour = h;
    if (ampm) {
        if (h < 1 || h > 12)
            return -1;
        hour = h % 12 + (ampm == 2 ? 12 : 0);
    } else if (h > 23) {
        return -1;
    }
    return hour * 3600 + mi * 60 + se;
}

}  // namespace

QDateTime dateTimeOf(double v)
{
    // The whole part counts days from 12/30/1899; the fraction is the time of day whatever
    // the sign, so -1.25 is 12/29/1899 06:00. Anything outside the date range (infinities and
    // NaN included) is the caller's overflow.
    if (!isDateValue(v))
        throw RunError(RunError::Overflow);
    const double whole = std::trunc(v);
    qint64 ms = qint64(std::llround(std::fabs(v - whole) * 86400000.0));
    qint64 days = qint64(whole);
    if (ms >= 86400000) {
        ms -= 86400000;
        days += v < 0 ? -1 : 1;
    }
    // UTC: a day of the calendar has no clock change inside it.
    return QDateTime(QDate(1899, 12, 30).addDays(days), QTime(0, 0), Qt::UTC).addMSecs(ms);
}

std::optional<double> dateValue(QStringView s, int defaultYear)
{
    const QString t = trim(s);
    if (t.isEmpty())
        return std::nullopt;
    // A date part holds "/" or "-" and comes first; a time part holds ":".
    QStringView datePart, timePart;
    const qsizetype blank = t.indexOf(u' ');
    const QStringView whole(t);
    const QStringView first = blank < 0 ? whole : whole.left(blank);
    if (first.contains(u'/') || first.contains(u'-')) {
        datePart = first;
        if (blank >= 0)
            timePart = whole.mid(blank + 1).trimmed();
    } else {
        timePart = whole;
    }
    double days = 0.0;
    if (!datePart.isNull()) {
        const auto date = parseDatePart(datePart, defaultYear);
        if (!date)
            return std::nullopt;
        days = double(QDate(1899, 12, 30).daysTo(*date));
    }
    if (!timePart.isEmpty()) {
        const int secs = parseTimePart(timePart);
        if (secs < 0)
            return std::nullopt;
        days += (days < 0 ? -secs : secs) / 86400.0;
    }
    return days;
}

// ---------------------------------------------------------------- numeric format patterns

namespace {

// Rounds the decimal form of |v| (15 significant digits) to `decimals` places, half away from
// zero, and returns integer and fraction digit texts.
void roundDecimal(double v, int decimals, std::string& intDigits, std::string& fracDigits)
{
    intDigits = "0";
    fracDigits.assign(size_t(std::max(decimals, 0)), '0');
    if (v == 0.0 || !std::isfinite(v))
        return;
    // Fast path: when the shortest text of v has at most 15 digits (so that it is v's 15-digit
    // form) and no more decimals than asked for, nothing is rounded: its digits are the result.
    if (v >= std::numeric_limits<double>::min() && v < 1e15) {
        char buf[48];
        const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
        if (r.ec == std::errc()) {
            const std::string_view t(buf, size_t(r.ptr - buf));
            const size_t point = std::min(t.find('.'), t.size());
            const std::string_view ip = t.substr(0, point);
            const std::string_view fp = point < t.size() ? t.substr(point + 1) : std::string_view();
            const size_t lead = std::min(t.find_first_not_of("0."), t.size());
            const size_t significant = t.size() - lead - (point < t.size() && lead < point ? 1 : 0);
            if (int(fp.size()) <= decimals && significant <= 15) {
                const size_t intLead = std::min(ip.find_first_not_of('0'), ip.size());
                intDigits = intLead < ip.size() ? std::string(ip.substr(intLead)) : std::string("0");
                fracDigits.replace(0, fp.size(), fp);
                return;
            }
        }
    }
    const Digits d = significantDigits(v, 15);
    // Place the digits on a fixed-point grid: position p of the digit string has weight
    // 10^(exp - p).
    std::string all;  // integer digits followed by `decimals` fraction digits
    const int intLen = d.exp >= 0 ? d.exp + 1 : 0;
    const int total = intLen + decimals;
    all.assign(size_t(std::max(total, 0)), '0');
    int roundDigit = 0;
    for (size_t p = 0; p < d.digits.size(); ++p) {
        // digit p has weight 10^(exp-p); the units digit sits at index intLen-1
        const int pos = intLen - 1 - (d.exp - int(p));
        if (pos >= 0 && pos < total)
            all[size_t(pos)] = d.digits[p];
        else if (pos == total)
            roundDigit = d.digits[p] - '0';
    }
    if (roundDigit >= 5) {
        int i = total - 1;
        while (i >= 0) {
            if (all[size_t(i)] == '9') {
                all[size_t(i)] = '0';
                --i;
            } else {
                ++all[size_t(i)];
                break;
            }
        }
        if (i < 0)
            all.insert(all.begin(), '1');
    }
    const int newIntLen = int(all.size()) - decimals;
    intDigits = newIntLen > 0 ? all.substr(0, size_t(newIntLen)) : std::string("0");
    intDigits.erase(0, std::min(intDigits.find_first_not_of('0'), intDigits.size() - 1));
    fracDigits = all.substr(size_t(std::max(newIntLen, 0)));
}

struct NumSection {
    QString prefix, suffix;
    int intZeros = 0, intHashes = 0;
    int fracZeros = 0, fracHashes = 0;
    bool hasPoint = false, thousands = false, percent = false;
    bool exponent = false, expPlus = false;
    QChar expChar = u'E';
    int expZeros = 0;
};

NumSection parseSection(QStringView p)
{
    NumSection s;
    enum { Prefix, Int, Frac, Exp, Suffix } state = Prefix;
    for (qsizetype i = 0; i < p.size(); ++i) {
        const QChar c = p[i];
        QString lit;
        bool isLit = false;
        if (c == u'"') {
            qsizetype j = i + 1;
            while (j < p.size() && p[j] != u'"')
                lit += p[j++];
            i = j;
            isLit = true;
        } else if (c == u'\\' && i + 1 < p.size()) {
            lit = p[++i];
            isLit = true;
        } else if ((c == u'E' || c == u'e') && i + 1 < p.size() &&
                   (p[i + 1] == u'+' || p[i + 1] == u'-') && state != Prefix && state != Suffix) {
            s.exponent = true;
            s.expChar = c;
            s.expPlus = p[i + 1] == u'+';
            ++i;
            state = Exp;
            continue;
        } else if (c == u'0' || c == u'#') {
            if (state == Prefix)
                state = Int;
            if (state == Int)
                (c == u'0' ? s.intZeros : s.intHashes)++;
            else if (state == Frac)
                (c == u'0' ? s.fracZeros : s.fracHashes)++;
            else if (state == Exp)
                s.expZeros++;
            else
                s.suffix += c;
            continue;
        } else if (c == u'.' && (state == Prefix || state == Int)) {
            s.hasPoint = true;
            state = Frac;
            continue;
        } else if (c == u',' && state == Int) {
            s.thousands = true;
            continue;
        } else if (c == u'%') {
            s.percent = true;
            lit = c;
            isLit = true;
        } else {
            lit = c;
            isLit = true;
        }
        if (isLit) {
            if (state == Prefix)
                s.prefix += lit;
            else {
                state = Suffix;
                s.suffix += lit;
            }
        }
    }
    return s;
}

// The plain fixed sections ("0", "0.000", ".00") of a value whose shortest text needs no
// rounding to them, straight from that text: the data log formats every line's time so. False
// when the general road below must take it (the same result, only slower).
bool plainFixed(double v, const NumSection& s, bool withSign, QString& out)
{
    if (s.exponent || s.percent || s.thousands || s.intHashes || s.fracHashes || s.intZeros > 1 ||
        !s.prefix.isEmpty() || !s.suffix.isEmpty())
        return false;
    const double x = std::fabs(v);
    char buf[48];
    std::string_view t("0");
    // Quicker still for a value that is a whole number of the pattern's steps: below 1E9 with
    // at most 6 decimals no two such numbers share a double, so when n / 10^decimals reads
    // back as x, n's digits are the shortest text's digits.
    static constexpr double kScale[] = {1, 10, 100, 1e3, 1e4, 1e5, 1e6};
    if (x != 0.0 && x < 1e9 && s.fracZeros <= 6) {
        const double scale = kScale[s.fracZeros];
        const long long n = std::llround(x * scale);
        if (double(n) / scale == x) {
            const auto r = std::to_chars(buf, buf + sizeof buf, n);
            std::string_view digits(buf, size_t(r.ptr - buf));
            const size_t places = size_t(s.fracZeros);
            std::string_view ip = digits.size() > places ? digits.substr(0, digits.size() - places) : std::string_view();
            std::string_view fp = digits.size() > places ? digits.substr(digits.size() - places) : digits;
            char16_t text[64];
            char16_t* o = text;
            if (withSign && v < 0 && n != 0)
                *o++ = u'-';
            for (char c : ip)
                *o++ = char16_t(c);
            if (ip.empty() && s.intZeros == 1)
                *o++ = u'0';
            if (s.hasPoint) {
                *o++ = u'.';
                for (size_t i = fp.size(); i < places; ++i)
                    *o++ = u'0';
                for (char c : fp)
                    *o++ = char16_t(c);
            }
            out = QString(reinterpret_cast<const QChar*>(text), qsizetype(o - text));
            return true;
        }
    }
    if (x != 0.0) {
        if (!(x >= std::numeric_limits<double>::min() && x < 1e15))
            return false;
        const auto r = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
        if (r.ec != std::errc())
            return false;
        t = std::string_view(buf, size_t(r.ptr - buf));
    }
    const size_t point = std::min(t.find('.'), t.size());
    std::string_view ip = t.substr(0, point);
    const std::string_view fp = point < t.size() ? t.substr(point + 1) : std::string_view();
    const size_t lead = std::min(t.find_first_not_of("0."), t.size());
    const size_t significant = t.size() - lead - (point < t.size() && lead < point ? 1 : 0);
    if (int(fp.size()) > s.fracZeros || significant > 15 || s.fracZeros > 40)
        return false;
    ip.remove_prefix(std::min(ip.find_first_not_of('0'), ip.size()));
    const bool nonZero = t.find_first_of("123456789") != std::string_view::npos;
    char16_t text[64];
    char16_t* o = text;
    if (withSign && v < 0 && nonZero)
        *o++ = u'-';
    for (char c : ip)
        *o++ = char16_t(c);
    if (ip.empty() && s.intZeros == 1)
        *o++ = u'0';
    if (s.hasPoint) {
        *o++ = u'.';
        for (char c : fp)
            *o++ = char16_t(c);
        for (int i = int(fp.size()); i < s.fracZeros; ++i)
            *o++ = u'0';
    }
    out = QString(reinterpret_cast<const QChar*>(text), qsizetype(o - text));
    return true;
}

QString applySection(double v, const NumSection& s, bool withSign)
{
    if (QString fast; plainFixed(v, s, withSign, fast))
        return fast;
    double x = std::fabs(v);
    if (s.percent)
        x *= 100.0;
    std::string intD, fracD;
    QString expText;
    const int decimals = s.fracZeros + s.fracHashes;
    if (s.exponent) {
        int e = 0;
        const int intPlaces = std::max(1, s.intZeros + s.intHashes);
        if (x != 0.0) {
            e = int(std::floor(std::log10(x))) - (intPlaces - 1);
            double m = x / std::pow(10.0, e);
            roundDecimal(m, decimals, intD, fracD);
            if (int(intD.size()) > intPlaces) {  // rounding carried into a new digit
                ++e;
                m = x / std::pow(10.0, e);
                roundDecimal(m, decimals, intD, fracD);
            }
        } else {
            roundDecimal(0.0, decimals, intD, fracD);
        }
        QString ed = QString::number(std::abs(e));
        while (ed.size() < s.expZeros)
            ed.prepend(u'0');
        expText = QString(s.expChar) + (e < 0 ? QStringLiteral("-") : (s.expPlus ? QStringLiteral("+") : QString())) + ed;
    } else {
        roundDecimal(x, decimals, intD, fracD);
    }
    // Fraction: required zeros, then optional digits without trailing zeros.
    std::string frac = fracD;
    while (int(frac.size()) > s.fracZeros && !frac.empty() && frac.back() == '0')
        frac.pop_back();
    // Integer part: no digit for a zero integer unless a "0" placeholder asks for one.
    std::string ip = intD == "0" ? std::string() : intD;
    while (int(ip.size()) < s.intZeros)
        ip.insert(ip.begin(), '0');
    if (s.thousands && ip.size() > 3) {
        std::string g;
        int cnt = 0;
        for (int i = int(ip.size()) - 1; i >= 0; --i) {
            g.insert(g.begin(), ip[size_t(i)]);
            if (++cnt % 3 == 0 && i > 0)
                g.insert(g.begin(), ',');
        }
        ip = g;
    }
    bool nonZero = std::any_of(ip.begin(), ip.end(), [](char c) { return c >= '1' && c <= '9'; }) ||
                   std::any_of(frac.begin(), frac.end(), [](char c) { return c >= '1' && c <= '9'; });
    // Built in place: this runs for every logged line.
    QString out;
    out.reserve(1 + s.prefix.size() + qsizetype(ip.size()) + 1 + qsizetype(frac.size()) + expText.size() +
                s.suffix.size());
    if (withSign && v < 0 && nonZero)
        out += u'-';
    out += s.prefix;
    out += QLatin1StringView(ip.data(), qsizetype(ip.size()));
    if (s.hasPoint) {
        out += u'.';
        out += QLatin1StringView(frac.data(), qsizetype(frac.size()));
    }
    out += expText;
    out += s.suffix;
    return out;
}

QStringList splitSections(QStringView p)
{
    QStringList parts;
    QString cur;
    bool inQuote = false;
    for (qsizetype i = 0; i < p.size(); ++i) {
        if (p[i] == u'"')
            inQuote = !inQuote;
        if (p[i] == u';' && !inQuote) {
            parts << cur;
            cur.clear();
        } else {
            cur += p[i];
        }
    }
    parts << cur;
    return parts;
}

bool isDatePattern(QStringView p)
{
    // A pattern made of date/time letters and separators, with no digit placeholder.
    bool letter = false;
    for (QChar c : p) {
        const QChar l = c.toLower();
        if (l == u'0' || l == u'#')
            return false;
        if (l == u'y' || l == u'm' || l == u'd' || l == u'h' || l == u'n' || l == u's')
            letter = true;
    }
    return letter;
}

}  // namespace

namespace {
// A pattern read once: what kind it is and, for a numeric one, its sections. Formatting is on
// the data path (the data log's line times, the read-outs) with the same pattern line after
// line, so the last pattern's reading is kept.
struct ParsedPattern {
    enum Kind { General, Date, Number } kind = General;
    QString text;
    int sectionCount = 0;
    std::array<NumSection, 3> sections;
    std::array<bool, 3> empty{};
};

ParsedPattern parsePattern(QStringView pattern)
{
    ParsedPattern r;
    r.text = pattern.toString();
    QString p = r.text;
    if (p.isEmpty() || p.compare(QLatin1String("General Number"), Qt::CaseInsensitive) == 0)
        return r;
    if (p.compare(QLatin1String("Fixed"), Qt::CaseInsensitive) == 0)
        p = QStringLiteral("0.00");
    else if (p.compare(QLatin1String("Standard"), Qt::CaseInsensitive) == 0)
        p = QStringLiteral("#,##0.00");
    else if (p.compare(QLatin1String("Percent"), Qt::CaseInsensitive) == 0)
        p = QStringLiteral("0.00%");
    else if (p.compare(QLatin1String("Scientific"), Qt::CaseInsensitive) == 0)
        p = QStringLiteral("0.00E+00");
    else if (isDatePattern(p)) {
        r.kind = ParsedPattern::Date;
        return r;
    }
    r.kind = ParsedPattern::Number;
    const QStringList parts = splitSections(p);
    r.sectionCount = int(std::min<qsizetype>(parts.size(), 3));
    for (int i = 0; i < r.sectionCount; ++i) {
        r.sections[size_t(i)] = parseSection(parts[i]);
        r.empty[size_t(i)] = parts[i].isEmpty();
    }
    return r;
}
}  // namespace

QString format(double v, QStringView pattern)
{
    thread_local ParsedPattern last;
    thread_local bool read = false;
    if (!read || last.text != pattern) {
        last = parsePattern(pattern);
        read = true;
    }
    const ParsedPattern& p = last;
    if (p.kind == ParsedPattern::General)
        return numText(v);
    if (p.kind == ParsedPattern::Date) {
        // A number under a date pattern is a date value (see dateValue).
        const QString text = p.text;  // kept whatever the call does with the last pattern
        return formatDateTime(dateTimeOf(v), text);
    }
    if (p.sectionCount >= 3 && v == 0.0 && !p.empty[2])
        return applySection(0.0, p.sections[2], false);
    if (p.sectionCount >= 2 && v < 0 && !p.empty[1])
        return applySection(v, p.sections[1], false);
    return applySection(v, p.sections[0], true);
}

QString formatText(const QString& s, QStringView pattern)
{
    if (auto n = toNumber(s))
        return format(*n, pattern);
    return s;
}

QString formatDateTime(const QDateTime& t, QStringView pattern)
{
    static const char* const kMonths[] = {"January", "February", "March",     "April",
                                          "May",     "June",     "July",      "August",
                                          "September", "October", "November", "December"};
    QString out;
    const QString p = pattern.toString();
    const qsizetype n = p.size();
    auto run = [&](qsizetype i, QChar c) {
        qsizetype j = i;
        while (j < n && p[j].toLower() == c)
            ++j;
        return int(j - i);
    };
    bool lastWasHour = false;
    for (qsizetype i = 0; i < n;) {
        const QChar c = p[i].toLower();
        // "dd", "hh", "nn", "ss": two digits; one letter: no leading zero.
        auto number = [&](int value, int k) {
            return k >= 2 ? QString::number(value).rightJustified(2, u'0') : QString::number(value);
        };
        const QTime tm = t.time();
        if (c == u'y') {
            const int k = run(i, u'y');
            out += k >= 3 ? QString::number(t.date().year()) : number(t.date().year() % 100, 2);
            i += k;
            lastWasHour = false;
        } else if (c == u'd' || c == u'h' || c == u'n' || c == u's') {
            const int k = run(i, c);
            const int value = c == u'd' ? t.date().day() : c == u'h' ? tm.hour() : c == u'n' ? tm.minute() : tm.second();
            out += number(value, k);
            i += k;
            lastWasHour = c == u'h';
        } else if (c == u'm') {
            const int k = run(i, u'm');
            // "m" right after an hour, or right before seconds, means minutes.
            qsizetype j = i + k;
            while (j < n && !p[j].isLetter())
                ++j;
            const bool beforeSeconds = j < n && p[j].toLower() == u's';
            if ((lastWasHour || beforeSeconds) && k <= 2) {
                out += number(tm.minute(), k);
            } else if (k >= 4) {
                out += QLatin1String(kMonths[t.date().month() - 1]);
            } else if (k == 3) {
                out += QLatin1String(kMonths[t.date().month() - 1]).left(3);
            } else {
                out += number(t.date().month(), k);
            }
            i += k;
            lastWasHour = false;
        } else if (p.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            const bool pm = t.time().hour() >= 12;
            const QString am = p.mid(i, 5);
            out += pm ? am.mid(3, 2) : am.left(2);
            i += 5;
        } else if (p[i] == u'"') {
            qsizetype j = i + 1;
            while (j < n && p[j] != u'"')
                out += p[j++];
            i = j + 1;
        } else if (p[i] == u'\\' && i + 1 < n) {
            out += p[i + 1];
            i += 2;
        } else {
            out += p[i];
            ++i;
        }
    }
    return out;
}

QString longTime(const QTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); }

QString hundredths(double seconds)
{
    // The tiny allowance keeps a fraction such as 0.29 (not exact in binary) from becoming .28.
    const double f = seconds - vbInt(seconds);
    const int h = std::clamp(int(std::floor(f * 100.0 + 1e-6)), 0, 99);
    const QChar out[3] = {u'.', QChar(u'0' + h / 10), QChar(u'0' + h % 10)};
    return QString(out, 3);
}

double dateSerial(const QDateTime& t)
{
    return double(QDate(1899, 12, 30).daysTo(t.date())) + t.time().msecsSinceStartOfDay() / 86400000.0;
}

QDateTime serialToDateTime(double serial)
{
    const QDateTime u = dateTimeOf(serial);
    return QDateTime(u.date(), u.time());  // the same calendar fields, as local time
}

std::optional<double> dateValue(QStringView s) { return dateValue(s, QDate::currentDate().year()); }

}  // namespace tw
