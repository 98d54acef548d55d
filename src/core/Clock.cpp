#include "core/Clock.h"

#include "core/NestedWaits.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <thread>

namespace tw {

namespace {

// The steps a wait without events sleeps in, between its looks at whether the program is asked
// to stop.
constexpr qint64 kStepNs = 10'000'000;

bool stopAsked(const Clock& clock) { return clock.stopAsked && clock.stopAsked(); }

// Waits `ms` milliseconds on the clock's date and time, one `step` of about 10 ms at a time.
void pauseFor(const Clock& clock, int ms, const std::function<bool()>& cutShort, void (*step)())
{
    if (ms <= 0)
        return;
    const QDateTime start = clock.now();
    while (start.msecsTo(clock.now()) <= ms) {
        if (cutShort && cutShort())
            return;
        step();
    }
}

}  // namespace

void pauseWithoutEvents(const Clock& clock, int ms, const std::function<bool()>& cutShort)
{
    pauseFor(clock, ms, [&] { return stopAsked(clock) || (cutShort && cutShort()); }, [] { QThread::msleep(10); });
}

void sleepWithoutEvents(const Clock& clock, qint64 ms)
{
    if (ms <= 0)
        return;
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    while (!stopAsked(clock)) {
        const qint64 left = deadline.remainingTimeNSecs();
        if (left <= 0)
            return;
        std::this_thread::sleep_for(std::chrono::nanoseconds(std::min(left, kStepNs)));
    }
}

void pauseWithEvents(const Clock& clock, NestedWaits& waits, int ms, const std::function<bool()>& cutShort)
{
    if (ms <= 0)
        return;
    const NestedWaits::Wait wait(waits);
    pauseFor(clock, ms, cutShort, [] {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    });
}

}  // namespace tw
