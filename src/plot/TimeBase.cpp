#include "plot/TimeBase.h"

#include "core/TextNum.h"

#include <cmath>
#include <limits>

namespace tw {

double TimeBase::elapsedAt(double clockSeconds) const
{
    return std::floor((clockSeconds + dayOffset - plotStartTimer) * 100.0 + 1e-6) / 100.0;
}

void TimeBase::startAt(double clockSeconds)
{
    float start = float(clockSeconds);
    if (double(start) > clockSeconds)
        start = std::nextafter(start, -std::numeric_limits<float>::infinity());
    plotStartTimer = start;
}

void TimeBase::endHistory(const Clock::Reading& now)
{
    if (!historyMode)
        return;
    historyMode = false;
    // Live line times count from a reading in seconds since midnight: the history start's time
    // of day, taken back by the whole days from its date to today (a start yesterday at
    // 23:59:30 reads -30). The days go there rather than into the day offset, which counts
    // only the midnights still to come and would overflow for a start long ago.
    const qint64 days = realTimeBase.date().daysTo(now.date);
    plotStartTimer = realTimeBase.time().msecsSinceStartOfDay() / 1000.0 - double(days) * 86400.0;
    dayOffset = 0;
    afternoonSeen = now.msecs > 43200 * 1000;
}

QString TimeBase::stampText(const Clock::Reading& now)
{
    const qint64 second = now.date.toJulianDay() * 86400 + now.msecs / 1000;
    if (second != m_stampSecond) {
        m_stampSecond = second;
        const QTime time = QTime::fromMSecsSinceStartOfDay(now.msecs);
        m_stampText = shortDate(now.date) + u' ' + longTime(time);
    }
    return m_stampText;
}

void TimeBase::stampLine(const Clock::Reading& now)
{
    lineStamp = stampText(now);
    lineClock = now;
}

QString TimeBase::chanTimeText(const Clock& clock)
{
    if (historyMode)
        return formatDateTime(clockAt(lineTime), u"mm/dd/yy hh:mm:ss") + hundredths(lineTime);
    return stampText(clock.reading());
}

QDateTime TimeBase::clockAt(double plotSeconds) const
{
    const double serial =
        dateSerial(realTimeBase.isValid() ? realTimeBase : QDateTime(QDate(1899, 12, 30), QTime(0, 0)));
    return serialToDateTime(serial + plotSeconds / 86400.0);
}

QString TimeBase::pointStamp() const { return lineStamp + format(lineTime - vbInt(lineTime), u".00"); }

const QString& TimeBase::analogStamp()
{
    if (m_analogStampStart != plotStartTimer || m_analogStampBase != lineStamp) {
        m_analogStampBase = lineStamp;
        m_analogStampStart = plotStartTimer;
        m_analogStamp = lineStamp + format(plotStartTimer - vbInt(plotStartTimer), u".00");
    }
    return m_analogStamp;
}

}  // namespace tw
