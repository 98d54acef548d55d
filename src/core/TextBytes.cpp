// Texts and bytes: blank trimming, case-insensitive search, 1-based substrings, replacement, the
// line breaks of text files, and the single-byte character codes that device bytes travel in.
#include "core/TextNum.h"
#include "core/TextNumInternal.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tw {

using textnum::isBlank;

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

namespace {

// The upper-case letter of the character (or surrogate pair) at s[i], written to out[i...];
// the number of UTF-16 units it takes, the same as the character's.
qsizetype upperAt(QStringView s, qsizetype i, QChar* out)
{
    const QChar c = s[i];
    if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
        const char32_t code = QChar::surrogateToUcs4(c, s[i + 1]);
        char32_t upper = QChar::toUpper(code);
        if (!QChar::requiresSurrogates(upper))  // a letter that would change its length stays
            upper = code;
        out[0] = QChar(QChar::highSurrogate(upper));
        out[1] = QChar(QChar::lowSurrogate(upper));
        return 2;
    }
    // QChar's own mapping is the single-letter one; a lone surrogate stays as it is.
    out[0] = c.toUpper();
    return 1;
}

// The first position whose character ucase changes; the text's size when there is none.
qsizetype firstChanged(QStringView s)
{
    QChar pair[2];
    for (qsizetype i = 0; i < s.size();) {
        const QChar c = s[i];
        if (c.unicode() < 0x80) {
            if (c.unicode() >= u'a' && c.unicode() <= u'z')
                return i;
            ++i;
            continue;
        }
        const qsizetype n = upperAt(s, i, pair);
        if (pair[0] != c || (n == 2 && pair[1] != s[i + 1]))
            return i;
        i += n;
    }
    return s.size();
}

QString upperFrom(QStringView s, qsizetype from)
{
    QString out = s.toString();
    QChar* o = out.data();
    for (qsizetype i = from; i < s.size();)
        i += upperAt(s, i, o + i);
    return out;
}

// The letter ucase puts at s[i]: one UTF-16 unit of the upper-cased text, read from the text
// itself. A text's own surrogate pair upper-cases as one character, a lone surrogate stays.
QChar upperUnitBeyondAscii(QStringView s, qsizetype i)
{
    const QChar c = s[i];
    QChar pair[2];
    if (c.isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate()) {
        upperAt(s, i, pair);
        return pair[0];
    }
    if (c.isLowSurrogate() && i > 0 && s[i - 1].isHighSurrogate()) {
        upperAt(s, i - 1, pair);
        return pair[1];
    }
    return c.isSurrogate() ? c : c.toUpper();
}

// The ASCII letters, which names and keywords mostly are, are upper-cased in place.
inline QChar upperUnit(QStringView s, qsizetype i)
{
    const char16_t c = s[i].unicode();
    if (c < 0x80)
        return QChar(c >= u'a' && c <= u'z' ? char16_t(c - (u'a' - u'A')) : c);
    return upperUnitBeyondAscii(s, i);
}

// Whether ucase(hay) holds ucase(needle) at position at: letter by letter, with no copy.
bool upperMatchAt(QStringView hay, qsizetype at, QStringView needle)
{
    for (qsizetype k = 0; k < needle.size(); ++k)
        if (upperUnit(hay, at + k) != upperUnit(needle, k))
            return false;
    return true;
}

// The first position from `from` (0-based) where ucase(hay) holds ucase(needle), -1 for none;
// ucase keeps every position where it stands, so the position is one in hay.
qsizetype upperIndexOf(QStringView hay, QStringView needle, qsizetype from)
{
    if (needle.isEmpty())
        return from <= hay.size() ? from : -1;
    const QChar first = upperUnit(needle, 0);
    for (qsizetype at = from; at + needle.size() <= hay.size(); ++at)
        if (upperUnit(hay, at) == first && upperMatchAt(hay, at, needle))
            return at;
    return -1;
}

}  // namespace

QString ucase(QStringView s)
{
    const qsizetype from = firstChanged(s);
    return from == s.size() ? s.toString() : upperFrom(s, from);
}

QString ucase(const QString& s)
{
    const qsizetype from = firstChanged(s);
    return from == s.size() ? s : upperFrom(s, from);
}

QChar ucase(QChar c) { return upperUnit(QStringView(&c, 1), 0); }

int instrCI(QStringView hay, QStringView needle, int start)
{
    if (start < 1)
        start = 1;
    if (start > hay.size() + 1)
        return 0;
    const qsizetype p = upperIndexOf(hay, needle, start - 1);
    return p < 0 ? 0 : int(p) + 1;
}

bool containsCI(QStringView hay, QStringView needle) { return upperIndexOf(hay, needle, 0) >= 0; }

// ucase keeps a text's length, so texts of two lengths never match.
bool equalsCI(QStringView a, QStringView b) { return a.size() == b.size() && upperMatchAt(a, 0, b); }

bool startsWithCI(QStringView text, QStringView prefix)
{
    return prefix.size() <= text.size() && upperMatchAt(text, 0, prefix);
}

bool endsWithCI(QStringView text, QStringView suffix)
{
    return suffix.size() <= text.size() && upperMatchAt(text, text.size() - suffix.size(), suffix);
}

QString replacedCI(QString s, QStringView from, QStringView to)
{
    if (from.isEmpty())
        return s;
    qsizetype at = upperIndexOf(s, from, 0);
    if (at < 0)
        return s;
    QString out;
    qsizetype done = 0;
    for (; at >= 0; at = upperIndexOf(s, from, done)) {
        out += QStringView(s).mid(done, at - done);
        out += to;
        done = at + from.size();
    }
    out += QStringView(s).mid(done);
    return out;
}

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

QString lineBreaksAs(const QString& text, QStringView mark) { return replaced(crLineBreaks(text), u"\r", mark); }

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

bool trapRefusesAny(QStringView text)
{
    for (QChar c : text)
        if (trapRefusesCode(charCode(c)))
            return true;
    return false;
}

OwnCodes::OwnCodes(QStringView own)
{
    m_spare.fill(0);
    for (QChar q : own)
        if (const int k = trapCode(q); trapRefusesCode(k))
            ++m_spare[size_t(k)];
}

bool OwnCodes::take(QStringView text)
{
    bool all = true;
    for (QChar c : text)
        if (const int k = trapCode(c); trapRefusesCode(k) && m_spare[size_t(k)]-- <= 0)
            all = false;
    return all;
}

QString firstUncodedChar(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'?' || charCode(c) != '?')
            continue;
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        return text.mid(i, pair ? 2 : 1).toString();
    }
    return {};
}

QString unstorableReason(const QString& what, QStringView text, bool commaFree)
{
    if (commaFree && text.contains(u','))
        return what + QStringLiteral(" cannot contain a comma.");
    const QString c = firstUncodedChar(text);
    if (!c.isEmpty())
        return what + QStringLiteral(" cannot contain \"") + c + QStringLiteral("\": files cannot hold that character.");
    return {};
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

}  // namespace tw
