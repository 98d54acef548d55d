#pragma once
// The program's reading of the clock: the time of day, the date, and the seconds since
// midnight. Tests replace the source to drive midnight and day-offset rules.

#include <QDateTime>
#include <functional>
#include <limits>

namespace tw {

class NestedWaits;

class Clock {
public:
    QDateTime now() const { return m_source ? m_source() : QDateTime::currentDateTime(); }
    QTime time() const { return QTime::fromMSecsSinceStartOfDay(reading().msecs); }
    QDate date() const { return now().date(); }
    // Seconds since midnight with millisecond resolution.
    double timer() const { return time().msecsSinceStartOfDay() / 1000.0; }

    void setSource(std::function<QDateTime()> source) { m_source = std::move(source); }

    // Set by the program: whether a stop signal has come that it has not taken yet. The pauses
    // below end as soon as it answers true, so that none of them holds the close back.
    std::function<bool()> stopAsked;

    // The local date and the milliseconds since midnight, for callers that read the clock for
    // every data line: the local offset from UTC is looked up at most once a second (it only
    // changes on a whole second), as a full local-time reading costs a time-zone lookup.
    struct Reading {
        QDate date;
        int msecs = 0;
    };
    Reading reading() const
    {
        if (m_source) {
            const QDateTime t = m_source();
            return {t.date(), t.time().msecsSinceStartOfDay()};
        }
        const qint64 utc = QDateTime::currentMSecsSinceEpoch();
        const qint64 second = utc >= 0 ? utc / 1000 : (utc - 999) / 1000;
        if (second != m_offsetSecond) {
            m_offsetSecond = second;
            m_offsetMs = qint64(QDateTime::fromMSecsSinceEpoch(second * 1000).offsetFromUtc()) * 1000;
        }
        const qint64 local = utc + m_offsetMs;
        const qint64 day = local >= 0 ? local / 86400000 : (local - 86399999) / 86400000;
        return {QDate::fromJulianDay(2440588 + day), int(local - day * 86400000)};
    }

private:
    std::function<QDateTime()> m_source;
    mutable qint64 m_offsetSecond = std::numeric_limits<qint64>::min();
    mutable qint64 m_offsetMs = 0;
};

// Waits `ms` milliseconds without handling window events, measured on a monotonic timer, so
// that no change of the time of day (midnight, the clock set back, a test's clock held still)
// stretches or cuts it. `cutShort`, where given, ends the wait early once it answers true, as
// the clock's `stopAsked` does.
void pauseWithoutEvents(const Clock& clock, int ms, const std::function<bool()>& cutShort = {});
// Waits `ms` milliseconds without handling window events, measured on a monotonic timer (a
// change of the clock's time cannot stretch it); the clock's `stopAsked` ends it early.
void sleepWithoutEvents(const Clock& clock, qint64 ms);
// Waits `ms` milliseconds measured as pauseWithoutEvents measures them, handling the program's
// events meanwhile (a click, a timer, the link's data); `cutShort`, where given, ends the wait
// early once it answers true (it is asked again after every few milliseconds of events), and so
// does the clock's `stopAsked`. It is a wait of the bound on nested waits: a line beyond it is
// refused.
void pauseWithEvents(const Clock& clock, NestedWaits& waits, int ms, const std::function<bool()>& cutShort = {});

}  // namespace tw
