// The start scans and the lazy automaton against the machine alone: every
// search that skips to a literal, over characters no match starts with or
// across text the automaton finds no match in, finds what stepping every
// start finds, in all three text forms; each is taken where it applies and
// not elsewhere; the automaton's cache keeps its bound; the vector forms
// agree with the portable one.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "tandril/text/uregex/engine/interface/compile_regex.h"
#include "tandril/text/uregex/engine/interface/regex_program_stream.h"
#include "tandril/text/uregex/engine/interface/regex_search.h"
#include "tandril/text/uregex/engine/machine/regex_lazy_dfa.h"
#include "tandril/text/uregex/engine/machine/regex_text_scan.h"
#include "tests/tandril/text/uregex/engine/machine_runs.h"
#include "tests/tandril/text/uregex/engine/random_patterns.h"

namespace {

using regex_testing::find_all;
using regex_testing::found_match;
using regex_testing::set_of;

// True when the lazy automaton took part.
template <class Unit>
bool expect_same_matches(RegexProgram const& program, std::basic_string<Unit> const& text, size_t range_end,
                         std::string const& where) {
    RegexMatchState with, without;
    EXPECT_EQ(find_all(program, text, range_end, true, with), find_all(program, text, range_end, false, without))
        << where << " (" << sizeof(Unit) * 8 << "-bit units, range end " << range_end << ")";
    return with.kept_dfa() != nullptr;
}

// Patterns that give each scan work: literal prefixes, literals between
// other parts, case-blind literals and alternatives, classes above
// Latin-1, and parts that match empty.
class scan_pattern_maker {
public:
    explicit scan_pattern_maker(std::mt19937& rng) : rng_(rng), random_(rng) {}

    std::string pattern() {
        switch (pick(8)) {
            case 0: return literal();
            case 1: return literal() + random_.pattern();
            case 2: return random_.pattern() + literal() + random_.pattern();
            case 3: return "(?i)" + literal() + (pick(2) ? random_.pattern() : "");
            case 4: return literal() + "|" + literal() + (pick(2) ? "|" + random_.pattern() : "");
            case 5: return above_latin1() + (pick(2) ? literal() : random_.pattern());
            case 6: return maybe_empty() + literal();
            default: return random_.pattern();
        }
    }

private:
    int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

    std::string literal() {
        static char const* const letters[] = {"a", "b", "k", "s", " ", "\\x{e9}", "\\x{212A}", "\\x{1F600}", "1"};
        std::string out;
        for (int n = 1 + pick(4); n > 0; --n) out += letters[pick(static_cast<int>(std::size(letters)))];
        return out;
    }

    std::string above_latin1() {
        static char const* const classes[] = {"[\\x{e9}-\\x{17F}]", "[\\x{212A}k]", "\\x{1F600}", "[^\\x{e9}a]",
                                              "(?i)\\x{17F}", "[\\x{100}-\\x{10FFFF}]"};
        return classes[pick(static_cast<int>(std::size(classes)))];
    }

    std::string maybe_empty() {
        static char const* const parts[] = {"a*", "(?=a)", "\\b", "^", "(?:b|)", "(?!k)", "$"};
        return parts[pick(static_cast<int>(std::size(parts)))];
    }

    std::mt19937& rng_;
    regex_testing::pattern_maker random_;
};

constexpr char32_t scan_letters[] = {U'a', U'b', U'k', U'K', 0x212A, U's', U'S',
                                     0x17F, U' ', U'\n', 0xE9, U'1', 0x1F600};

TEST(regex_start_scan, skipping_finds_what_stepping_every_start_finds) {
    std::mt19937 rng(90);
    scan_pattern_maker maker(rng);
    int compared = 0, crossed = 0;
    for (int i = 0; i < 3000; ++i) {
        std::vector<std::string> patterns{maker.pattern()};
        if (i % 3 == 0) patterns.push_back(maker.pattern());
        uint32_t failures = 0;
        RegexSetProgram const program = set_of(patterns, {}, &failures);
        if (failures) continue;
        std::string const where = patterns[0] + (patterns.size() > 1 ? " | " + patterns[1] : "");
        for (int t = 0; t < 4; ++t) {
            // Short texts, and long ones for the automaton, which leaves
            // short ranges to the machine.
            std::u32string text;
            for (int pieces = t % 2 ? 12 : 1; pieces > 0; --pieces) {
                std::u32string piece;
                regex_testing::random_text(rng, &piece, scan_letters, 40);
                text += piece;
            }
            size_t const cut = t == 3 && !text.empty() ? rng() % text.size() : text.size();
            crossed += expect_same_matches(program, text, cut, where + " on \"" + regex_testing::utf8_of(text) + "\"");
            // The same ends in the other forms: no cut inside a character.
            std::u32string const head = text.substr(0, cut);
            std::string const utf8 = regex_testing::utf8_of(text);
            std::u16string const utf16 = regex_testing::utf16_of(text);
            expect_same_matches(program, utf8, regex_testing::utf8_of(head).size(), where);
            expect_same_matches(program, utf16, regex_testing::utf16_of(head).size(), where);
            ++compared;
        }
    }
    EXPECT_GT(compared, 8000);
    EXPECT_GT(crossed, 500);
}

// UTF-32 text may hold any 32-bit value; no class holds one past U+10FFFF,
// but "not this" classes do.
TEST(regex_start_scan, units_past_the_code_points) {
    std::u32string const text = {U'a', 0x110000, U'b', 0xFFFFFFFF, 0xD800, U'a', U'b', 0x10FFFF, U'b'};
    for (char const* pattern : {"[^a]b", "\\Wb", "ab", "[\\x{100}-\\x{10FFFF}]b", ".b", "\\Hb", "(?i)b"}) {
        RegexSetProgram const program = set_of({pattern});
        expect_same_matches(program, text, text.size(), pattern);
    }
}

// The machine ends a run at a broken UTF-8 sequence: a literal beyond one
// is not skipped to.
TEST(regex_start_scan, broken_utf8_before_a_literal) {
    std::string const long_run(300, 'x');
    std::vector<std::string> const texts = {"ab\xFFspin", "\xE2\x82spin", "spin\xC0spin",
                                            "\xC3\xA9spin\xED\xA0\x80spin",
                                            long_run + "\xF0\x9F\x98spin" + long_run + "spin",
                                            long_run + "caf\xC3\xA9" + long_run + "\xC3"};
    for (std::string const& text : texts) {
        for (char const* pattern : {"spin", "pi|x", "caf\\x{e9}", "x+sp", "[sx]+"}) {
            RegexSetProgram const program = set_of({pattern});
            for (size_t cut : {text.size(), text.size() - 1, text.size() / 2}) {
                expect_same_matches(program, text, cut, std::string(pattern) + " on a broken text");
            }
        }
    }
}

// Texts of one repeated character, long enough for every vector block.
TEST(regex_start_scan, repeated_characters) {
    for (char const* pattern : {"aab", "a+b", "ba", "[ab]c", "(?i)ac|b", "a"}) {
        RegexSetProgram const program = set_of({pattern});
        for (size_t n : {0u, 1u, 7u, 8u, 9u, 63u, 1000u}) {
            std::u32string text(n, U'a');
            expect_same_matches(program, text, text.size(), pattern);
            text += U'b';
            expect_same_matches(program, text, text.size(), pattern);
        }
    }
}

// Patterns whose automaton has a state for each of the last n characters'
// choices: the cache fills, empties and, not repaying its cost, is given
// up, while the answers stay the machine's.
TEST(regex_start_scan, the_automaton_cache_keeps_its_bound) {
    std::mt19937 rng(3);
    for (char const* pattern : {"(?:a|b)*a(?:a|b){14}c", "a[ab]{12}b", "(?:a|b)*?a(?:a|b){16}(?:a|b)*?c|b{3}c"}) {
        RegexSetProgram const program = set_of({pattern});
        std::u32string text(100000, U'a');
        for (char32_t& c : text) c = rng() % 2 ? U'a' : U'b';
        for (size_t i = 5000; i < text.size(); i += 20011) text[i] = U'c';
        RegexMatchState with, without;
        EXPECT_EQ(find_all(program, text, text.size(), true, with),
                  find_all(program, text, text.size(), false, without))
            << pattern;
        regex_lazy_dfa const* dfa = with.kept_dfa();
        ASSERT_NE(dfa, nullptr) << pattern;
        EXPECT_LE(dfa->memory(), regex_lazy_dfa::memory_bound) << pattern;
        EXPECT_GT(dfa->resets(), 0u) << pattern;
    }
}

// Programs searched in turn with one state each keep an automaton of their
// own, more of them than the state keeps.
TEST(regex_start_scan, programs_searched_in_turn_share_a_state) {
    std::vector<RegexSetProgram> programs;
    for (char const* p : {"a+b", "[ab]c", "(?i)ba", "b\\w+", "k|ab", "a{2}"}) programs.push_back(set_of({p}));
    std::u32string text;
    for (int i = 0; i < 100; ++i) text += U"aab abc BA bk\n";
    RegexMatchState shared, alone;
    for (int round = 0; round < 3; ++round) {
        for (RegexSetProgram const& program : programs) {
            EXPECT_EQ(find_all(program, text, text.size(), true, shared),
                      find_all(program, text, text.size(), false, alone));
        }
    }
}

// A copy of a program shares its automaton, and reads its own code once
// the program it was built for is gone.
TEST(regex_start_scan, a_copy_searched_after_its_original_is_gone) {
    std::u32string before, after;
    for (int i = 0; i < 200; ++i) {
        before += U"ab abc ab\n";
        after += U"abd ba \u00E9b\n";  // characters the automaton has not met
    }
    RegexMatchState shared, alone;
    auto first = std::make_unique<RegexSetProgram>(set_of({"ab[cd]|ba|\\x{e9}"}));
    EXPECT_EQ(find_all(*first, before, before.size(), true, shared),
              find_all(*first, before, before.size(), false, alone));
    RegexSetProgram const copy = *first;
    first.reset();
    EXPECT_EQ(find_all(copy, after, after.size(), true, shared), find_all(copy, after, after.size(), false, alone));
}

// A text of one character the automaton's threads never leave, then a match.
TEST(regex_start_scan, long_stretches_without_a_finish) {
    for (char const* pattern : {"a+b", "(?:a|aa)+b", "a*?ab", "[ab]+c", "(a)\\1?x|a+y"}) {
        RegexSetProgram const program = set_of({pattern});
        if (program.bytecode.empty()) continue;
        for (char32_t last : {U'b', U'c', U'y', U'a'}) {
            std::u32string text(50000, U'a');
            text.back() = last;
            expect_same_matches(program, text, text.size(), pattern);
        }
    }
}

struct counted_scan {
    char const* pattern;
    int literal_utf32;  // whether each scan is taken over UTF-32 text
    int ranges_utf32;
    int set_utf32;
    int literal_utf8;  // and over UTF-8, which has no range scan
    int set_utf8;
};

TEST(regex_start_scan, each_scan_is_taken_where_it_applies) {
    // Long enough for the automaton, which leaves short ranges to the machine.
    std::u32string const text =
        std::u32string(U"if (spin_lock(&x)) error(3.14 * foo_bar); ") + U"Kelvin \u212A caf\u00E9 \U0001F600 _0\n" +
        std::u32string(300, U'=');
    std::string const utf8 = regex_testing::utf8_of(text);
    counted_scan const cases[] = {
        {"spin_lock", 1, 0, 0, 1, 0},
        {"\\bfoo\\w*", 1, 0, 0, 1, 0},
        {"x(?=\\))", 1, 0, 0, 1, 0},
        {"caf\\x{e9}", 1, 0, 0, 1, 0},
        {"[A-Za-z_][A-Za-z0-9_]*\\s*\\(", 0, 1, 0, 0, 1},
        {"(?i)error|warning|fatal", 0, 1, 0, 0, 1},
        {"(?i)k", 0, 1, 0, 0, 1},
        {"\\x{1F600}|\\x{e9}", 0, 1, 0, 0, 1},
        {"\\d+\\.\\d+", 0, 0, 1, 0, 1},
        {"\\w+", 0, 0, 1, 0, 1},
        {"(?i)\\b(?:if|else|for|while|do|return|goto|int|char|long)\\b", 0, 0, 1, 0, 1},
        {"a*", 0, 0, 0, 0, 0},           // matches empty
        {"\\b", 0, 0, 0, 0, 0},          // matches empty
        {"x|$", 0, 0, 0, 0, 0},          // matches empty
        {".x", 0, 0, 0, 0, 0},           // starts with nearly anything
        {"[^\\n]x", 0, 0, 0, 0, 0},      // no class past the code points is listed
        {"\\Wx", 0, 0, 0, 0, 0},
    };
    for (counted_scan const& c : cases) {
        RegexSetProgram const program = set_of({c.pattern});
        ASSERT_FALSE(program.bytecode.empty()) << c.pattern;
        // With captures asked, which the bounds automaton leaves to the machine.
        RegexMatchState state;
        regex_span<char32_t> bounds;
        std::vector<regex_span<char32_t>> captures;
        regex_set_search(program, text.data() + 1, text.data() + text.size(), text.data(), text.data() + text.size(), 0,
                         &bounds, &captures, state, {});
        regex_run_counters const& n = state.counters;
        EXPECT_EQ(n.literal_scans > 0, c.literal_utf32 != 0) << c.pattern;
        EXPECT_EQ(n.range_scans > 0, c.ranges_utf32 != 0) << c.pattern;
        EXPECT_EQ(n.set_scans > 0, c.set_utf32 != 0) << c.pattern;
        // The automaton crosses text wherever a scan is taken.
        EXPECT_EQ(n.dfa_runs > 0, c.literal_utf32 + c.ranges_utf32 + c.set_utf32 != 0) << c.pattern;
        regex_span<char> bounds8;
        std::vector<regex_span<char>> captures8;
        regex_set_search(program, utf8.data() + 1, utf8.data() + utf8.size(), utf8.data(), utf8.data() + utf8.size(), 0,
                         &bounds8, &captures8, state);
        EXPECT_EQ(n.literal_scans > 0, c.literal_utf8 != 0) << c.pattern;
        EXPECT_EQ(n.range_scans, 0u) << c.pattern;
        EXPECT_EQ(n.set_scans > 0, c.set_utf8 != 0) << c.pattern;
    }
}

// The literal every match holds, found where no match begins with one,
// and searched for before anything else is skipped over ranges too short
// for the automaton.
TEST(regex_start_scan, the_literal_every_match_holds) {
    struct case_ {
        char const* pattern;
        std::u32string required;
    };
    case_ const cases[] = {
        {"\\d+\\.\\d+", U"."},
        {"[A-Za-z_][A-Za-z0-9_]*\\s*\\(", U"("},
        {"[a-z]+foo[0-9]", U"foo"},
        {"\\w+(?:ab|cd)x\\x{e9}", U"x\u00E9"},
        {"[ab]+(?!x)cd", U"d"},  // the lookahead's body aside
        {"a|b", U""},
        {"[a-z]+(?:foo|fob)", U"fo"},
        {"[a-z]+(?:foo|bar)", U""},
        {"spin_lock", U""},  // a prefix instead
        {"(?i)[a-z]foo", U""},
        {"[a-z]x?", U""},
    };
    std::u32string const text = U"x = 3.14 + f(y) + zfoo1 + w_abx\u00E9; /* ab */ abd";
    for (case_ const& c : cases) {
        RegexSetProgram const program = set_of({c.pattern});
        ASSERT_FALSE(program.bytecode.empty()) << c.pattern;
        EXPECT_EQ(program.start_scan.required, c.required) << c.pattern;
        RegexMatchState state;
        regex_span<char32_t> bounds;
        regex_set_search(program, text.data(), text.data() + text.size(), text.data(), text.data() + text.size(), 0,
                         &bounds, nullptr, state, {});
        EXPECT_EQ(state.counters.required_scans > 0, !c.required.empty()) << c.pattern;
        expect_same_matches(program, text, text.size(), c.pattern);
        std::u32string const without = text.substr(0, text.find(U'x', 1));
        expect_same_matches(program, without, without.size(), c.pattern);
    }
}

// A read program gets the same scan as the compiled one.
TEST(regex_start_scan, a_stored_program_reads_back_with_its_scan) {
    std::vector<std::vector<std::string>> const lists = {{"spin_lock"}, {"spin_lock", "(?i)error"}};
    for (std::vector<std::string> const& patterns : lists) {
        RegexSetProgram const program = set_of(patterns);
        binary_output_stream out;
        write_regex_set_program(out, program);
        binary_input_stream in(out.begin, out.end);
        RegexSetProgram read;
        ASSERT_TRUE(read_regex_set_program(in, read));
        EXPECT_EQ(read.start_scan.prefix, patterns.size() == 1 ? U"spin_lock" : U"");
        EXPECT_TRUE(read.start_scan.has_first);
        EXPECT_EQ(read.start_scan.first_ranges, program.start_scan.first_ranges);
        EXPECT_EQ(read.start_scan.first_ranges.size(), patterns.size() == 1 ? 1u : 3u);
    }
}

TEST(regex_start_scan, vector_forms_agree_with_the_portable_one) {
    std::mt19937 rng(32);
    char32_t const alphabet[] = {U'a', U'b', U'c', 0xE9, 0x1F600, 0x80000000, 0xFFFFFFFF};
    for (int i = 0; i < 20000; ++i) {
        std::u32string text(rng() % 70, U'a');
        for (char32_t& c : text) c = alphabet[rng() % std::size(alphabet)];
        std::u32string literal(1 + rng() % 5, U'a');
        for (char32_t& c : literal) c = alphabet[rng() % 3];
        if (text.size() > literal.size() && rng() % 2) {
            literal = text.substr(rng() % (text.size() - literal.size()), literal.size());
        }
        std::vector<code_point_range> ranges;
        for (size_t const wanted = 1 + rng() % regex_first_range_limit; ranges.size() < wanted;) {
            uint32_t const lo = alphabet[rng() % std::size(alphabet)];
            uint32_t const hi = lo + 1 + rng() % 3;
            if (hi > lo) ranges.emplace_back(lo, hi);
        }
        size_t const from = text.empty() ? 0 : rng() % text.size();
        char32_t const* begin = text.data() + from;
        char32_t const* end = text.data() + text.size();
        char32_t const* literal_at = std::search(begin, end, literal.begin(), literal.end());
        char32_t const* range_at = std::find_if(begin, end, [&](char32_t c) {
            return std::any_of(ranges.begin(), ranges.end(),
                               [&](code_point_range const& r) { return c >= r.first && c < r.second; });
        });
        for (regex_vector_level level :
             {regex_vector_level::portable, regex_vector_level::sse2, regex_vector_level::avx2}) {
            if (!regex_vector_level_runs(level)) continue;
            EXPECT_EQ(find_literal_utf32(begin, end, literal.data(), literal.size(), level), literal_at)
                << static_cast<int>(level) << " at " << i;
            EXPECT_EQ(find_in_ranges_utf32(begin, end, ranges.data(), ranges.size(), level), range_at)
                << static_cast<int>(level) << " at " << i;
        }
    }
}

// The ranges of a match's second character, kept only where every match
// has one, and the scan that tests both characters.
TEST(regex_start_scan, the_second_character) {
    struct case_ {
        char const* pattern;
        std::vector<code_point_range> second;
    };
    case_ const cases[] = {
        {"(?i)error|warning|fatal", {{'A', 'A' + 1}, {'R', 'R' + 1}, {'a', 'a' + 1}, {'r', 'r' + 1}}},
        {"[ab]c", {{'c', 'd'}}},
        {"[ab](?=x)c|bd", {{'c', 'e'}}},  // the lookahead's body aside
        {"[ab]\\b[c-f]", {{'c', 'g'}}},
        {"[ab]", {}},    // a match of one character
        {"[ab]c?", {}},
        {"[ab].", {}},   // nearly anything second
        {"spin", {}},    // a prefix instead
    };
    std::u32string text;
    for (int i = 0; i < 40; ++i) text += U"error ab abd fatal bc ad Warn ";
    for (case_ const& c : cases) {
        RegexSetProgram const program = set_of({c.pattern});
        ASSERT_FALSE(program.bytecode.empty()) << c.pattern;
        EXPECT_EQ(program.start_scan.second_ranges, c.second) << c.pattern;
        std::vector<regex_span<char32_t>> captures;
        RegexMatchState state;
        regex_span<char32_t> bounds;
        regex_set_search(program, text.data(), text.data() + text.size(), text.data(), text.data() + text.size(), 0,
                         &bounds, &captures, state, {});
        EXPECT_EQ(state.counters.pair_scans > 0, !c.second.empty()) << c.pattern;
        expect_same_matches(program, text, text.size(), c.pattern);
    }
    std::mt19937 rng(44);
    char32_t const alphabet[] = {U'a', U'b', U'c', 0xE9, 0x80000000, 0xFFFFFFFF};
    for (int i = 0; i < 20000; ++i) {
        std::u32string text(rng() % 40, U'a');
        for (char32_t& c : text) c = alphabet[rng() % std::size(alphabet)];
        std::vector<code_point_range> sets[2];
        for (auto& ranges : sets) {
            for (size_t const wanted = 1 + rng() % 3; ranges.size() < wanted;) {
                uint32_t const lo = alphabet[rng() % std::size(alphabet)];
                if (lo + 1 > lo) ranges.emplace_back(lo, lo + 1);
            }
        }
        auto in = [](char32_t c, std::vector<code_point_range> const& ranges) {
            return std::any_of(ranges.begin(), ranges.end(),
                               [&](code_point_range const& r) { return c >= r.first && c < r.second; });
        };
        char32_t const* begin = text.data();
        char32_t const* end = begin + text.size();
        char32_t const* expected = end;
        for (char32_t const* at = begin; at + 1 < end; ++at) {
            if (in(at[0], sets[0]) && in(at[1], sets[1])) {
                expected = at;
                break;
            }
        }
        for (regex_vector_level level :
             {regex_vector_level::portable, regex_vector_level::sse2, regex_vector_level::avx2}) {
            if (!regex_vector_level_runs(level)) continue;
            EXPECT_EQ(find_pair_in_ranges_utf32(begin, end, sets[0].data(), sets[0].size(), sets[1].data(),
                                                sets[1].size(), level),
                      expected)
                << static_cast<int>(level) << " at " << i;
        }
    }
}

}  // namespace
