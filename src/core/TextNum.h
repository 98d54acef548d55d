#pragma once
// The text and number rules that the whole program relies on. Every place that turns text into
// a number, a number into text, compares texts or converts character codes calls these; none
// re-implements them. Results never depend on the process locale: "." is always the decimal
// point, so records written to files or sent to the device stay comma-separable.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <type_traits>

namespace tw {

// Numeric value of a text: the leading number, blanks, tabs and line feeds skipped wherever they
// stand ("1 5" is 15; "&H" hex, "&O" octal too), reading stops at the first other character
// that cannot continue it; 0 when there is none. Never fails.
double val(QStringView s);
// The common number form at s[i] (a sign, at most 15 digits with an optional point, no
// exponent), read as val reads it; i moves past it. None (i unchanged) for any other text.
std::optional<double> readPlainDecimal(QStringView s, qsizetype& i);

// Strict conversion: the whole text (blanks around it allowed) must be a number, else nullopt.
// The number is the text's double-precision value: a text beyond a double's range ("1e400")
// has none and is no number; one too small for a double reads as 0 (or the nearest subnormal),
// as val reads it.
std::optional<double> toNumber(QStringView s);
bool isNumeric(QStringView s);

// General number-to-text form: at most 15 significant digits, exponent form "1.5E-05" /
// "1E+15" outside 1E-05 .. 1E+15, no trailing zeros, "-" for negatives, no leading blank.
QString numText(double v);

// Text of a number held in single precision: the value rounded to single precision, at most 7
// significant digits, exponent form "1.234568E+07" / "1E-05" outside 1E-05 .. 1E+07.
QString numTextSingle(double v);

// Signed form: the general form with one leading blank when the number is not negative
// (" 100", "-5", " 0.5").
QString signedText(double v);

// Str form: the general form with a leading blank when not negative and no zero before the
// point below magnitude 1 (" .5", " 12", "-3.25", "-.5").
QString str(double v);

// Int (floor), Fix (truncation) and the rounding conversions (halves to even).
double vbInt(double v);
double vbFix(double v);
double roundHalfEven(double v);
// A number from outside (a device line, a file, a stored setting, an object line) as a whole
// number of the integer type T: made whole as `rounding` says, then checked against T's range.
// Every such conversion goes through here: a plain cast of a value beyond the type (or of NaN)
// is undefined, and a wrapped value would silently stand for another one.
enum class Rounding { HalfEven, HalfAwayFromZero, Truncate, Floor, Ceiling };
template <typename T>
std::optional<T> wholeNumber(double v, Rounding rounding = Rounding::HalfEven);
// The same where the program's rule for a value out of range is the "Overflow" failure.
template <typename T>
T wholeOrOverflow(double v, Rounding rounding = Rounding::HalfEven);
// The same where the rule holds the value at the nearest end of T's range (NaN gives `nanValue`).
template <typename T>
T wholeClamped(double v, Rounding rounding = Rounding::HalfEven, T nanValue = T(0));
// CInt / CLng: rounding halves to even; nullopt on overflow of the 16-/32-bit range.
std::optional<int> cint(double v);
std::optional<int> clng(double v);

// Truth value of a stored text: the words True / False (any case) or a number, non-zero True.
// nullopt when the text is neither.
std::optional<bool> toBool(QStringView s);
// The text form of a truth value as written to the settings store: "True" / "False".
QString boolText(bool b);
// The text of a variant value: a number in the general form, a truth value as boolText, a
// text as it stands; empty for an empty value.
QString variantText(const QVariant& v);

// Switch argument of an instruction: on when the upper-cased text contains "ON" anywhere or
// its numeric value is exactly 1.
bool switchOn(QStringView param);

// to := the parts joined, in to's own storage when no one shares it and it has the room: for
// texts set for every line, such as an error context.
void assignJoined(QString& to, std::initializer_list<QStringView> parts);

// Blank trimming: only the blank character (code 32), as the program's texts expect.
QString ltrim(QStringView s);
QString rtrim(QStringView s);
QString trim(QStringView s);
// The same trim as a view into the text: for comparisons that need no copy.
QStringView trimmedView(QStringView s);

// Upper case, letter for letter: each character becomes its own single upper-case letter, and a
// character without one ("ß", "ﬁ", "ŉ") stays as it is. The length never changes, so a name
// upper-cased still names its file, and a position in the upper-cased text is one in the text.
// Every name, key or keyword the program upper-cases to match goes through here.
QString ucase(QStringView s);
QString ucase(const QString& s);  // the same text, shared, when nothing changes
// One character as ucase upper-cases it standing alone (a surrogate stays): for a pattern's letters.
QChar ucase(QChar c);

// The one case-blind match of names, keys and keywords: texts match when their ucase forms are
// equal. So "ıx" matches "IX", while "ẞQ" does not match "ßq" ("ẞ" and "ß" are each their own
// upper case), nor the Kelvin sign "K" a "k": Qt's folding compare would take those for one
// letter, and a name would then be found on one road and not on another.
// 1-based, case-insensitive search: position of needle in hay from start, 0 when absent.
int instrCI(QStringView hay, QStringView needle, int start = 1);
bool containsCI(QStringView hay, QStringView needle);
bool equalsCI(QStringView a, QStringView b);
bool startsWithCI(QStringView text, QStringView prefix);
bool endsWithCI(QStringView text, QStringView suffix);
// Replaces every case-blind occurrence of `from`, left to right, by `to` (a marker written in any
// case); an empty `from` replaces nothing.
QString replacedCI(QString s, QStringView from, QStringView to);
// 1-based substring helpers with the usual forgiving bounds.
QString mid(const QString& s, int start1, int len = -1);
QString left(const QString& s, int n);
QString right(const QString& s, int n);
// Replaces every occurrence, case-sensitively (the program's Replace default).
QString replaced(QString s, QStringView from, QStringView to);
// The line breaks of a text file as the receive buffer takes them: CR LF and a lone LF each
// become one CR (files written on this system often end their lines with LF alone).
QString crLineBreaks(QString text);
// Every line break of a text (CR LF, or a CR or an LF alone) becomes `mark`: a text that must stay
// on one line, its breaks in the form its reader takes back.
QString lineBreaksAs(const QString& text, QStringView mark);

// Single-byte character codes (Windows-1252): device bytes and character/code conversions.
int charCode(QChar c);          // code 0..255 of a character; '?' (63) when it has no code
QChar charFromCode(int code);   // character of a code 0..255
QString fromBytes(const QByteArray& bytes);
QByteArray toBytes(QStringView text);
// The same into `out` (its bytes replaced), which keeps its storage from call to call.
void toBytes(QStringView text, QByteArray& out);
// The "ASCII Error Trap" rule: a single-byte code below 10 or above 127 is bad data (a tab, a
// control character, a letter beyond ASCII); CR and LF pass, and so does a character without a
// single-byte code, which a file holds as "?".
constexpr bool trapRefusesCode(int code) { return code < 10 || code > 127; }
// Whether a text holds a character the trap refuses.
bool trapRefusesAny(QStringView text);
// The single-byte code the trap judges; ASCII without a look-up.
inline int trapCode(QChar c) { return c.unicode() < 128 ? c.unicode() : charCode(c); }
// The characters the trap refuses in the program's own text as it was queued, each of which the
// text as expanded may use once: one the expansion added (a value, a table entry, text a board
// sent earlier) finds none left, and the trap refuses it as in any line.
class OwnCodes {
public:
    explicit OwnCodes(QStringView own);
    // Uses up the refused characters of `text`; true when each of them was still there.
    bool take(QStringView text);

private:
    std::array<int, 256> m_spare;
};
// The first character of a text that has no single-byte code (a character beyond the basic
// plane whole); empty when every one has. Such a character would reach a file as "?".
QString firstUncodedChar(QStringView text);
// Why a text the user typed for a field of the program's files cannot be kept as typed: a comma
// where the field's line has no room for one (`commaFree`), or a character without a
// single-byte code. Empty when it can be kept. `what` names the field for the user ("A button
// caption"); the reason reads "A button caption cannot contain a comma.".
QString unstorableReason(const QString& what, QStringView text, bool commaFree);

// Text order by single-byte character code (case-sensitive): negative, 0 or positive.
int compareCodes(QStringView a, QStringView b);

// Hexadecimal digits of a whole number, upper case, no leading zeros; a negative number gives
// the eight digits of its 32-bit two's complement ("FF", "FFFFFFFF" for -1).
QString hexText(qint32 v);
// The hexadecimal digits at the start of a text read as a signed 32-bit number ("FF" 255,
// "FFFFFFFF" -1, "1Fz" 31); 0 when the text starts with no hexadecimal digit; nullopt when
// the digits need more than 32 bits.
std::optional<qint32> leadingHex32(QStringView s);

// Date value of a date or time text: days since 12/30/1899, the time of day as the fraction
// (before 12/30/1899 the whole part is negative and the fraction still adds the time of day
// to it, so 12/29/1899 06:00 is -1.25).
// Accepted, blanks around allowed: a date, a time "h:mm" or "h:mm:ss" (the seconds may carry
// a fraction: "10:00:12.50") with an optional AM/PM, or a date, blanks and a time. The
// program's own "mm/dd/yy" (two digits each: "(DATE)", "(PRDT)", a data log, "!MATH") is read
// month first in every locale. Any other date is read in the locale's short date form
// (shortDate: its order and separators, the year in two or four digits, or left out for
// `defaultYear`; a month name where the form has one), so that every stamp is read back as it
// was meant; a text that form does not take as a valid day is read in the fixed forms "m/d/y",
// "m/d" or "yyyy/m/d" ("-" also separates). Two-digit years 00-29 are 2000-2029, 30-99 are
// 1930-1999. nullopt otherwise.
std::optional<double> dateValue(QStringView s, int defaultYear);
// The date value of a date as the data log writes it: "mm/dd/yy" (two digits each) is month,
// day and year whatever the locale; any other text is read as dateValue reads it.
std::optional<double> loggedDateValue(QStringView s, int defaultYear);
// Whether a text opens with a date in the locale's short date form (blanks and a time may
// follow): a date that holds no "/" ("17.12.26").
bool opensWithShortDate(QStringView s);
// The range of date values: 1/1/100 to 12/31/9999 23:59:59.
constexpr double kMinDateValue = -657434.0;
constexpr double kMaxDateValue = 2958465.0 + 86399.0 / 86400.0;
constexpr bool isDateValue(double v) { return v >= kMinDateValue && v <= kMaxDateValue; }  // false for NaN
// The date and time a date value stands for (the inverse of dateValue); RunError Overflow for
// a value outside the date range.
QDateTime dateTimeOf(double v);

// Format patterns: numeric masks ("0.000", ".00", "000", "0.#", "#,##0.00", "0.00E+00", "0%",
// sections separated by ";") and date/time patterns ("mm/dd/yy hh:mm:ss", "hh:mm:ss",
// "mm-dd", "hh-mm-ss", "yyyy"...). Separators are always "." for decimals and "/" ":" as
// written, whatever the locale.
QString format(double v, QStringView pattern);
QString formatDateTime(const QDateTime& t, QStringView pattern);
// Format applied to a text as the program does: a numeric text is formatted as a number,
// any other text is returned as it stands.
QString formatText(const QString& s, QStringView pattern);

// The time of day in the long-time form used by the logs ("hh:mm:ss", 24 hours).
QString longTime(const QTime& t);

// A day in the system's short date form ("12/17/26" in the United States, "17.12.26" in
// Germany), as every stamp of the current date shows it: the line's stamp, a point's, a
// channel's minimum and maximum, a message's. The locale is the program's default, the
// system's unless something sets another; with no locale set (C, POSIX) the form is
// "12/17/26". Where the form, with two-digit day and month, would have the shape of the
// program's own "mm/dd/yy" in another order ("dd/MM/yy", "d/M/yy"), the year is written in
// four digits ("05/12/2026"), so that dateValue never takes a stamp for the program's own date.
QString shortDate(const QDate& d);
// The pattern (Qt's letters) of that form: "M/d/yy", "dd.MM.yy"; "MM/dd/yy" with no locale set.
QString shortDatePattern();
// A day as the program writes a date it reads back ("!MATH"'s date sums): "mm/dd/yy"
// ("12/17/26") in every locale, which dateValue reads month first.
QString dateText(const QDate& d);

// The hundredths of a seconds count as a time stamp shows them after the seconds: the fraction
// truncated to ".00" .. ".99", never rounded up into the next second.
QString hundredths(double seconds);

// Date-time values as day serials: days since 12/30/1899, the time of day as the fraction.
double dateSerial(const QDateTime& t);
QDateTime serialToDateTime(double serial);
// The date value of a text with the current year for a date written without one.
std::optional<double> dateValue(QStringView s);

// --- The whole-number conversions (templates) ---------------------------------------------------

namespace detail {
constexpr double twoToThe(int n) { return n == 0 ? 1.0 : 2.0 * twoToThe(n - 1); }
double madeWhole(double v, Rounding rounding);
[[noreturn]] void throwOverflow();
// T's range as doubles: [low, high). Both ends are powers of two (or 0), exact in a double, so
// the test holds for 64-bit types too, whose largest value has no double of its own.
template <typename T>
constexpr double lowEnd()
{
    return std::numeric_limits<T>::is_signed ? -twoToThe(std::numeric_limits<T>::digits) : 0.0;
}
template <typename T>
constexpr double highEnd()
{
    return twoToThe(std::numeric_limits<T>::digits);
}
}  // namespace detail

template <typename T>
std::optional<T> wholeNumber(double v, Rounding rounding)
{
    static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
    const double w = detail::madeWhole(v, rounding);
    if (!(w >= detail::lowEnd<T>() && w < detail::highEnd<T>()))  // false for NaN
        return std::nullopt;
    return T(w);
}

template <typename T>
T wholeOrOverflow(double v, Rounding rounding)
{
    const std::optional<T> w = wholeNumber<T>(v, rounding);
    if (!w)
        detail::throwOverflow();
    return *w;
}

template <typename T>
T wholeClamped(double v, Rounding rounding, T nanValue)
{
    if (std::isnan(v))
        return nanValue;
    const double w = detail::madeWhole(v, rounding);
    if (w < detail::lowEnd<T>())
        return std::numeric_limits<T>::min();
    if (!(w < detail::highEnd<T>()))
        return std::numeric_limits<T>::max();
    return T(w);
}

}  // namespace tw
