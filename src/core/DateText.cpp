// Dates and times: the date value of a text and its inverse, day serials, date/time patterns
// ("mm/dd/yy hh:mm:ss"), the locale's short date form (shown in the stamps and read back), the
// long-time form of the logs and the hundredths of a time stamp.
#include "core/TextNum.h"
#include "core/RunError.h"
#include "core/TextNumInternal.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <cmath>

namespace tw {

using textnum::isDigit;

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

// Milliseconds of the day of a time text, or -1. The seconds may carry a fraction: the
// hundredths the stamps and the data log write after them ("10:00:12.50").
qint64 parseTimePart(QStringView s)
{
    int ampm = 0;  // 1 AM, 2 PM
    QStringView t = s;
    if (endsWithCI(t, u"AM") || endsWithCI(t, u"PM")) {
        ampm = endsWithCI(t, u"AM") ? 1 : 2;
        t = t.chopped(2);
        while (!t.isEmpty() && t.back() == u' ')
            t.chop(1);
    }
    const QList<QStringView> parts = t.split(u':');
    if (parts.size() < 2 || parts.size() > 3)
        return -1;
    QStringView secs = parts.size() == 3 ? parts[2] : QStringView(u"0");
    int ms = 0;
    if (const qsizetype dot = secs.indexOf(u'.'); dot >= 0 && parts.size() == 3) {
        const QStringView fraction = secs.mid(dot + 1);
        const int f = digitsValue(fraction, 3);
        if (f < 0)
            return -1;
        ms = f * (fraction.size() == 1 ? 100 : fraction.size() == 2 ? 10 : 1);
        secs = secs.left(dot);
    }
    const int h = digitsValue(parts[0], 2);
    const int mi = digitsValue(parts[1], 2);
    const int se = digitsValue(secs, 2);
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
    return (hour * 3600 + mi * 60 + se) * qint64(1000) + ms;
}

// The days of a date value plus the time of day (after 12/30/1899 as before it).
double plusTime(double days, qint64 ms) { return days + (days < 0 ? -ms : ms) / 86400000.0; }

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

namespace {

// A text in the fixed forms: "m/d/y", "m/d" or "yyyy/m/d" ("-" also separates), a time, or a
// date, blanks and a time. `t` is trimmed and not empty.
std::optional<double> fixedDateValue(const QString& t, int defaultYear)
{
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
        const qint64 ms = parseTimePart(timePart);
        if (ms < 0)
            return std::nullopt;
        days = plusTime(days, ms);
    }
    return days;
}

// ---- The locale's short date form ---------------------------------------------------------
// The stamps show the day in it, so every reader takes it back: its order of day, month and
// year, its separators, a two- or four-digit year, a month name where the form has one. The
// program's own "mm/dd/yy" is read month first before the form is tried, and a text the form
// does not take (or takes as no valid day) is read in the fixed forms. So that the two never
// meet, a form that would write a stamp of the shape "dd/dd/yy" in another order writes its
// year in four digits ("05/12/2026" where the form is "dd/MM/yy").

struct FormPiece {
    enum Kind { Day, Weekday, Month, MonthName, Year, Text };
    Kind kind = Text;
    int letters = 0;  // length of the pattern letter run
    QString text;     // Text: as the pattern writes it
    QString core;     // Text: without blanks and direction marks, as a reader matches it
};

struct ShortForm {
    QString pattern;
    QList<FormPiece> full;
    QList<FormPiece> yearless;  // the year and its separator left out: "05/12" for "05/12/26"
    QString stampPattern;       // the stamps' pattern where it is not the form's own (a full year)
};

// Blanks and the invisible direction marks some locales put around their separators.
bool isMark(QChar c)
{
    return c == u' ' || c == QChar::Nbsp || c.category() == QChar::Other_Format;
}

// A decimal digit of any script (a locale may show its own digits), or -1.
int digitOf(QChar c) { return c.category() == QChar::Number_DecimalDigit ? c.digitValue() : -1; }

QList<FormPiece> piecesOf(const QString& p)
{
    QList<FormPiece> out;
    auto text = [&out](QChar c) {
        if (out.isEmpty() || out.back().kind != FormPiece::Text)
            out.append(FormPiece{});
        out.back().text += c;
        if (!isMark(c))
            out.back().core += c;
    };
    for (qsizetype i = 0; i < p.size();) {
        const QChar c = p[i];
        if (c == u'\'') {
            // Quoted text; '' is a quote.
            qsizetype j = i + 1;
            if (j < p.size() && p[j] == u'\'') {
                text(c);
                i = j + 1;
                continue;
            }
            while (j < p.size()) {
                if (p[j] == u'\'') {
                    if (j + 1 < p.size() && p[j + 1] == u'\'') {
                        text(p[j]);
                        j += 2;
                        continue;
                    }
                    break;
                }
                text(p[j++]);
            }
            i = j + 1;
            continue;
        }
        if (c != u'd' && c != u'M' && c != u'y') {
            text(c);
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < p.size() && p[j] == c)
            ++j;
        const int n = int(j - i);
        FormPiece f;
        f.letters = n;
        f.kind = c == u'y' ? FormPiece::Year
                 : c == u'd' ? (n >= 3 ? FormPiece::Weekday : FormPiece::Day)
                             : (n >= 3 ? FormPiece::MonthName : FormPiece::Month);
        out.append(f);
        i = j;
    }
    return out;
}

// The pieces without the year and the separator between it and the fields.
QList<FormPiece> yearlessOf(const QList<FormPiece>& full)
{
    QList<qsizetype> fields;
    for (qsizetype i = 0; i < full.size(); ++i)
        if (full[i].kind != FormPiece::Text)
            fields.append(i);
    const qsizetype at = std::find_if(full.begin(), full.end(), [](const FormPiece& f) {
                             return f.kind == FormPiece::Year;
                         }) - full.begin();
    if (fields.size() != 3 || at == full.size())
        return {};
    QList<FormPiece> out = full;
    if (at == fields.back())
        out.remove(fields[1] + 1, at - fields[1]);  // from the separator before it
    else if (at == fields.front())
        out.remove(at, fields[1] - at);  // to the separator after it
    else
        return {};
    return out;
}

// The program's own date, as "(DATE)" and the data log write it: "mm/dd/yy", two digits each.
bool isLogDate(QStringView s)
{
    if (s.size() < 8 || (s.size() > 8 && s[8] != u' ') || s[2] != u'/' || s[5] != u'/')
        return false;
    for (int i : {0, 1, 3, 4, 6, 7})
        if (!isDigit(s[i]))
            return false;
    return true;
}

// The form's numbers with two digits each and its words as a letter: "17/12/26" for "d/M/yy".
QString paddedShape(const QList<FormPiece>& pieces, const QDate& d)
{
    QString out;
    for (const FormPiece& p : pieces) {
        switch (p.kind) {
        case FormPiece::Day:
            out += QString::number(d.day()).rightJustified(2, u'0');
            break;
        case FormPiece::Month:
            out += QString::number(d.month()).rightJustified(2, u'0');
            break;
        case FormPiece::Year:
            out += p.letters >= 3 ? QString::number(d.year()).rightJustified(4, u'0')
                                  : QString::number(d.year() % 100).rightJustified(2, u'0');
            break;
        case FormPiece::MonthName:
        case FormPiece::Weekday:
            out += u'x';
            break;
        case FormPiece::Text:
            out += p.text;
            break;
        }
    }
    return out;
}

// The pattern with every year of one or two letters written with four ("dd/MM/yyyy").
QString fullYearPattern(const QString& p)
{
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < p.size();) {
        if (p[i] == u'\'') {
            quoted = !quoted;
            out += p[i++];
            continue;
        }
        qsizetype j = i;
        while (!quoted && j < p.size() && p[j] == u'y')
            ++j;
        if (j == i) {
            out += p[i++];
            continue;
        }
        out += j - i < 3 ? QStringLiteral("yyyy") : p.mid(i, j - i);
        i = j;
    }
    return out;
}

ShortForm formOf(const QString& pattern)
{
    ShortForm form{pattern, piecesOf(pattern), {}, {}};
    form.yearless = yearlessOf(form.full);
    // A form that, with two-digit day and month, has the shape of the program's own "mm/dd/yy"
    // in another order ("dd/MM/yy", "d/M/yy", "yy/MM/dd") would write stamps that read as
    // another day, or as none, month first: its stamps take the year in four digits.
    const QDate probe(2026, 12, 17);
    const QString shape = paddedShape(form.full, probe);
    if (isLogDate(shape) && fixedDateValue(shape, probe.year()) != double(QDate(1899, 12, 30).daysTo(probe)))
        form.stampPattern = fullYearPattern(pattern);
    return form;
}

// The locale's form, taken apart again only when the locale's pattern changes.
const ShortForm& shortForm()
{
    thread_local ShortForm form;
    const QString p = shortDatePattern();
    if (form.full.isEmpty() || form.pattern != p)
        form = formOf(p);
    return form;
}

// The month named by a word, in the locale's names or the English ones; 0 when none.
int monthNamed(QStringView word)
{
    const QLocale here;
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const QLocale* l : {&here, &english}) {
        for (int m = 1; m <= 12; ++m) {
            for (QLocale::FormatType f : {QLocale::LongFormat, QLocale::ShortFormat}) {
                for (const QString& name : {l->monthName(m, f), l->standaloneMonthName(m, f)}) {
                    QStringView n(name);
                    if (n.endsWith(u'.'))
                        n.chop(1);
                    if (!n.isEmpty() && equalsCI(word, n))
                        return m;
                }
            }
        }
    }
    return 0;
}

struct DateReading {
    QDate date;
    qsizetype end = 0;  // where the date ends in the text
};

// The date the pieces take at the start of `s`; blanks or nothing must follow it.
std::optional<DateReading> readForm(const QList<FormPiece>& pieces, QStringView s, int defaultYear)
{
    if (pieces.isEmpty())
        return std::nullopt;
    int d = 0, m = 0, y = defaultYear;
    bool fieldBefore = false;
    qsizetype i = 0;
    const qsizetype n = s.size();
    auto skipMarks = [&](qsizetype j) {
        while (j < n && isMark(s[j]))
            ++j;
        return j;
    };
    for (qsizetype k = 0; k < pieces.size(); ++k) {
        const FormPiece& p = pieces[k];
        if (p.kind == FormPiece::Text) {
            const qsizetype j = skipMarks(i);
            if (p.core.isEmpty()) {
                i = j;
                continue;
            }
            if (startsWithCI(s.mid(j), p.core)) {
                i = j + p.core.size();
                continue;
            }
            if (k + 1 == pieces.size())
                break;  // a closing mark ("17. 12. 2026.") may be left out
            return std::nullopt;
        }
        i = skipMarks(i);
        qsizetype j = i;
        if (p.kind == FormPiece::MonthName || p.kind == FormPiece::Weekday) {
            while (j < n && s[j].isLetter())
                ++j;
            if (j > i) {
                if (p.kind == FormPiece::MonthName && (m = monthNamed(s.mid(i, j - i))) == 0)
                    return std::nullopt;
                if (j < n && s[j] == u'.')
                    ++j;  // an abbreviation's full stop
                i = j;
                fieldBefore = true;
                continue;
            }
            if (p.kind == FormPiece::Weekday)
                return std::nullopt;
            // A month name may be written as its number.
        }
        int v = 0;
        while (j < n && digitOf(s[j]) >= 0 && j - i < 5)
            v = v * 10 + digitOf(s[j++]);
        const qsizetype len = j - i;
        if (p.kind == FormPiece::Year) {
            // A year that comes first has the form's digits, so that a fixed "mm/dd/yy" is
            // never taken for one; a year at the end has two or four.
            const bool ok = fieldBefore || p.letters < 3 ? (len == 2 || len == 4 || (fieldBefore && len == 1))
                                                         : len == 4;
            if (!ok)
                return std::nullopt;
            y = len <= 2 ? v + (v < 30 ? 2000 : 1900) : v;
            if (y < 100)
                return std::nullopt;
        } else {
            if (len < 1 || len > 2)
                return std::nullopt;
            (p.kind == FormPiece::Day ? d : m) = v;
        }
        i = j;
        fieldBefore = true;
    }
    if (i < n && s[i] != u' ')
        return std::nullopt;
    const QDate date(y, m, d);
    if (m < 1 || d < 1 || !date.isValid())
        return std::nullopt;
    return DateReading{date, i};
}

// The date in the short form that `t` (trimmed) opens with.
std::optional<DateReading> readShortDate(const ShortForm& form, QStringView t, int defaultYear)
{
    if (auto r = readForm(form.full, t, defaultYear))
        return r;
    // Without a year; a number ("10.5" where the form is "dd.MM.yy") stays a number.
    auto r = readForm(form.yearless, t, defaultYear);
    if (r && !isNumeric(t.left(r->end)))
        return r;
    return std::nullopt;
}

// The date value of a day and the time text after it (none, or a time of day).
std::optional<double> withTime(const QDate& date, QStringView timeText)
{
    const double days = double(QDate(1899, 12, 30).daysTo(date));
    if (timeText.isEmpty())
        return days;
    const qint64 ms = parseTimePart(timeText);
    if (ms < 0)
        return std::nullopt;
    return plusTime(days, ms);
}

std::optional<double> dateValueIn(const ShortForm& form, QStringView s, int defaultYear)
{
    const QString t = trim(s);
    if (t.isEmpty())
        return std::nullopt;
    // The program's own date, "mm/dd/yy" two digits each ("(DATE)", "(PRDT)", a data log's
    // records, "!MATH"), is month first in every locale: no stamp is written in that shape with
    // another order (see formOf). Only a text of that shape that is no such day is read in the
    // locale's form ("18/12/26" as an older stamp showed it).
    if (isLogDate(t)) {
        if (const auto v = fixedDateValue(t, defaultYear))
            return v;
    }
    if (const auto r = readShortDate(form, t, defaultYear))
        return withTime(r->date, QStringView(t).mid(r->end).trimmed());
    return fixedDateValue(t, defaultYear);
}

// The stamp's date in the form: the locale's own writing, with the year in four digits where
// the form needs them.
QString stampDateIn(const ShortForm& form, const QDate& d)
{
    const QLocale here;
    return form.stampPattern.isEmpty() ? here.toString(d, form.pattern) : here.toString(d, form.stampPattern);
}

}  // namespace

namespace textnum {

std::optional<double> dateValueInForm(QStringView s, const QString& pattern, int defaultYear)
{
    return dateValueIn(formOf(pattern), s, defaultYear);
}

QString stampDateInForm(const QDate& d, const QString& pattern) { return stampDateIn(formOf(pattern), d); }

}  // namespace textnum

std::optional<double> dateValue(QStringView s, int defaultYear) { return dateValueIn(shortForm(), s, defaultYear); }

std::optional<double> loggedDateValue(QStringView s, int defaultYear)
{
    const QString t = trim(s);
    if (isLogDate(t))
        return fixedDateValue(t, defaultYear);
    return dateValue(t, defaultYear);
}

bool opensWithShortDate(QStringView s)
{
    const QString t = trim(s);
    return readShortDate(shortForm(), t, QDate::currentDate().year()).has_value();
}

QString shortDatePattern()
{
    // C's own form ("d MMM yyyy") is no country's: with no locale set the system's short date
    // is "12/17/26".
    const QString p = QLocale().dateFormat(QLocale::ShortFormat);
    return p == QLocale::c().dateFormat(QLocale::ShortFormat) ? QStringLiteral("MM/dd/yy") : p;
}

QString dateText(const QDate& d) { return formatDateTime(QDateTime(d, QTime(0, 0)), u"mm/dd/yy"); }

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
        while (j < n && ucase(p[j]) == c)
            ++j;
        return int(j - i);
    };
    bool lastWasHour = false;
    for (qsizetype i = 0; i < n;) {
        const QChar c = ucase(p[i]);
        // "dd", "hh", "nn", "ss": two digits; one letter: no leading zero.
        auto number = [&](int value, int k) {
            return k >= 2 ? QString::number(value).rightJustified(2, u'0') : QString::number(value);
        };
        const QTime tm = t.time();
        if (c == u'Y') {
            const int k = run(i, u'Y');
            out += k >= 3 ? QString::number(t.date().year()) : number(t.date().year() % 100, 2);
            i += k;
            lastWasHour = false;
        } else if (c == u'D' || c == u'H' || c == u'N' || c == u'S') {
            const int k = run(i, c);
            const int value = c == u'D' ? t.date().day() : c == u'H' ? tm.hour() : c == u'N' ? tm.minute() : tm.second();
            out += number(value, k);
            i += k;
            lastWasHour = c == u'H';
        } else if (c == u'M') {
            const int k = run(i, u'M');
            // "m" right after an hour, or right before seconds, means minutes.
            qsizetype j = i + k;
            while (j < n && !p[j].isLetter())
                ++j;
            const bool beforeSeconds = j < n && ucase(p[j]) == u'S';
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
        } else if (equalsCI(QStringView(p).mid(i, 5), u"AM/PM")) {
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

QString shortDate(const QDate& d)
{
    const QLocale here;
    if (here.dateFormat(QLocale::ShortFormat) == QLocale::c().dateFormat(QLocale::ShortFormat))
        return formatDateTime(QDateTime(d, QTime(0, 0)), u"mm/dd/yy");
    const ShortForm& form = shortForm();
    return form.stampPattern.isEmpty() ? here.toString(d, QLocale::ShortFormat) : stampDateIn(form, d);
}

QString longTime(const QTime& t)
{
    // Digit by digit: every error-log line carries one, and a failing line may write several.
    if (!t.isValid())
        return {};
    const int parts[3] = {t.hour(), t.minute(), t.second()};
    QChar out[8] = {u'0', u'0', u':', u'0', u'0', u':', u'0', u'0'};
    for (int i = 0; i < 3; ++i) {
        out[3 * i] = QChar(u'0' + parts[i] / 10);
        out[3 * i + 1] = QChar(u'0' + parts[i] % 10);
    }
    return QString(out, 8);
}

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
