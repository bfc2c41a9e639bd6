#pragma once
// Oniguruma (Ruby syntax, UTF-8) as the peer the engine's dialect is
// checked against: whether a pattern compiles, and its leftmost match. Its
// header is kept out of the test files, whose GoogleTest headers bring the
// system regex.h with a colliding struct.

#include <string>
#include <vector>

namespace regex_testing {

struct onig_match {
    bool compiled = false;
    bool found = false;
    long start = -1, end = -1;     // in code points
    std::vector<long> registers;  // start and end per group, -1 when unset
};

// Compiles the pattern and, when text is given, searches all of it.
onig_match onig_search_text(std::string const& pattern, std::string const* text);

}  // namespace regex_testing
