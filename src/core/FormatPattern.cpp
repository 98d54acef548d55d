// Numeric format patterns: masks such as "0.000", "#,##0.00", "0.00E+00" and "0%", sections
// separated by ";", the named patterns, and the choice between a numeric and a date pattern.
#include "core/TextNum.h"
#include "core/TextNumInternal.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace tw {

using textnum::Digits;
using textnum::significantDigits;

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
        const QChar l = ucase(c);
        if (l == u'0' || l == u'#')
            return false;
        if (l == u'Y' || l == u'M' || l == u'D' || l == u'H' || l == u'N' || l == u'S')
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
    if (p.isEmpty() || equalsCI(p, u"General Number"))
        return r;
    if (equalsCI(p, u"Fixed"))
        p = QStringLiteral("0.00");
    else if (equalsCI(p, u"Standard"))
        p = QStringLiteral("#,##0.00");
    else if (equalsCI(p, u"Percent"))
        p = QStringLiteral("0.00%");
    else if (equalsCI(p, u"Scientific"))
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

}  // namespace tw
