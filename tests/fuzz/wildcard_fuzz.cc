// Matches arbitrary wildcard patterns against arbitrary names and paths, and
// filters built from them, against a small reference matcher written from
// the rules alone: '?' one character other than '/', '*' any run of bytes,
// every other byte itself, and in prefix mode a match of a leading folder.
//
// Input: pattern lines (a line starting with '-' is an exclusion), a NUL
// byte, then the text. Texts and patterns that are not UTF-8 are matched
// for safety only, since '?' then follows a rule of its own.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/include_exclude_filter.h"
#include "core/parsed_pattern.h"
#include "core/wildcard_match.h"
#include "tests/fuzz/fuzz_expect.h"

namespace {

bool is_utf8(std::string const& s) {
    for (size_t i = 0; i < s.size();) {
        unsigned char const c = static_cast<unsigned char>(s[i]);
        size_t const n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0 || i + n > s.size() || (n == 2 && c < 0xC2)) return false;
        for (size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        i += n;
    }
    return true;
}

// The bytes '?' takes at i: that byte and the continuation bytes after it.
// A '*' can stop inside a character, so i need not be a lead byte.
size_t question_mark_length(std::string const& s, size_t i) {
    size_t n = 1;
    while (i + n < s.size() && (static_cast<unsigned char>(s[i + n]) & 0xC0) == 0x80) ++n;
    return n;
}

std::string lowered(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// matches[p][t]: whether pattern[p..] matches text[t..], filled from the
// ends backwards.
bool reference_match(std::string const& pattern, std::string const& text, bool prefix_mode) {
    size_t const P = pattern.size(), T = text.size();
    std::vector<std::vector<char>> matches(P + 1, std::vector<char>(T + 1, 0));
    for (size_t t = 0; t <= T; ++t) matches[P][t] = t == T || (prefix_mode && text[t] == '/');
    // An empty pattern matches every text.
    if (P == 0) return true;
    for (size_t p = P; p-- > 0;) {
        for (size_t t = T + 1; t-- > 0;) {
            char const c = pattern[p];
            bool m = false;
            if (c == '*') {
                m = matches[p + 1][t] || (t < T && matches[p][t + 1]);
            } else if (c == '?') {
                m = t < T && text[t] != '/' && matches[p + 1][t + question_mark_length(text, t)];
            } else {
                m = t < T && text[t] == c && matches[p + 1][t + 1];
            }
            matches[p][t] = m;
        }
    }
    return matches[0][0];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    if (size > 600) return 0;  // the reference is quadratic
    char const* const begin = reinterpret_cast<char const*>(data);
    char const* const split = static_cast<char const*>(std::memchr(begin, 0, size));
    if (!split) return 0;
    std::string const text(split + 1, begin + size);

    std::vector<std::string> lines;
    for (char const* line = begin; line <= split;) {
        char const* line_end = static_cast<char const*>(std::memchr(line, '\n', size_t(split - line)));
        if (!line_end) line_end = split;
        lines.emplace_back(line, line_end);
        line = line_end + 1;
    }
    bool const checkable = is_utf8(text);

    include_exclude_filter filter;
    bool included = false, excluded = false;
    for (std::string const& line : lines) {
        bool const exclusion = !line.empty() && line[0] == '-';
        std::string const pattern = exclusion ? line.substr(1) : line;
        for (bool prefix_mode : {false, true}) {
            bool const matched = wildcard_match(pattern, text, prefix_mode);
            bool const imatched = wildcard_imatch(pattern, text, prefix_mode);
            if (!checkable || !is_utf8(pattern)) continue;
            fuzz_expect(matched == reference_match(pattern, text, prefix_mode), "a match agrees with the reference");
            fuzz_expect(imatched == reference_match(lowered(pattern), lowered(text), prefix_mode),
                        "a case-blind match agrees with the reference");
        }
        parsed_pattern parsed = parse_pattern(pattern);
        bool const parsed_match = wildcard_match(parsed, text);
        if (checkable && is_utf8(parsed.text))
            fuzz_expect(parsed_match == reference_match(parsed.text, text, false), "a parsed pattern keeps its meaning");
        (exclusion ? excluded : included) |= parsed_match;
        (exclusion ? filter.exclude : filter.include).push_back(std::move(parsed));
    }
    bool const passes = (filter.include.empty() || included) && !excluded;
    fuzz_expect(wildcard_match(filter, text) == passes, "a filter passes by its lists");
    return 0;
}
