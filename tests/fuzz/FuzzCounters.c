/* The bounds of the edge counters the fuzzer reads after every input, as the linker gives their
 * section. Built without the coverage pass: a file with it declares the bounds for its own
 * counters, and a second declaration there would leave its counters unknown to the fuzzer. */

#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

extern uint8_t __start___sancov_cntrs[] __attribute__((visibility("hidden")));
extern uint8_t __stop___sancov_cntrs[] __attribute__((visibility("hidden")));

void tw_fuzz_clear_counters(void)
{
    memset(__start___sancov_cntrs, 0, (size_t)(__stop___sancov_cntrs - __start___sancov_cntrs));
}

/* A copy of the counters, kept while the instance is put back after an input: the fuzzer reads
 * them only once the input's call has returned, and then must find what the input reached. */
static uint8_t* kept;

void tw_fuzz_keep_counters(void)
{
    const size_t n = (size_t)(__stop___sancov_cntrs - __start___sancov_cntrs);
    if (!kept)
        kept = (uint8_t*)malloc(n);
    memcpy(kept, __start___sancov_cntrs, n);
}

void tw_fuzz_restore_counters(void)
{
    memcpy(__start___sancov_cntrs, kept, (size_t)(__stop___sancov_cntrs - __start___sancov_cntrs));
}
