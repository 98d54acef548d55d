// The coverage-guided entry (clang's libFuzzer). The target is named by TW_FUZZ_TARGET (default
// "device"); the command line is the fuzzer's own.

#include "FuzzTargets.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

// Zeroes the edge counters the fuzzer reads after every input (FuzzCounters.c). Called after the
// reset that comes before every input: the reset takes the same paths whatever the input holds,
// and where it does not, it is the input before that made the difference. The fuzzer then steers
// by what the input itself reaches, not by the many thousand edges every input shares.
extern "C" void tw_fuzz_clear_counters();
extern "C" void tw_fuzz_keep_counters();
extern "C" void tw_fuzz_restore_counters();

extern "C" size_t LLVMFuzzerMutate(std::uint8_t* data, size_t size, size_t maxSize);

namespace {
const tw::fuzz::TargetInfo* g_target = nullptr;
// The heads of the instruction lines the program writes into a plot file, which the line
// mutation puts at a line's start. Empty for the other targets.
QList<QByteArray> g_lineHeads;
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
    // TW_FUZZ_LINE_HEADS=0 leaves the fuzzer's own mutations alone (to compare runs).
    if (qgetenv("TW_FUZZ_LINE_HEADS") != "0")
        g_lineHeads = tw::fuzz::lineHeads(*g_target);
    return 0;
}

// The fuzzer's own mutations, and for a plot file also one of its own: a plot file is read line
// by line, and what a line runs is told by its head, but a word the dictionary puts anywhere in
// the file lands at a line's start only one time in the length of a line. Every other mutation
// puts the head of a line the program writes at the start of a line, in one of the forms the
// reader runs.
extern "C" size_t LLVMFuzzerCustomMutator(std::uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    if (g_lineHeads.isEmpty() || seed % 2 != 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::minstd_rand pick(seed);
    const QByteArray& head = g_lineHeads.at(qsizetype(pick() % quint32(g_lineHeads.size())));
    if (size + size_t(head.size()) > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    // The line's start: half the time the second line's, where a file's instructions begin
    // (after its version), else any line's.
    std::vector<size_t> starts{0};
    size_t second = 0;
    for (size_t i = 0; i < size; ++i)
        if (data[i] == '\n' || data[i] == '\r') {
            starts.push_back(i + 1);
            if (second == 0 && (i + 1 == size || (data[i + 1] != '\n' && data[i + 1] != '\r')))
                second = i + 1;
        }
    const size_t at = second > 0 && pick() % 2 == 0 ? second : starts[pick() % starts.size()];
    std::copy_backward(data + at, data + size, data + size + size_t(head.size()));
    std::copy(head.cbegin(), head.cend(), data + at);
    return size + size_t(head.size());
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
