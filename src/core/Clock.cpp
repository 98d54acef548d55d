#include "core/Clock.h"

#include <QEventLoop>
#include <QThread>
#include <QTimer>

namespace tw {

void pauseWithoutEvents(const Clock& clock, int ms, const std::function<bool()>& cutShort)
{
    if (ms <= 0)
        return;
    const QDateTime start = clock.now();
    while (start.msecsTo(clock.now()) <= ms) {
        if (cutShort && cutShort())
            return;
        QThread::msleep(10);
    }
}

void pauseWithEvents(const Clock& clock, int ms, const std::function<bool()>& cutShort)
{
    if (ms <= 0)
        return;
    const QDateTime start = clock.now();
    while (start.msecsTo(clock.now()) <= ms) {
        if (cutShort && cutShort())
            return;
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

}  // namespace tw
