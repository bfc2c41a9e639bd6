// The bounds automaton against the machine alone: every search that reads
// no captures finds the bounds and expression that stepping every start
// finds, in all three text forms, with anchors, sets, case-blind parts and
// cut ranges; it is taken where it applies and not elsewhere; its cache
// keeps its bound.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tandril/text/uregex/engine/interface/regex_search.h"
#include "tandril/text/uregex/engine/machine/regex_bounds_dfa.h"
#include "tests/tandril/text/uregex/engine/machine_runs.h"
#include "tests/tandril/text/uregex/engine/random_patterns.h"

namespace {

using regex_testing::find_all;
using regex_testing::found_match;
using regex_testing::set_of;

std::vector<found_match> bounds_of(std::vector<found_match> matches) {
    for (found_match& m : matches) m.registers.clear();
    return matches;
}

// True when the bounds automaton ran the program.
template <class Unit>
bool expect_same_bounds(RegexProgram const& program, std::basic_string<Unit> const& text, size_t range_end,
                        std::string const& where) {
    RegexMatchState with, without;
    EXPECT_EQ(bounds_of(find_all(program, text, range_end, true, with, REGEX_RUN_BOUNDS_ONLY)),
              bounds_of(find_all(program, text, range_end, false, without)))
        << where << " (" << sizeof(Unit) * 8 << "-bit units, range end " << range_end << ")";
    regex_bounds_dfa const* dfa = with.kept_bounds_dfa();
    return dfa && dfa->runs_program();
}

// Random patterns with the parts the automaton must get exactly right:
// anchors of every kind, literals inside and at the start, alternatives
// whose order decides the end, classes above Latin-1.
class bounds_pattern_maker {
public:
    explicit bounds_pattern_maker(std::mt19937& rng) : rng_(rng), random_(rng) {}

    std::string pattern() {
        std::string out;
        for (int parts = 1 + pick(4); parts > 0; --parts) out += part();
        return pick(4) == 0 ? "(?i)" + out : out;
    }

private:
    int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

    std::string part() {
        static char const* const fixed[] = {"\\b",   "\\B",        "^",    "$",        "\\A",     "\\z",
                                            "\\w+",  "[a-k]+?",    "\\s*", "(?:ab|a)", "(?:a|ab)", "\\x{212A}",
                                            "\\d+",  "[^\\n]{1,3}", "b|",  "(a)\\b",   "(?:ka)*"};
        switch (pick(4)) {
            case 0: return random_.pattern();
            case 1: return literal();
            default: return fixed[pick(static_cast<int>(std::size(fixed)))];
        }
    }

    std::string literal() {
        static char const* const letters[] = {"a", "b", "k", " ", "\\x{e9}", "\\x{1F600}", "1", "\\n"};
        std::string out;
        for (int n = 1 + pick(3); n > 0; --n) out += letters[pick(static_cast<int>(std::size(letters)))];
        return out;
    }

    std::mt19937& rng_;
    regex_testing::pattern_maker random_;
};

constexpr char32_t bounds_letters[] = {U'a', U'b', U'k', U'K', 0x212A, U' ', U'\n', 0xE9, U'1', U'_', 0x1F600};

TEST(regex_bounds_dfa, bounds_are_the_machines) {
    std::mt19937 rng(17);
    bounds_pattern_maker maker(rng);
    int compared = 0, ran = 0;
    for (int i = 0; i < 2000; ++i) {
        std::vector<std::string> patterns{maker.pattern()};
        if (i % 3 == 0) patterns.push_back(maker.pattern());
        uint32_t failures = 0;
        RegexSetProgram const program = set_of(patterns, {}, &failures);
        if (failures) continue;
        std::string const where = patterns[0] + (patterns.size() > 1 ? " | " + patterns[1] : "");
        for (int t = 0; t < 3; ++t) {
            // Long enough for the automaton, which leaves short ranges to the machine.
            std::u32string text;
            while (text.size() < 300) {
                std::u32string piece;
                regex_testing::random_text(rng, &piece, bounds_letters, 30);
                text += piece;
            }
            size_t const cut = t == 2 ? 260 + rng() % (text.size() - 260) : text.size();
            std::string const on = where + " on \"" + regex_testing::utf8_of(text) + "\"";
            ran += expect_same_bounds(program, text, cut, on);
            std::u32string const head = text.substr(0, cut);
            expect_same_bounds(program, regex_testing::utf8_of(text), regex_testing::utf8_of(head).size(), on);
            expect_same_bounds(program, regex_testing::utf16_of(text), regex_testing::utf16_of(head).size(), on);
            ++compared;
        }
    }
    EXPECT_GT(compared, 4000);
    EXPECT_GT(ran, 1000);
}

// Broken UTF-8 and UTF-32 units past the code points: the automaton leaves
// what it cannot decode to the machine.
TEST(regex_bounds_dfa, texts_it_cannot_decode) {
    std::string const run(300, 'x');
    for (std::string const& text : {run + "ab\xFFspin" + run, run + "\xE2\x82spin x", run + "spin\xC0spin",
                                    run + "\xC3\xA9spin\xED\xA0\x80spin", "spin" + run + "\xC3"}) {
        for (char const* pattern : {"spin", "pi|x", "\\bx+\\b", "x+sp", "[sx]+$"}) {
            RegexSetProgram const program = set_of({pattern});
            for (size_t cut : {text.size(), text.size() - 1, text.size() - 5}) {
                expect_same_bounds(program, text, cut, std::string(pattern) + " on a broken text");
            }
        }
    }
    std::u32string text(300, U'a');
    text += {0x110000, U'b', 0xFFFFFFFF, 0xD800, U'a', U'b', 0x10FFFF, U'b'};
    for (char const* pattern : {"[^a]b", "\\Wb", "ab", ".b\\b", "(?i)b"}) {
        expect_same_bounds(set_of({pattern}), text, text.size(), pattern);
    }
}

struct counted_path {
    char const* pattern;
    bool bounds;  // whether the automaton answers a search without captures
};

TEST(regex_bounds_dfa, taken_where_it_applies) {
    std::u32string const text = std::u32string(300, U'=') +
                                U"if (spin_lock(&x)) error(3.14 * foo_bar);\n#include <a.h>\n Kelvin \u212A caf\u00E9";
    counted_path const cases[] = {
        {"[A-Za-z_][A-Za-z0-9_]*\\s*\\(", true},
        {"(?i)\\b(?:if|else|for|while|return|goto|int)\\b", true},
        {"spin_lock", true},
        {"\\bfoo\\w*", true},
        {"^\\s*#\\s*include\\s*[<\"]([^>\"]+)[>\"]", true},  // its group is not asked for
        {"\\d+\\.\\d+|\\x{212A}", true},
        {"x(?=\\))", false},   // a lookahead
        {"x(?!y)", false},
        {"a*", false},         // no start scan: it matches empty
        {".x", false},
    };
    for (counted_path const& c : cases) {
        RegexSetProgram const program = set_of({c.pattern});
        ASSERT_FALSE(program.bytecode.empty()) << c.pattern;
        char32_t const* begin = text.data();
        char32_t const* end = begin + text.size();
        RegexMatchState state;
        regex_span<char32_t> bounds;
        regex_set_search(program, begin, end, begin, end, 0, &bounds, nullptr, state, {});
        EXPECT_EQ(state.counters.bounds_runs > 0, c.bounds) << c.pattern;
        EXPECT_EQ(state.counters.bounds_given_up, 0u) << c.pattern;
        // Captures asked, an anchored search, a short range, an excluded
        // expression: the machine's.
        std::vector<regex_span<char32_t>> captures;
        regex_set_search(program, begin, end, begin, end, 0, &bounds, &captures, state, {});
        EXPECT_EQ(state.counters.bounds_runs, 0u) << c.pattern;
        regex_set_search(program, begin, end, begin, end, REGEX_RUN_ANCHORED, &bounds, nullptr, state, {});
        EXPECT_EQ(state.counters.bounds_runs, 0u) << c.pattern;
        regex_set_search(program, end - 100, end, begin, end, 0, &bounds, nullptr, state, {});
        EXPECT_EQ(state.counters.bounds_runs, 0u) << c.pattern;
        regex_set_search(program, begin, end, begin, end, 0, &bounds, nullptr, state, {0});
        EXPECT_EQ(state.counters.bounds_runs, 0u) << c.pattern;
    }
}

// A program whose matches start only at line starts skips to them, and
// finds what the machine finds; one that can start elsewhere does not.
TEST(regex_bounds_dfa, line_start_patterns) {
    struct case_ {
        char const* pattern;
        bool line_starts;
    };
    case_ const cases[] = {
        {"^\\s*#\\s*include", true}, {"\\A\\w+", true}, {"(?:^a|^b)k", true}, {"(?:^a|\\Ab)", true},
        {"^a|b", false},           {"a^", false},        {"\\b^a", true}, {"(?:^)?a", false},
        {"^\\n", true},
    };
    std::mt19937 rng(11);
    for (case_ const& c : cases) {
        RegexSetProgram const program = set_of({c.pattern});
        ASSERT_FALSE(program.bytecode.empty()) << c.pattern;
        for (int t = 0; t < 20; ++t) {
            std::u32string text;
            while (text.size() < 400) {
                std::u32string piece;
                regex_testing::random_text(rng, &piece, bounds_letters, 12);
                text += piece + (rng() % 2 ? U"\n" : U"#include ");
            }
            expect_same_bounds(program, text, text.size(), c.pattern);
        }
        RegexMatchState state;
        std::u32string const text(300, U'\n');
        regex_span<char32_t> bounds;
        regex_set_search(program, text.data(), text.data() + text.size(), text.data(), text.data() + text.size(), 0,
                         &bounds, nullptr, state, {});
        ASSERT_NE(state.kept_bounds_dfa(), nullptr) << c.pattern;
        EXPECT_EQ(state.kept_bounds_dfa()->starts_at_line_starts(), c.line_starts) << c.pattern;
    }
}

// A scan one character at a time stops being tried where its stops come
// every few characters, and goes on where they are far apart.
TEST(regex_bounds_dfa, slow_scans_are_tried_while_they_skip_far) {
    struct case_ {
        char const* pattern;
        char32_t const* piece;
        bool scans_go_on;
    };
    case_ const cases[] = {
        {"(?i)\\b(?:abc|cde|efg|ghi|ijk|klm|mno|opq|qrs)x", U"ab cd ef gh ", false},
        {"\\d+\\.\\d+", U"if (a == b) return f(x); 1 ", true},
    };
    for (case_ const& c : cases) {
        RegexSetProgram const program = set_of({c.pattern});
        ASSERT_TRUE(program.start_scan.first_ranges.empty() && program.start_scan.prefix.empty()) << c.pattern;
        std::u32string text;
        for (int i = 0; i < 5000; ++i) text += c.piece;
        RegexMatchState state;
        regex_span<char32_t> bounds;
        regex_set_search(program, text.data(), text.data() + text.size(), text.data(), text.data() + text.size(), 0,
                         &bounds, nullptr, state, {});
        EXPECT_EQ(state.counters.bounds_runs, 1u) << c.pattern;
        EXPECT_EQ(state.counters.set_scans > 2000, c.scans_go_on) << c.pattern << ": " << state.counters.set_scans;
        expect_same_bounds(program, text, text.size(), c.pattern);
    }
}

// Patterns whose automaton has a state for each of the last n characters'
// choices: the cache fills, empties and is given up, while the answers stay
// the machine's.
TEST(regex_bounds_dfa, the_cache_keeps_its_bound) {
    std::mt19937 rng(5);
    for (char const* pattern : {"(?:a|b)*a(?:a|b){14}c", "a[ab]{12}b", "\\b(?:a|b)*?a(?:a|b){16}(?:a|b)*?c|b{3}c"}) {
        RegexSetProgram const program = set_of({pattern});
        std::u32string text(100000, U'a');
        for (char32_t& c : text) c = rng() % 2 ? U'a' : U'b';
        for (size_t i = 5000; i < text.size(); i += 20011) text[i] = U'c';
        RegexMatchState with, without;
        EXPECT_EQ(bounds_of(find_all(program, text, text.size(), true, with, REGEX_RUN_BOUNDS_ONLY)),
                  bounds_of(find_all(program, text, text.size(), false, without)))
            << pattern;
        regex_bounds_dfa const* dfa = with.kept_bounds_dfa();
        ASSERT_NE(dfa, nullptr) << pattern;
        EXPECT_LE(dfa->memory(), regex_bounds_dfa::memory_bound) << pattern;
        EXPECT_GT(dfa->resets(), 0u) << pattern;
    }
}

}  // namespace
