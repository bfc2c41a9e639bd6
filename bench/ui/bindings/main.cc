/*
 * Sets up the core, then runs the benchmarks that the command line selects.
 */
#include <benchmark/benchmark.h>

#include "core/init_core.h"

int main(int argc, char** argv) {
    init_core();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
