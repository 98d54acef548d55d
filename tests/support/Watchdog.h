#pragma once
// A guard for a step that could hang or eat the memory (a reader that waits on a pipe, or reads a
// device without end): while the object lives, a thread of its own ends the test program with a
// failure once the step has taken `seconds`, or once the heap has grown by more than `heapBytes`
// since the start, so that such a fault fails the test instead of holding the machine.

#include "HeapInUse.h"

#include <QByteArray>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace tw::test {

class Watchdog {
public:
    explicit Watchdog(QByteArray step, int seconds = 60, qint64 heapBytes = 1ll << 30)
        : m_step(std::move(step))
    {
        const qint64 heapAtStart = heapInUse();
        m_thread = std::thread([this, seconds, heapBytes, heapAtStart] {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
            std::unique_lock lock(m_mutex);
            while (!m_done) {
                if (std::chrono::steady_clock::now() >= end)
                    trip("still running");
                if (heapAtStart >= 0 && heapInUse() - heapAtStart > heapBytes)
                    trip("its memory grows without end");
                m_wake.wait_for(lock, std::chrono::milliseconds(20));
            }
        });
    }
    ~Watchdog()
    {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    [[noreturn]] void trip(const char* why)
    {
        std::fprintf(stderr, "FAIL: %s: %s\n", m_step.constData(), why);
        std::fflush(stderr);
        std::_Exit(1);
    }

    QByteArray m_step;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

}  // namespace tw::test
