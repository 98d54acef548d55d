#pragma once
// A real write failure without a full disk, also for root: the process's file size limit
// lowered while the object lives, then put back (the soft limit may go back up to the hard
// one). With SIGXFSZ ignored (`ignoreFileSizeSignal`, once per test program) a write past the
// limit fails with EFBIG, as a write to a full disk fails with ENOSPC.

#include <csignal>
#include <sys/resource.h>

namespace tw::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        m_ok = ::getrlimit(RLIMIT_FSIZE, &m_old) == 0;
        rlimit lowered = m_old;
        lowered.rlim_cur = bytes;
        m_ok = m_ok && ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &m_old); }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    bool ok() const { return m_ok; }

    static void ignoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

private:
    rlimit m_old{};
    bool m_ok = false;
};

}  // namespace tw::test
