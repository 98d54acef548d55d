/* The bounds of the edge counters the fuzzer reads after every input, as the linker gives their
 * section. Built without the coverage pass: a file with it declares the bounds for its own
 * counters, and a second declaration there would leave its counters unknown to the fuzzer. */

#include <stddef.h>
#include <stdint.h>
#include <string.h>

extern uint8_t __start___sancov_cntrs[] __attribute__((visibility("hidden")));
extern uint8_t __stop___sancov_cntrs[] __attribute__((visibility("hidden")));

void tw_fuzz_clear_counters(void)
{
    memset(__start___sancov_cntrs, 0, (size_t)(__stop___sancov_cntrs - __start___sancov_cntrs));
}
