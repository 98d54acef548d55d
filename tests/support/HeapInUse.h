#pragma once
// The heap's bytes in use, for the checks that memory returns to where it was: small blocks in
// the C library's arenas and the large blocks it maps. -1 where the C library does not say, or
// where a sanitizer keeps a heap of its own.

#include <QtGlobal>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tw::test {

inline qint64 heapInUse()
{
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(TW_SANITIZED)
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks + m.hblkhd);
#else
    return -1;
#endif
}

}  // namespace tw::test
