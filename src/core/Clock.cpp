#include "core/Clock.h"

#include "core/NestedWaits.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace tw {

namespace {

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
    pauseFor(clock, ms, cutShort, [] { QThread::msleep(10); });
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
