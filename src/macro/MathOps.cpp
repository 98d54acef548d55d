/*
 * Turns an operator text and its operands into a result text, working mostly on strings that are
 * read as numbers or dates when an operator needs them. A table pairs each operator name with a
 * function and a put-back mode; mathOperate searches it first and falls back to the comparison
 * operators, whose result is "1" or "0". Numeric results pass through one formatter that rejects
 * infinities and NaN, and date results through another that checks the date range. Failures leave
 * as RunError exceptions, so a caller gets an outcome only when the operator succeeded or nothing
 * matched. The put-back is only reported here; the caller applies it to its line with
 * applyPutBack.
 */
#include "macro/MathOps.h"

#include "core/RunError.h"
#include "core/TextNum.h"

#include <QStringList>

#include <array>
#include <cmath>
#include <functional>

namespace tw {

namespace {

[[noreturn]] void fail(RunError::Kind kind) { throw RunError(kind); }

QString textB(const MathArgs& m) { return m.B.value_or(QString()); }
double numA(const MathArgs& m) { return val(m.A); }
// An unset B counts as 0, so "*" gives 0 and "/" fails as a division by zero.
double numB(const MathArgs& m) { return m.B ? val(*m.B) : 0.0; }

// An operand that no step has set counts as numeric text.
bool numericA(const MathArgs& m) { return isNumeric(m.A); }
bool numericB(const MathArgs& m) { return !m.B || isNumeric(*m.B); }

// The whole-number value: the number value rounded halves to even, as a signed 32-bit value.
qint32 whole(double v) { return wholeOrOverflow<qint32>(v); }
qint32 wholeOf(const QString& s) { return whole(val(s)); }

// A number result; an overflow or an invalid floating-point operation fails.
QString number(double v)
{
    if (!std::isfinite(v))
        fail(RunError::Overflow);
    return numText(v);
}

// Reads one operand as a date value, taking the year from defaultYear when the text has none. The
// callback is optional and has to run before fail, which doesn't return.
double dateOf(const MathArgs& m, const QString& s)
{
    const auto d = dateValue(s, m.defaultYear);
    if (!d) {
        if (m.unreadDate)
            m.unreadDate(s);
        fail(RunError::WrongType);
    }
    return *d;
}
double dateA(const MathArgs& m) { return dateOf(m, m.A); }
double dateB(const MathArgs& m) { return m.B ? dateOf(m, *m.B) : 0.0; }

// A date in `A` ("/", or the locale's short date as a stamp shows it: "17.12.26 21:21:05").
bool holdsDate(const QString& a) { return a.contains(u'/') || opensWithShortDate(a); }

// A date result is written "mm/dd/yy hh:mm:ss" in the form the date reader takes back month
// first (dateText), so that a sum read again never has its day and month swapped; a time alone
// as "hh:mm:ss".
QString dateResult(const MathArgs& m, double v)
{
    // The range is checked before formatting because a sum or difference of two valid dates can
    // fall outside it. The layout depends on A alone: when A is a bare time, "23:00:00" plus
    // "02:00:00" shows only the time of day and the day carried over is dropped.
    if (!isDateValue(v))
        fail(RunError::Overflow);
    if (!holdsDate(m.A))
        return format(v, u"hh:mm:ss");
    const QDateTime t = dateTimeOf(v);
    return dateText(t.date()) + u' ' + formatDateTime(t, u"hh:mm:ss");
}

// Whole seconds since 12/30/1899 of a date value, for counting second boundaries.
double secondsOf(double dateVal)
{
    const double w = std::trunc(dateVal);
    // In a negative date value the fraction still counts forward from the start of its day, so it
    // is added, not subtracted: -1.25 is day -1 plus 0.25, which is -0.75 on the line, or -64800
    // seconds.
    const double linear = w + std::fabs(dateVal - w);  // days on a straight line
    const double s = linear * 86400.0;
    const double r = std::round(s);
    // Day fractions are rarely exact in binary, so a value within a thousandth of a whole second
    // is taken as that second. A plain floor could turn 59.9999999 into 59.
    return std::fabs(s - r) < 1e-3 ? r : std::floor(s);
}

bool holdsDateMark(const QString& a) { return a.contains(u':') || holdsDate(a); }

// Eight characters, highest bit first. A bit is "1" when setting it leaves the value unchanged:
// for 5, 5|4 is still 5 but 5|2 is 7, which gives "00000101". The comparison uses the unrounded
// number, so a fractional A gives eight zeros. Bits above the eighth are not shown.
QString bits8(const MathArgs& m)
{
    const double a = numA(m);
    const qint32 w = wholeOf(m.A);
    QString out;
    for (int i = 7; i >= 0; --i)
        out += (double(w | (qint32(1) << i)) == a) ? u'1' : u'0';
    return out;
}

// Weights each character by its distance from the right end: "101" gives 4 + 0 + 1 = 5. Digits are
// not limited to 0 and 1, so "12" gives 2 + 2 = 4, and an empty text gives 0.
QString baseTwo(const MathArgs& m)
{
    double sum = 0;  // starts afresh for every conversion
    const qsizetype n = m.A.size();
    for (qsizetype i = 0; i < n; ++i)
        sum += val(QStringView(m.A).mid(i, 1)) * std::pow(2.0, double(n - 1 - i));
    return number(sum);
}

// Converts degrees to radians, so 180 becomes kMathPi.
double degrees(double a) { return a * kMathPi / 180.0; }

// One operator of the table. The name must be in upper case, since the lookup compares it with the
// upper-cased operator text.
struct Entry {
    const char16_t* name;
    std::function<QString(const MathArgs&)> run;
    PutBack putBack;
};

// The table is built on the first call and shared afterwards. The array size must equal the number
// of entries: a larger size would leave entries at the end with a null name and an empty function.
const std::array<Entry, 39>& catalogue()
{
    static const std::array<Entry, 39> table = {{
        {u"=",
         [](const MathArgs& m) {
             // A lone "&" stands for the target number itself. Other numeric text is rewritten in
             // the standard number form, and the rest is passed on unchanged.
             if (trim(m.A) == QLatin1String("&"))
                 return number(m.target);
             return numericA(m) ? number(numA(m)) : m.A;
         },
         PutBack::None},
        {u"*", [](const MathArgs& m) { return number(numA(m) * numB(m)); }, PutBack::None},
        {u"INT", [](const MathArgs& m) { return number(vbInt(numA(m))); }, PutBack::None},
        {u"/",
         [](const MathArgs& m) {
             // Tested before dividing, because number would report the resulting infinity or NaN
             // as an overflow.
             if (numB(m) == 0.0)
                 fail(RunError::DivisionByZero);
             return number(numA(m) / numB(m));
         },
         PutBack::None},
        {u"+",
         [](const MathArgs& m) {
             // A alone chooses between date, number and text. The date marks are tested first; a B
             // that doesn't fit the chosen kind doesn't change the branch.
             if (holdsDateMark(m.A))
                 return dateResult(m, dateA(m) + dateB(m));
             if (numericA(m))
                 return number(numA(m) + numB(m));
             return m.A + textB(m);
         },
         PutBack::None},
        {u"-",
         [](const MathArgs& m) {
             if (holdsDateMark(m.A))
                 return dateResult(m, dateA(m) - dateB(m));
             if (numericA(m))
                 return number(numA(m) - numB(m));
             // For plain text, subtracting means removing B from A: "abcab" minus "ab" leaves "c".
             return replaced(m.A, textB(m), u"");
         },
         PutBack::None},
        {u"DT",
         [](const MathArgs& m) {
             // B minus A, with both sides brought to whole seconds before subtracting, so the
             // result counts the second boundaries between them: from 10:00:00.9 to 10:00:01.1 is
             // 1. A difference outside the signed 32-bit range fails.
             return number(whole(secondsOf(dateB(m)) - secondsOf(dateA(m))));
         },
         PutBack::None},
        {u"POW",
         [](const MathArgs& m) {
             const double r = std::pow(numA(m), numB(m));
             // A NaN, as from a negative base with a fractional exponent, is caught here to be
             // reported as an invalid argument; number would call it an overflow. An infinite
             // result does reach number and is an overflow.
             if (std::isnan(r))
                 fail(RunError::InvalidArgument);
             return number(r);
         },
         PutBack::None},
        {u"MID",
         [](const MathArgs& m) {
             if (!isNumeric(m.midStart) || !isNumeric(m.midLength))
                 fail(RunError::WrongType);
             const qint32 start = wholeOf(m.midStart);
             const qint32 length = wholeOf(m.midLength);
             // Positions count from 1. A length of 0 is accepted, and both limits apply after
             // rounding to whole numbers.
             if (start < 1 || length < 0)
                 fail(RunError::InvalidArgument);
             return mid(m.A, start, length);
         },
         PutBack::None},
        {u"LEN", [](const MathArgs& m) { return number(double(m.A.size())); }, PutBack::P1},
        {u"LOG",
         [](const MathArgs& m) {
             const double a = numA(m), b = numB(m);
             if (a <= 0 || b <= 0)
                 fail(RunError::InvalidArgument);
             // The logarithm of 1 is 0, so base 1 would divide by zero below.
             if (b == 1.0)
                 fail(RunError::DivisionByZero);
             return number(std::log(a) / std::log(b));
         },
         PutBack::None},
        {u"FORMAT",
         [](const MathArgs& m) { return format(numA(m), textB(m)); },
         PutBack::None},
        // The two below are named the other way round from what they compute; kept so.
        {u"MIN",
         [](const MathArgs& m) { return number(numB(m) > numA(m) ? numB(m) : numA(m)); },
         PutBack::None},
        {u"MAX",
         [](const MathArgs& m) { return number(numB(m) < numA(m) ? numB(m) : numA(m)); },
         PutBack::None},
        {u"POS",
         [](const MathArgs& m) {
             const double n = numB(m);
             if (n < 0)
                 fail(RunError::InvalidArgument);
             if (double(trim(m.A).size()) < n)
                 return QStringLiteral("0");
             // Rounding can turn a small positive B such as 0.4 into 0, which gives an empty text,
             // as B = 0 does.
             const qint32 k = whole(n);
             if (k == 0)
                 return QString();
             // B counts from the right, with 1 as the last character: for "1010" and B = 2 the
             // position is 4 - 2 + 1 = 3, which gives "1".
             return mid(m.A, int(m.A.size()) - k + 1, 1);
         },
         PutBack::None},
        {u"SIN", [](const MathArgs& m) { return number(std::sin(degrees(numA(m)))); }, PutBack::P2},
        {u"COS", [](const MathArgs& m) { return number(std::cos(degrees(numA(m)))); }, PutBack::P1},
        {u"TAN", [](const MathArgs& m) { return number(std::tan(degrees(numA(m)))); }, PutBack::P1},
        {u"ATN",
         [](const MathArgs& m) { return number(std::atan(numA(m)) * 180.0 / kMathPi); },
         PutBack::P1},
        {u"BIT",
         [](const MathArgs& m) {
             const qint32 w = wholeOf(m.A);
             // The same test as in bits8, for a single bit: A = 5 with B = 2 gives 5|4 = 5, so 1;
             // B = 1 gives 5|2 = 7, so 0. B = 31 fails, because 2 to the 31st doesn't fit a signed
             // 32-bit value.
             const qint32 k = whole(std::pow(2.0, numB(m)));
             return number(double(w | k) == numA(m) ? 1 : 0);
         },
         PutBack::None},
        {u"LN",
         [](const MathArgs& m) {
             if (numA(m) <= 0)
                 fail(RunError::InvalidArgument);
             return number(std::log(numA(m)));
         },
         PutBack::P1},
        {u"SINR", [](const MathArgs& m) { return number(std::sin(numA(m))); }, PutBack::P1},
        {u"COSR", [](const MathArgs& m) { return number(std::cos(numA(m))); }, PutBack::P1},
        {u"TANR", [](const MathArgs& m) { return number(std::tan(numA(m))); }, PutBack::P1},
        {u"ATNR", [](const MathArgs& m) { return number(std::atan(numA(m))); }, PutBack::P1},
        {u"CHR",
         [](const MathArgs& m) {
             const qint32 code = wholeOf(m.A);
             if (code < 0 || code > 255)
                 fail(RunError::InvalidArgument);
             return QString(charFromCode(code));
         },
         PutBack::P1},
        {u"ASC",
         [](const MathArgs& m) {
             // The first character is read below, so an empty text has to fail here.
             if (m.A.isEmpty())
                 fail(RunError::InvalidArgument);
             return number(charCode(m.A.at(0)));
         },
         PutBack::P1},
        {u"ADC", bits8, PutBack::P1},
        {u"DEC2BIN", bits8, PutBack::P1},
        {u"DEC2HEX",
         [](const MathArgs& m) {
             const QString digits = hexText(wholeOf(m.A));
             // An unset B and an empty B both mean no padding. Past this test B is known to be
             // set, so it can be dereferenced.
             if (textB(m).isEmpty())
                 return digits;
             const qint32 k = wholeOf(*m.B);
             if (k < 0)
                 fail(RunError::InvalidArgument);
             // B is the exact width, not a minimum: 16 has the digits "10", so width 4 gives
             // "0010" and width 1 gives just "0".
             return right(QStringLiteral("0000000000") + digits, k);
         },
         PutBack::None},
        {u"HEX2DEC",
         [](const MathArgs& m) {
             const auto v = leadingHex32(trim(m.A));
             if (!v)
                 fail(RunError::Overflow);
             return number(*v);
         },
         PutBack::P1},
        {u"DAC", baseTwo, PutBack::P1},
        {u"BIN2DEC", baseTwo, PutBack::P1},
        {u"AND", [](const MathArgs& m) { return number(wholeOf(m.A) & wholeOf(textB(m))); }, PutBack::None},
        {u"OR", [](const MathArgs& m) { return number(wholeOf(m.A) | wholeOf(textB(m))); }, PutBack::None},
        {u"XOR", [](const MathArgs& m) { return number(wholeOf(m.A) ^ wholeOf(textB(m))); }, PutBack::None},
        {u"MOD",
         [](const MathArgs& m) {
             const qint32 a = wholeOf(m.A), b = wholeOf(textB(m));
             if (b == 0)
                 fail(RunError::DivisionByZero);
             // The case -1 is answered directly because the lowest 32-bit value % -1 overflows,
             // which is undefined in C++. By the sign rule, -7 MOD 3 is -1.
             return number(b == -1 ? 0 : a % b);  // C++ % keeps the sign of the dividend
         },
         PutBack::None},
        {u"NOT", [](const MathArgs& m) { return number(~wholeOf(m.A)); }, PutBack::P1},
        {u"INV", [](const MathArgs& m) { return number(wholeOf(m.A) ^ 1); }, PutBack::P1},
    }};
    return table;
}

// The comparison block: the operands choose the group, the operator text as written is looked
// up in it. nullopt when the group has no such operator.
std::optional<bool> compare(const QString& op, const MathArgs& m)
{
    auto sign = [](double a, double b) { return a < b ? -1 : (a > b ? 1 : 0); };
    // The order 0 is only a probe: what counts is whether the operator is known, not the answer.
    // Knowing this early lets an unknown operator return before a date operand is read and
    // possibly fails.
    const bool isOrdering = orderingHolds(op, 0).has_value();
    // Only ":" selects the date group here, whereas "+" and "-" also accept a date without a time.
    // Such a date goes on to the tests below.
    if (m.A.contains(u':')) {
        if (!isOrdering)
            return std::nullopt;
        const double a = dateA(m);
        return orderingHolds(op, sign(a, dateB(m)));
    }
    // Both operands must be numeric, so "10" > "9" holds by value, while "10" > "9a" is compared
    // as text and doesn't. Two numeric operands never reach "~" or "@", which then count as no
    // match.
    if (numericA(m) && numericB(m)) {
        if (!isOrdering)
            return std::nullopt;
        return orderingHolds(op, sign(numA(m), numB(m)));
    }
    return compareTexts(op, m.A, textB(m));
}

}  // namespace

std::optional<bool> orderingHolds(QStringView op, int order)
{
    if (op == u"==")
        return order == 0;
    if (op == u">=")
        return order >= 0;
    if (op == u"<=")
        return order <= 0;
    if (op == u">")
        return order > 0;
    if (op == u"<")
        return order < 0;
    if (op == u"!" || op == u"<>")
        return order != 0;
    return std::nullopt;
}

std::optional<bool> compareTexts(QStringView op, const QString& a, const QString& b)
{
    const QString ta = trim(a), tb = trim(b);
    if (op == u"~")
        return equalsCI(ta, tb);
    // Both texts are already trimmed here, so an A of blanks alone counts as empty and contains
    // nothing.
    if (op == u"@")
        return !ta.isEmpty() && ta.contains(tb, Qt::CaseSensitive);
    return orderingHolds(op, compareCodes(ta, tb));
}

QStringList mathOperators()
{
    QStringList names;
    for (const Entry& e : catalogue())
        names << QString::fromUtf16(e.name);
    return names;
}

bool isMidOperator(const QString& op) { return ucase(op) == u"MID"; }

MathOutcome mathOperate(const QString& op, const MathArgs& args)
{
    MathOutcome out;
    // Only the table lookup ignores case. Since the table comes first, "=" is always the
    // assignment, and equality has to be written "==".
    const QString upper = ucase(op);
    for (const Entry& e : catalogue()) {
        if (upper == QStringView(e.name)) {
            out.matched = true;
            // If the operator throws, the outcome is lost with the exception, so a failed operator
            // is never taken for an unmatched one.
            out.value = e.run(args);
            out.putBack = e.putBack;
            return out;
        }
    }
    if (const auto r = compare(op, args)) {
        out.matched = true;
        out.value = *r ? QStringLiteral("1") : QStringLiteral("0");
    }
    return out;
}

// With b = "7", P1 turns "%m100,5" into "%m100,7,5", and P2 turns "=%m100" into "=%m100,7". P1
// needs the comma after the marker to find it, while P2 needs the "=" before it.
QString applyPutBack(const QString& line, PutBack how, const QString& b)
{
    switch (how) {
    case PutBack::P1:
        return replaced(line, u"%m100,", QString(QStringLiteral("%m100,") + b + u','));
    case PutBack::P2:
        return replaced(line, u"=%m100", QString(QStringLiteral("=%m100,") + b));
    case PutBack::None:
        break;
    }
    return line;
}

}  // namespace tw
