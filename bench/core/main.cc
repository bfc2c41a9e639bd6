/*
 * Runs the registered benchmarks through run_benchmarks_interleaved, whose result becomes the exit
 * status.
 */
#include <benchmark/benchmark.h>

#include "tests/support/median_and_tail.h"

int main(int argc, char** argv) { return run_benchmarks_interleaved(argc, argv); }
