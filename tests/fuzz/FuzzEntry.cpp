// The coverage-guided entry (clang's libFuzzer). The target is named by TW_FUZZ_TARGET (default
// "device"); the command line is the fuzzer's own.

#include "FuzzTargets.h"

#include <cstdio>
#include <cstdlib>

namespace {
const tw::fuzz::TargetInfo* g_target = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    tw::fuzz::initialise(argc, argv);
    const QByteArray name = qgetenv("TW_FUZZ_TARGET");
    g_target = tw::fuzz::findTarget(name.isEmpty() ? QStringLiteral("device") : QString::fromLatin1(name));
    if (!g_target) {
        std::fprintf(stderr, "TW_FUZZ_TARGET names no target: %s\n", name.constData());
        std::exit(2);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    g_target->run(data, size);
    return 0;
}
