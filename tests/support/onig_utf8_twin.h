#pragma once
// The UTF-8 twin of a lexer regex: the pattern as written, compiled by
// Oniguruma in its UTF-8 mode with the wrapper's syntax, the peer the UTF-32
// wrapper is checked against. Positions are in code points.
//
// Compiled apart (the library onig_utf8_twin): the library's header has
// struct names that collide with the system regex.h that GoogleTest brings.

#include <string>
#include <vector>

namespace onig_twin {

struct twin_result {
    bool compiled = false;
    std::string error;        // the library's text when not compiled
    bool searched = false;    // false after a search error (the retry limit)
    bool found = false;
    std::vector<long> spans;  // begin and end per group, group 0 first; -1 when unset
};

// Compiles with `options` (the wrapper's: 256, or 288 to refuse empty
// matches) and searches the valid UTF-8 `text` from code point `start` to
// `range` (-1: its end) with the wrapper's rule for cut ranges. No search
// when the text is null.
twin_result search_utf8_twin(std::string const& pattern, unsigned options, std::string const* text,
                             long start = 0, long range = -1);

// The way the lexer searches within a line: the text holds a line start,
// the library sees it only up to code point `limit` (a line end only when
// that is the text's end), and starts run from `start` up to `limit`, or,
// anchored, only `start` counts.
twin_result search_utf8_twin_within(std::string const& pattern, unsigned options, std::string const& text,
                                    long start, long limit, bool anchored);

// The outcome as text, for comparing two searches: the spans, or why there
// are none.
std::string describe(twin_result const& result);

// The library's backtracking limit per search, for every regex of the
// process, UTF-32 ones included: fuzz targets lower it to stay fast.
void set_retry_limit(unsigned long limit);

}  // namespace onig_twin
