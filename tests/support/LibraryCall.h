#pragma once
// The C library's own definition of a call that the support library defines itself (to watch it
// or refuse it), to pass the call on to: the next definition after ours.

#include <dlfcn.h>

namespace tw::test {

template <typename F>
F libraryCall(const char* name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

}  // namespace tw::test
