#pragma once
// Shorthands for the selection tests: sets written as lists of {a, b}, and
// the iteration count of the randomised tests.

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tandril/text/token/selection_set.h"

// Lets test failures print sets.
inline void PrintTo(SelectionSet const& set, std::ostream* out) {
    *out << '{';
    for (size_t i = 0; i < set.size(); ++i) *out << (i ? " " : "") << set[i];
    *out << '}';
}

namespace selection_test {

using ends = std::vector<std::pair<int64_t, int64_t>>;

// The regions as they are stored, without merging.
inline SelectionSet stored(ends const& regions) {
    SelectionSet set;
    for (auto [a, b] : regions) set.push_back(SelectionRegion(a, b));
    return set;
}

inline ends ends_of(SelectionSet const& set) {
    ends out;
    for (SelectionRegion const& r : set) out.emplace_back(r.a, r.b);
    return out;
}

// Randomised tests run this many cases; CORVANE_PROPERTY_ITERATIONS asks for
// a longer run.
inline int property_iterations(int fallback) {
    char const* text = std::getenv("CORVANE_PROPERTY_ITERATIONS");
    if (!text) return fallback;
    int const n = std::atoi(text);
    return n > 0 ? n : fallback;
}

}  // namespace selection_test
