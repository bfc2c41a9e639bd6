#pragma once
// The case count of the randomised token tests.

#include <cstdlib>

namespace token_testing {

// Randomised tests run `fallback` cases unless CORVANE_PROPERTY_ITERATIONS
// asks for more (or fewer).
inline int property_iterations(int fallback) {
    char const* text = std::getenv("CORVANE_PROPERTY_ITERATIONS");
    if (!text) return fallback;
    int const n = std::atoi(text);
    return n > 0 ? n : fallback;
}

}  // namespace token_testing
