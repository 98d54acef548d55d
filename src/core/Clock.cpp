#include "core/Clock.h"

#include <QThread>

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

}  // namespace tw
