/*
 * Ends the program at a non-empty problem description, after printing where it was found.
 */
#include "core/dcheck.h"

#include <cstdio>
#include <cstdlib>

void dcheck_report(std::string const& problem, char const* file, int line) {
    if (problem.empty()) return;
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, problem.c_str());
    std::abort();
}
