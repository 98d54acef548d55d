#pragma once
// The largest block of memory asked for while a LargestBlock lives: what a piece of work
// reserves, also when it gives it back before it ends (the heap in use after it cannot show
// that). It puts malloc and realloc of the whole test program in front of the C library's own,
// noting the size asked for, so it is included by one source file of a test program only.
// -1 where the C library offers no such own entry points, or a sanitizer keeps a heap of its own.

#include <QtGlobal>

#include <atomic>
#include <cstddef>

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__) && !defined(TW_SANITIZED)
#define TW_LARGEST_BLOCK 1

namespace tw::test::largestblock {
inline std::atomic<int> watching{0};
inline std::atomic<std::size_t> largest{0};
inline void note(std::size_t n)
{
    if (watching.load(std::memory_order_relaxed) == 0)
        return;
    std::size_t seen = largest.load(std::memory_order_relaxed);
    while (n > seen && !largest.compare_exchange_weak(seen, n, std::memory_order_relaxed)) {
    }
}
}  // namespace tw::test::largestblock

extern "C" {
void* __libc_malloc(std::size_t) noexcept;
void* __libc_realloc(void*, std::size_t) noexcept;

void* malloc(std::size_t n) noexcept
{
    tw::test::largestblock::note(n);
    return __libc_malloc(n);
}

void* realloc(void* p, std::size_t n) noexcept
{
    tw::test::largestblock::note(n);
    return __libc_realloc(p, n);
}
}
#endif

namespace tw::test {

class LargestBlock {
public:
#if defined(TW_LARGEST_BLOCK)
    LargestBlock()
    {
        largestblock::largest = 0;
        ++largestblock::watching;
    }
    ~LargestBlock() { --largestblock::watching; }
    // The largest block asked for so far, in bytes.
    qint64 bytes() const { return qint64(largestblock::largest.load()); }
#else
    LargestBlock() = default;
    qint64 bytes() const { return -1; }
#endif
    LargestBlock(const LargestBlock&) = delete;
    LargestBlock& operator=(const LargestBlock&) = delete;
};

}  // namespace tw::test
