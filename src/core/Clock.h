#pragma once
// The program's reading of the clock: the time of day, the date, and the seconds since
// midnight. Tests replace the source to drive midnight and day-offset rules.

#include <QDateTime>
#include <functional>

namespace tw {

class Clock {
public:
    QDateTime now() const { return m_source ? m_source() : QDateTime::currentDateTime(); }
    QTime time() const { return now().time(); }
    QDate date() const { return now().date(); }
    // Seconds since midnight with millisecond resolution.
    double timer() const { return time().msecsSinceStartOfDay() / 1000.0; }

    void setSource(std::function<QDateTime()> source) { m_source = std::move(source); }

private:
    std::function<QDateTime()> m_source;
};

}  // namespace tw
