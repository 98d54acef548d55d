// The C library's own definitions of open and open64 are wrapped by the header's checks where
// _FORTIFY_SOURCE is on; these replace them, so they are declared plainly.
#undef _FORTIFY_SOURCE

#include "LibraryCall.h"
#include "NoHardLinks.h"

#include <cerrno>
#include <cstdarg>
#include <fcntl.h>
#include <unistd.h>

namespace tw::test {

namespace {

struct Refusal {
    bool on = false;
    int refused = 0;
};
Refusal& refusal()
{
    static Refusal r;
    return r;
}

bool refuse(int error)
{
    Refusal& r = refusal();
    if (!r.on)
        return false;
    ++r.refused;
    errno = error;
    return true;
}

using Open = int (*)(const char*, int, ...);

int openFile(Open real, const char* path, int flags, va_list args)
{
    // The mode comes only with a file that may be made.
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE)
        mode = mode_t(va_arg(args, int));
    if ((flags & O_TMPFILE) == O_TMPFILE && refuse(EOPNOTSUPP))
        return -1;
    return real(path, flags, mode);
}

}  // namespace

NoHardLinks::NoHardLinks() { refusal() = Refusal{true, 0}; }

NoHardLinks::~NoHardLinks() { refusal() = Refusal{}; }

int NoHardLinks::refused() const { return refusal().refused; }

}  // namespace tw::test

// Found before the C library's, in the test program and in the libraries it loads.
extern "C" int link(const char* from, const char* to)
{
    if (tw::test::refuse(EPERM))
        return -1;
    static const auto real = tw::test::libraryCall<int (*)(const char*, const char*)>("link");
    return real(from, to);
}
extern "C" int linkat(int fromDir, const char* from, int toDir, const char* to, int flags)
{
    if (tw::test::refuse(EPERM))
        return -1;
    static const auto real = tw::test::libraryCall<int (*)(int, const char*, int, const char*, int)>("linkat");
    return real(fromDir, from, toDir, to, flags);
}
extern "C" int open(const char* path, int flags, ...)
{
    static const auto real = tw::test::libraryCall<tw::test::Open>("open");
    va_list args;
    va_start(args, flags);
    const int fd = tw::test::openFile(real, path, flags, args);
    va_end(args);
    return fd;
}
extern "C" int open64(const char* path, int flags, ...)
{
    static const auto real = tw::test::libraryCall<tw::test::Open>("open64");
    va_list args;
    va_start(args, flags);
    const int fd = tw::test::openFile(real, path, flags, args);
    va_end(args);
    return fd;
}
