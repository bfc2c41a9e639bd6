#pragma once
// The property checks of the fuzz targets: a broken one stops the run with
// its name, so the crash report says what failed and not just where.

#include <cstdio>
#include <cstdlib>

inline void fuzz_expect(bool holds, char const* property) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}
