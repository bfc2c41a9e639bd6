// The glob matcher against its table of cases and against a naive
// backtracking matcher built straight from the matching rules.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/support/property_iterations.h"
#include "zgit/patterns/glob_match.h"

namespace {

using zgit::glob_match;
using zgit::glob_pathname;

struct glob_case {
    char const* pattern;
    char const* text;
    unsigned flags;
    int expected;
};

TEST(glob_match, table) {
    glob_case const cases[] = {
        {"foo/**/bar", "foo/bar", glob_pathname, 0},
        {"foo/**/bar", "foo/a/b/bar", glob_pathname, 0},
        {"**/foo", "foo", glob_pathname, 0},
        {"foo**bar", "foo/bar", glob_pathname, 1},
        {"foo**bar", "foo/x/bar", 0, 0},
        {"*.c", "a/b.c", glob_pathname, 1},
        {"*.c", "a/b.c", 0, 0},
        {"a/*", "a/b/c", glob_pathname, 1},
        {"a/**", "a/b/c", glob_pathname, 0},
        {"[!a]x", "bx", 0, 0},
        {"[a-]", "-", 0, 0},
        {"[[:digit:]]", "7", 0, 0},
        {"[[:digits:]]", "7", 0, -1},
        {"[abc", "a", 0, -1},
        {"\\*", "*", 0, 0},
        {"a?c", "a/c", glob_pathname, 1},
        {"", "", 0, 0},
        {"", "x", 0, 1},
    };
    for (glob_case const& c : cases) {
        EXPECT_EQ(glob_match(c.pattern, c.text, c.flags), c.expected)
            << "pattern \"" << c.pattern << "\" text \"" << c.text << "\" flags " << c.flags;
    }
}

TEST(glob_match, case_folding_spares_escaped_bytes_and_high_bytes_have_no_class) {
    EXPECT_EQ(glob_match("ABC", "abc", zgit::glob_casefold), 0);
    EXPECT_NE(glob_match("\\A", "a", zgit::glob_casefold), 0);
    EXPECT_NE(glob_match("[[:alpha:]]", "\xC3", 0), 0);
    EXPECT_EQ(glob_match("[[:upper:]]", "q", zgit::glob_casefold), 0);
    EXPECT_EQ(glob_match("[A-Z]", "q", zgit::glob_casefold), 0);
    EXPECT_NE(glob_match("[A-Z]", "q", 0), 0);
}

// Written from the rules, without the abort shortcuts: every way of
// splitting the text at a star is tried.
class naive_matcher {
public:
    naive_matcher(std::string pattern, bool pathname) : p(std::move(pattern)), pathname(pathname) {}

    bool matches(std::string const& text) { return match(0, text, 0); }

private:
    // A parsed bracket set: where it ends (after "]"), or nothing when broken.
    struct set_result {
        bool broken;
        size_t end;
        bool contains;
    };

    static bool in_class(std::string const& name, unsigned char t, bool* known) {
        *known = true;
        bool const upper = t >= 'A' && t <= 'Z', lower = t >= 'a' && t <= 'z', digit = t >= '0' && t <= '9';
        bool const graph = t > 32 && t < 127;
        if (name == "alnum") return upper || lower || digit;
        if (name == "alpha") return upper || lower;
        if (name == "blank") return t == ' ' || t == '\t';
        if (name == "cntrl") return t < 32 || t == 127;
        if (name == "digit") return digit;
        if (name == "graph") return graph;
        if (name == "lower") return lower;
        if (name == "print") return graph || t == ' ';
        if (name == "punct") return graph && !upper && !lower && !digit;
        if (name == "space") return t == ' ' || (t >= 9 && t <= 13);
        if (name == "upper") return upper;
        if (name == "xdigit") return digit || (t >= 'a' && t <= 'f') || (t >= 'A' && t <= 'F');
        *known = false;
        return false;
    }

    set_result parse_set(size_t i, unsigned char t) const {
        bool negated = false;
        if (i < p.size() && (p[i] == '!' || p[i] == '^')) {
            negated = true;
            ++i;
        }
        bool contains = false;
        bool first = true;
        int previous = -1;  // the previous member byte, -1 after a range or class
        for (;;) {
            if (i >= p.size()) return {true, 0, false};
            unsigned char c = p[i];
            if (c == ']' && !first) break;
            first = false;
            if (c == '\\') {
                if (i + 1 >= p.size()) return {true, 0, false};
                c = p[i + 1];
                contains |= c == t;
                previous = c;
                i += 2;
            } else if (c == '-' && previous > 0 && i + 1 < p.size() && p[i + 1] != ']') {
                unsigned char upper = p[i + 1];
                i += 2;
                if (upper == '\\') {
                    if (i >= p.size()) return {true, 0, false};
                    upper = p[i++];
                }
                contains |= t >= previous && t <= upper;
                previous = -1;
            } else if (c == '[' && i + 1 < p.size() && p[i + 1] == ':') {
                size_t const close = p.find(']', i + 2);
                if (close == std::string::npos) return {true, 0, false};
                if (close < i + 3 || p[close - 1] != ':') {
                    contains |= t == '[';
                    previous = '[';
                    i += 1;
                    continue;
                }
                bool known;
                contains |= in_class(p.substr(i + 2, close - 1 - (i + 2)), t, &known);
                if (!known) return {true, 0, false};
                previous = -1;
                i = close + 1;
            } else {
                contains |= c == t;
                previous = c;
                i += 1;
            }
        }
        return {false, i + 1, contains != negated};
    }

    bool match(size_t i, std::string const& text, size_t j) {
        if (i == p.size()) return j == text.size();
        char const c = p[i];
        if (c == '\\') {
            if (i + 1 == p.size()) return false;
            return j < text.size() && text[j] == p[i + 1] && match(i + 2, text, j + 1);
        }
        if (c == '?') return j < text.size() && !(pathname && text[j] == '/') && match(i + 1, text, j + 1);
        if (c == '[') {
            if (j >= text.size()) {
                // The text is used up: the set still has to parse for the
                // answer, which is no match either way.
                return false;
            }
            set_result const s = parse_set(i + 1, static_cast<unsigned char>(text[j]));
            if (s.broken || !s.contains || (pathname && text[j] == '/')) return false;
            return match(s.end, text, j + 1);
        }
        if (c == '*') {
            size_t run_end = i;
            while (run_end < p.size() && p[run_end] == '*') ++run_end;
            size_t const run = run_end - i;
            bool crosses = !pathname;
            if (run >= 2 && pathname) {
                bool const starts_segment = i == 0 || p[i - 1] == '/';
                bool const ends_segment = run_end == p.size() || p[run_end] == '/' ||
                                          (p[run_end] == '\\' && run_end + 1 < p.size() && p[run_end + 1] == '/');
                if (starts_segment && ends_segment) {
                    if (run_end < p.size() && p[run_end] == '/' && match(run_end + 1, text, j)) return true;
                    crosses = true;
                }
            }
            for (size_t k = j; k <= text.size(); ++k) {
                if (match(run_end, text, k)) return true;
                if (k < text.size() && !crosses && text[k] == '/') break;
            }
            return false;
        }
        return j < text.size() && text[j] == c && match(i + 1, text, j + 1);
    }

    std::string const p;
    bool const pathname;
};

std::string random_text(std::mt19937* random, std::string const& alphabet, int longest) {
    std::uniform_int_distribution<int> length(0, longest);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::string out;
    for (int n = length(*random); n > 0; --n) out += alphabet[pick(*random)];
    return out;
}

TEST(glob_match, equals_a_naive_backtracking_matcher_on_random_inputs) {
    std::mt19937 random(48);
    std::string const pattern_alphabet = "a/*?[]!-\\:";
    std::string const text_alphabet = "a/*?[]!-\\:b";
    int const rounds = token_testing::property_iterations(40000);
    int mismatches = 0;
    for (int round = 0; round < rounds; ++round) {
        std::string const pattern = random_text(&random, pattern_alphabet, 8);
        std::string const text = random_text(&random, text_alphabet, 8);
        for (unsigned flags : {0u, unsigned(glob_pathname)}) {
            bool const expected = naive_matcher(pattern, flags == glob_pathname).matches(text);
            bool const got = glob_match(pattern.c_str(), text.c_str(), flags) == 0;
            if (expected != got && ++mismatches <= 10) {
                ADD_FAILURE() << "pattern \"" << pattern << "\" text \"" << text << "\" flags " << flags
                              << ": naive " << expected << ", glob_match " << got;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(glob_match, hostile_patterns_finish) {
    // Many stars against a long text that almost matches: the aborts keep
    // this to a bounded number of steps instead of one per split.
    std::string const pattern = "*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*a*b";
    std::string const text(4000, 'a');
    EXPECT_NE(glob_match(pattern.c_str(), text.c_str(), 0), 0);
    std::string const dirs = "**/a/**/a/**/a/**/a/**/a/**/a/**/b";
    std::string path;
    for (int i = 0; i < 600; ++i) path += "a/";
    path += "c";
    EXPECT_NE(glob_match(dirs.c_str(), path.c_str(), glob_pathname), 0);
}

}  // namespace
