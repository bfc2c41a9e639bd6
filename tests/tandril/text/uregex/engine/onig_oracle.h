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
    bool gave_up = false;  // the search stopped at Oniguruma's retry limit
    bool found = false;
    long start = -1, end = -1;     // in code points
    std::vector<long> registers;  // start and end per group, -1 when unset
};

// Where Oniguruma 6.9.8's search misses matches, so its verdict is not used:
// an unbounded `.` right after \B ("\\B.{2,}K" in "1KKK"), and \z with a
// look-behind ("\\z(?<=k)" in "abk", which its match at the end finds).
inline bool oniguruma_misses_matches(std::string const& pattern) {
    return pattern.find("\\B.") != std::string::npos ||
           (pattern.find("\\z") != std::string::npos && pattern.find("(?<") != std::string::npos);
}

// Compiles the pattern and, when text is given, searches all of it.
onig_match onig_search_text(std::string const& pattern, std::string const* text);

struct onig_set_match {
    bool compiled = false;  // every pattern compiled
    int index = -1;         // of the winner, -1 for none
    long start = -1, end = -1;
    std::vector<long> registers;
    // Whether searching with each pattern alone picks the same winner (and
    // no search stopped at the retry limit).
    bool as_single_searches = true;
};

// Oniguruma's set search by position (the earliest start wins, the lowest
// index among equal starts), from code point `from` to the text end, with
// the text before `from` seen by anchors. Oniguruma 6.9.8's set search
// misses some matches its single search finds ("(?:$.*(?:(\d))*)(?!\G)"
// from 2 in "K K"); as_single_searches tells where.
onig_set_match onig_set_search_text(std::vector<std::string> const& patterns, std::string const& text, long from);

}  // namespace regex_testing
