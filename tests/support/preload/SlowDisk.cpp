// A slow disk for a program a test starts: loaded into it ahead of the C library (LD_PRELOAD),
// this holds each sync to the disk (fdatasync, fsync) the program or its toolkit makes, while
// the file TW_SLOW_DISK_WHILE names exists: for TW_SLOW_DISK_MS milliseconds before the sync
// goes on, or for good where that is "never". A signal does not cut the wait short, as it does
// not cut a disk's sync short.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dlfcn.h>
#include <unistd.h>

namespace {

void waitAsTheDisk()
{
    const char* whileThere = std::getenv("TW_SLOW_DISK_WHILE");
    const char* ms = std::getenv("TW_SLOW_DISK_MS");
    if (!whileThere || !ms || ::access(whileThere, F_OK) != 0)
        return;
    if (std::strcmp(ms, "never") == 0) {
        for (;;)
            ::pause();
    }
    const long long ns = std::strtoll(ms, nullptr, 10) * 1'000'000;
    timespec until {};
    ::clock_gettime(CLOCK_MONOTONIC, &until);
    const long long end = until.tv_sec * 1'000'000'000ll + until.tv_nsec + ns;
    until = {time_t(end / 1'000'000'000), long(end % 1'000'000'000)};
    while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}

template <typename F>
F libraryCall(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

int slowSync(int fd, const char* name)
{
    const int saved = errno;
    waitAsTheDisk();
    errno = saved;
    return libraryCall<int (*)(int)>(name)(fd);
}

}  // namespace

extern "C" int fdatasync(int fd) { return slowSync(fd, "fdatasync"); }
extern "C" int fsync(int fd) { return slowSync(fd, "fsync"); }
