#include "core/Clock.h"

#include "core/NestedWaits.h"

#include <QDeadlineTimer>
#include <QEventLoop>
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

// Waits `ms` milliseconds, in steps of at most about 10 ms, measured on a monotonic timer: the
// time of day may be set back or forward meanwhile (or stand still, as a test's clock does)
// without stretching or cutting the wait. `step` is given the time left, in milliseconds.
template <typename Step>
void pauseFor(qint64 ms, const std::function<bool()>& cutShort, Step step)
{
    if (ms <= 0)
        return;
    const QDeadlineTimer deadline(ms, Qt::PreciseTimer);
    for (;;) {
        const qint64 left = deadline.remainingTimeNSecs();
        if (left <= 0 || (cutShort && cutShort()))
            return;
        step(std::min(left, kStepNs));
    }
}

void sleepStep(qint64 ns) { std::this_thread::sleep_for(std::chrono::nanoseconds(ns)); }

}  // namespace

void pauseWithoutEvents(const Clock& clock, int ms, const std::function<bool()>& cutShort)
{
    pauseFor(ms, [&] { return stopAsked(clock) || (cutShort && cutShort()); }, sleepStep);
}

void sleepWithoutEvents(const Clock& clock, qint64 ms)
{
    pauseFor(ms, [&] { return stopAsked(clock); }, sleepStep);
}

void pauseWithEvents(const Clock& clock, NestedWaits& waits, int ms, const std::function<bool()>& cutShort)
{
    if (ms <= 0)
        return;
    const NestedWaits::Wait wait(waits);
    pauseFor(ms, [&] { return stopAsked(clock) || (cutShort && cutShort()); }, [](qint64 ns) {
        QEventLoop loop;
        QTimer::singleShot(int((ns + 999'999) / 1'000'000), &loop, &QEventLoop::quit);
        loop.exec();
    });
}

}  // namespace tw
