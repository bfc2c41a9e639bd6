// The check that vouches for a pattern without the library, against the
// library's own compile of it: the check may leave a pattern to the library,
// it may never vouch for one the library refuses.

#include "tandril/text/lexer/onig_syntax_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tandril/text/lexer/onig_regex.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/uregex/engine/random_patterns.h"

namespace {

// What counts is whether compiling with no option bits set gave an error; the regex itself is
// dropped and never matched against text.
bool onig_takes(std::string const& pattern) { return compile_onig_regex(substring(pattern), 0).ok(); }

// The check's verdict against the library's; true when they do not clash.
::testing::AssertionResult agrees(std::string const& pattern) {
    // The implication runs one way: a pattern the check leaves alone passes whatever the library
    // says. The order of the two tests also saves work, since the library compiles a pattern here
    // just when the check has vouched for it.
    if (!onig_certainly_compiles(substring(pattern)) || onig_takes(pattern)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "vouched for a pattern the library refuses: " << pattern;
}

// A check that vouched for nothing would never clash with the library, so the first list demands a
// positive verdict for each entry. Each loop asks the library as well, so an entry that no longer
// matches the library's behaviour fails too.
TEST(onig_syntax_check, vouches_for_the_constructs_only_the_library_runs) {
    char const* const vouched[] = {
        "(?>a|ab)c",        "a++b",           "x*+y?+z",          "\\s+{0,1}x",        "(a)\\1",
        "(a)(b)\\2\\1",     "((a)\\2)\\1",    "(?<n>a)\\k<n>",    "(?<n>a\\k<n>)",     "(?'n'a)\\k<n>",
        "(a)\\k<1>",        "(?<=^|\\s)x",    "(?<!\\b)x",        "(?<=\\G|,)x",       "(?<=ab|c)d",
        "(?<=(?:ab|c)d)e",  "(?<=a{2}|b?)c",  "(?<=a{1,3})b",     "\\p{Alphabetic}+",  "[\\p{Alphabetic}_]",
        "\\P{L}\\p{^N}",    "(?i)[a-z]+\\b",  "(?x) a # note\n b+", "(?x)(?<n> a )\\k<n>", "[[:alpha:]&&[^a-c]]",
        "[\\x{7F}-\\x{10FFFF}]", "[^\\x00-\\x7F]", "\\u00e9\\x41\\0", "a{,3}b{2,}c{1,2}?", "(?:a|b)*",
        "(a|^)*",           "(?:^a)*",        "(?i:x|y)+",        "(?-i)a(?m).",       "a(?#c)b",
        "]-a",         "[a-]",           "[-a]",             "\\{\\}{}",          "a{",
        "a|b|",             "", "[]a]", "[^]]", "[]-a]", "(?<=(a)|^)b",               "(?x)\\ #",         "[\\w-]",            "\\h\\H",
    };
    // Some entries look broken but compile: "a{" holds a brace that starts no repeat, "a|b|" ends
    // in an empty alternative, and in "[]a]" the first closing bracket is a member of the class.
    for (char const* pattern : vouched) {
        EXPECT_TRUE(onig_takes(pattern)) << pattern;
        EXPECT_TRUE(onig_certainly_compiles(substring(pattern))) << pattern;
    }
    // The library refuses these: the check must leave them to it.
    char const* const refused[] = {
        "\\k<missing>", "(?<n>a)\\k<m>", "\\k<n>(?<n>a)", "(a)\\k<2>", "(a)\\2",
        "(?>a", "(?>a|(b)", "(a", "a)", "(?<!(a))b",
        "\\p{Alphabetc}", "\\p{Nope}", "[\\p{Nope}]", "\\p{L", "[z-a]",
        "[a-\\w]", "*a", "a|*b", "(*a)", "^*",
        "\\b+", "(?=a)*", "(?<=a)+", "(?:^)*", "[a",
        "[]", "[^]", "[[:alpha:]", "(?<=\\Z)a", "\\",
        "(?<1n>a)", "(?<n a)", "(?", "(?Q)", "\\g<missing>",
        "\\xff", "a{100001}", "[--&]", "[a&&--&]",
    };
    // Several entries are one step from a vouched one and mark where the line runs: "(a)\1"
    // compiles while "(a)\2" has no second group to refer to, and "(?<=(a)|^)b" may capture in its
    // look-behind while the negative "(?<!(a))b" may not.
    for (char const* pattern : refused) {
        EXPECT_FALSE(onig_takes(pattern)) << pattern;
        EXPECT_FALSE(onig_certainly_compiles(substring(pattern))) << pattern;
    }
}

// Random patterns from the constructs the check reads and their broken
// forms: nested, repeated, in look-behinds, back references to groups that
// are there or not, unbalanced groups, bad escapes and property names.
class construct_maker {
public:
    // The generator is kept by reference, so it must outlive the maker, and each pattern carries
    // on from the state the last one left.
    explicit construct_maker(std::mt19937& random) : random_(random) {}

    // Groups nest three deep at most: sequence hands its depth to group, which calls back with one
    // less, and at zero no group is opened.
    std::string pattern() { return sequence(3); }

private:
    int pick(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }

    template <size_t N>
    std::string one_of(char const* const (&choices)[N]) {
        return choices[pick(static_cast<int>(N))];
    }

    std::string atom() {
        static char const* const atoms[] = {
            "a", "b", "ss", "st", "k", "\xC3\x9F", "\xEF\xAC\x80", "\\w", "\\d", "\\h", "\\s", "\\S", ".", " ", "#",
            "\n", "[a-z]", "[^\\s]", "[[:alpha:]]", "[[:foo:]]", "[[:^word:]]", "[z-a]", "[]a]", "[a-\\w]",
            "[\\w-a]", "[a&&b]", "[&&a]", "[a&&]", "[a-c-e]", "[\\x{e9}-\\x{10FFFF}]", "[a[b]]", "[^[^a]]",
            "[\\p{L}]", "[\\b]", "[-]", "[a-]", "[ #]", "[#\n]", "[ -~]", "[--&]", "[+--]", "[a&&-]", "[-&&a]", "[]]", "[^]]", "[]-a]", "\\p{Alphabetic}", "\\p{Alphabetc}", "\\P{L}", "\\p{^N}",
            "\\P{^Lu}", "\\pL", "\\p{alpha}", "\\p{Han}", "\\x41", "\\x4", "\\xff", "\\x{10FFFF}", "\\x{110000}",
            "\\x{}", "\\u00e9", "\\u12", "\\q", "\\y", "\\K", "\\R", "\\0", "\\07", "\\_", "\\.", "\\-", "\\ ", "\\#",
            "{", "}", "]", "^", "$", "\\b", "\\B", "\\A", "\\z", "\\Z", "\\G", "\\1", "\\2", "\\3", "\\9", "\\12",
            "\\k<n>", "\\k<m>", "\\k<1>", "\\k<3>", "\\k<-1>", "\\k'n'", "\\g<n>", "\\g<1>", "(?#c)", "(?#\\))",
            "(?i)", "(?x)", "(?-i)", "(?m-x)", "(?i-)", "\\",
        };
        return one_of(atoms);
    }

    std::string quantifier() {
        // The table mixes plain repeats with forms that stretch the syntax: "{3,2}" has its bounds
        // reversed, "{a}" holds no number, and " *" repeats the blank itself unless (?x) is on,
        // when it repeats what stands before the blank.
        static char const* const quantifiers[] = {"*",   "+",   "?",     "*?",  "+?",    "??",    "*+",
                                                  "++",  "?+",  "{2}",   "{0,1}", "{1,}", "{,3}",  "{3,2}",
                                                  "{1000}", "{0,1}?", "{a}", "{1,2,3}", "{,}", "{2}+", " *"};
        return one_of(quantifiers);
    }

    std::string group(int depth) {
        static char const* const openings[] = {"(",    "(?:",  "(?=",  "(?!",  "(?<=", "(?<!", "(?>", "(?<n>",
                                               "(?<m>", "(?'n'", "(?i:", "(?x:", "(?-i:", "(?~", "(?(1)", "(?<1>"};
        std::string text = one_of(openings) + sequence(depth - 1);
        // About one group in twelve stays open, which leaves the pattern unbalanced unless a stray
        // bracket further on happens to close it.
        if (pick(12) != 0) text += ")";
        return text;
    }

    std::string sequence(int depth) {
        std::string text;
        for (int n = pick(4) + 1; n > 0; --n) {
            // Six of the ten draws give an atom outright. A 0 with no text yet, or a 1 or 3 at
            // depth zero, falls through to an atom as well, so each round adds something. A 2 can
            // put a quantifier first, as in "*a", with nothing to repeat.
            int const what = pick(10);
            if (what == 0 && !text.empty()) text += "|";
            else if (what == 1 && depth > 0) text += group(depth);
            else if (what == 2) text += quantifier();
            else if (what == 3 && depth > 0) text += group(depth) + quantifier();
            else text += atom();
            // This comes on top of the piece just added, so it can stack a second repeat, as in
            // "a+{2}", or follow a bar, as in "a|*".
            if (pick(4) == 0) text += quantifier();
        }
        if (pick(40) == 0) text += ")";
        return text;
    }

    std::mt19937& random_;
};

TEST(onig_syntax_check, never_vouches_for_a_random_pattern_the_library_refuses) {
    std::mt19937 random(35);
    construct_maker maker(random);
    int vouched = 0, refused = 0;
    for (int round = 0; round < 30000; ++round) {
        std::string const pattern = maker.pattern();
        bool const checked = onig_certainly_compiles(substring(pattern));
        // The library is asked about each pattern, not just the vouched ones as in agrees, because
        // its refusals are counted too.
        bool const taken = onig_takes(pattern);
        EXPECT_TRUE(!checked || taken) << "vouched for a pattern the library refuses: " << pattern;
        vouched += checked;
        refused += !taken;
    }
    // The patterns reach both sides of the question.
    EXPECT_GT(vouched, 1000);
    // With few refusals the loop could pass without testing much, since a wrong vouching can show
    // only on a pattern the library refuses.
    EXPECT_GT(refused, 1000);
}

// The engine's random patterns, atomic forms among them, which both
// engines take or the engine refuses.
TEST(onig_syntax_check, agrees_on_the_engines_random_patterns) {
    std::mt19937 random(89);
    for (bool empty_iterations : {false, true}) {
        regex_testing::pattern_maker maker(random, empty_iterations, true);
        for (int round = 0; round < 3000; ++round) EXPECT_TRUE(agrees(maker.pattern()));
    }
}

// The regex fuzzers' seeds, whole and cut at their separators.
TEST(onig_syntax_check, agrees_on_the_regex_fuzzers_seeds) {
    namespace fs = std::filesystem;
    char const* const fuzzers[] = {"regex_compile_fuzz", "regex_search_fuzz", "onig_regex_fuzz", "uregex_fuzz",
                                   "parse_regex_transforms_fuzz"};
    for (char const* fuzzer : fuzzers) {
        fs::path const folder = fs::path(test_support::source_dir()) / "tests/fuzz/corpus" / fuzzer;
        ASSERT_TRUE(fs::exists(folder)) << folder;
        for (auto const& entry : fs::directory_iterator(folder)) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream bytes;
            bytes << in.rdbuf();
            std::string const text = bytes.str();
            EXPECT_TRUE(agrees(text));
            for (char separator : {'\0', ' ', '\n', '\t'}) {
                size_t const cut = text.find(separator);
                if (cut == std::string::npos) continue;
                EXPECT_TRUE(agrees(text.substr(0, cut))) << entry.path();
                EXPECT_TRUE(agrees(text.substr(cut + 1))) << entry.path();
                // For a text of "iab", a NUL and "xyz", cut is 3 and the pieces are "iab", "xyz"
                // and, without its first byte, "ab". With cut at 0 the length cut - 1 would wrap
                // round and take in all the text after the separator.
                if (cut > 0) {
                    EXPECT_TRUE(agrees(text.substr(1, cut - 1))) << entry.path();
                }
            }
        }
    }
}

}  // namespace
