// Dates and times: the date value of a text and its inverse, day serials, date/time patterns
// ("mm/dd/yy hh:mm:ss"), the long-time form of the logs and the hundredths of a time stamp.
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

// Seconds of the day of a time text, or -1.
int parseTimePart(QStringView s)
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

QString shortDate(const QDate& d) { return QLocale().toString(d, QLocale::ShortFormat); }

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
