// The glob matcher against its table of cases and against a naive
// backtracking matcher built straight from the matching rules.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/support/naive_glob.h"
#include "tests/support/property_iterations.h"
#include "zgit/patterns/glob_match.h"

namespace {

using zgit::glob_match;
using zgit::glob_pathname;

struct glob_case {
    char const* pattern;
    char const* text;
    unsigned flags;
    // The exact return value: 0 for a match, 1 for none, and -1 in the cases whose bracket is
    // unclosed or names an unknown class.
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
    // The negative checks here accept any nonzero result, since they only care that there is no
    // match.
    EXPECT_EQ(glob_match("ABC", "abc", zgit::glob_casefold), 0);
    EXPECT_NE(glob_match("\\A", "a", zgit::glob_casefold), 0);
    // Where char is signed this byte is negative, a value the C character class functions don't
    // accept unconverted.
    EXPECT_NE(glob_match("[[:alpha:]]", "\xC3", 0), 0);
    EXPECT_EQ(glob_match("[[:upper:]]", "q", zgit::glob_casefold), 0);
    EXPECT_EQ(glob_match("[A-Z]", "q", zgit::glob_casefold), 0);
    // The same range and text without the flag, which shows that folding made the match above.
    EXPECT_NE(glob_match("[A-Z]", "q", 0), 0);
}

// Lengths run from 0 to `longest` inclusive, so empty strings occur too. The alphabet must not be
// empty, or size() - 1 would wrap to a huge bound.
std::string random_text(std::mt19937* random, std::string const& alphabet, int longest) {
    std::uniform_int_distribution<int> length(0, longest);
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::string out;
    for (int n = length(*random); n > 0; --n) out += alphabet[pick(*random)];
    return out;
}

TEST(glob_match, equals_a_naive_backtracking_matcher_on_random_inputs) {
    std::mt19937 random(48);
    // The few characters are nearly all special ones, so short strings often form sets, ranges,
    // escapes and double stars. The text alphabet adds 'b', which no pattern can hold as a
    // literal, so only a wildcard or a set can match it.
    std::string const pattern_alphabet = "a/*?[]!-\\:";
    std::string const text_alphabet = "a/*?[]!-\\:b";
    int const rounds = token_testing::property_iterations(40000);
    int mismatches = 0;
    for (int round = 0; round < rounds; ++round) {
        std::string const pattern = random_text(&random, pattern_alphabet, 8);
        std::string const text = random_text(&random, text_alphabet, 8);
        for (unsigned flags : {0u, unsigned(glob_pathname)}) {
            // Just match or no match is compared, so a malformed pattern and a plain mismatch
            // count as the same answer.
            bool const expected = test_support::naive_glob(pattern, flags == glob_pathname).matches(text);
            bool const got = glob_match(pattern.c_str(), text.c_str(), flags) == 0;
            // `mismatches` is raised only when the answers differ, because && stops before it
            // otherwise. The first ten are printed and the rest only counted.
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
    // The text holds no 'b', so the pattern fails only at its last character, after the stars
    // before it have matched in one of a vast number of ways.
    std::string const text(4000, 'a');
    EXPECT_NE(glob_match(pattern.c_str(), text.c_str(), 0), 0);
    std::string const dirs = "**/a/**/a/**/a/**/a/**/a/**/a/**/b";
    std::string path;
    for (int i = 0; i < 600; ++i) path += "a/";
    path += "c";
    EXPECT_NE(glob_match(dirs.c_str(), path.c_str(), glob_pathname), 0);
}

}  // namespace
