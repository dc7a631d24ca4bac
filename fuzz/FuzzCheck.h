#pragma once

#include <cstdio>
#include <cstdlib>

// A broken promise of the code under fuzzing counts as a crash, so the fuzzer keeps the input that shows it.
inline void FuzzCheck(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "broken: %s\n", promise);
    std::abort();
}
