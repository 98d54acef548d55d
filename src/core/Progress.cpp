#include "core/Progress.h"

#include <atomic>
#include <cerrno>

namespace tw {

namespace {
std::atomic<ProgressHook> g_hook{nullptr};
static_assert(std::atomic<ProgressHook>::is_always_lock_free);
}  // namespace

void setProgressHook(ProgressHook hook) { g_hook.store(hook); }

void markProgress() noexcept
{
    // The caller may still look at why its call failed.
    if (const ProgressHook hook = g_hook.load(std::memory_order_acquire)) {
        const int error = errno;
        hook();
        errno = error;
    }
}

}  // namespace tw
