// The coverage-guided entry (clang's libFuzzer). The target is named by TW_FUZZ_TARGET (default
// "device"); the command line is the fuzzer's own.

#include "FuzzTargets.h"

#include <cstdio>
#include <cstdlib>

// Zeroes the edge counters the fuzzer reads after every input (FuzzCounters.c). Called after the
// reset that comes before every input: the reset takes the same paths whatever the input holds,
// and where it does not, it is the input before that made the difference. The fuzzer then steers
// by what the input itself reaches, not by the many thousand edges every input shares.
extern "C" void tw_fuzz_clear_counters();
extern "C" void tw_fuzz_keep_counters();
extern "C" void tw_fuzz_restore_counters();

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
    tw::fuzz::setAfterReset(&tw_fuzz_clear_counters);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    g_target->run(data, size);
    // The instance is put back within the input's own call: the fuzzer counts the memory a call
    // takes and gives back, and runs a call again, then a leak search, whenever it took more.
    // With the reset left to the next input, every input looked like that. The edges the reset
    // takes are not the input's.
    tw_fuzz_keep_counters();
    tw::fuzz::settle();
    tw_fuzz_restore_counters();
    return 0;
}
