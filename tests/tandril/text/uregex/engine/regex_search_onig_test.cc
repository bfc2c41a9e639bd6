// Searches against Oniguruma (Ruby syntax) over random patterns of the
// shared dialect and random texts with two-, three- and four-byte
// characters and line feeds: one expression's match and captures, and set
// searches against Oniguruma's set search by position, with expressions
// excluded from empty matches at the search start and with the run's
// refusal of them; the three text forms give the same answers.

#include <gtest/gtest.h>

#include <random>
#include <span>

#include "tests/support/property_iterations.h"
#include "tests/tandril/text/uregex/engine/machine_runs.h"
#include "tests/tandril/text/uregex/engine/onig_oracle.h"
#include "tests/tandril/text/uregex/engine/random_patterns.h"

namespace {

using regex_testing::code_point_offsets;
using regex_testing::onig_search_text;
using regex_testing::onig_set_search_text;

constexpr char32_t wide_letters[] = {U'a', U'b', U'k', U'K', U's', U' ', U'\n', U'1', 0xE9, 0x212A, 0x1F600};

bool oniguruma_misses(std::string const& pattern) { return regex_testing::oniguruma_misses_matches(pattern); }

struct found_span {
    int32_t index = -1;
    long start = -1, end = -1;
    std::vector<long> registers;
    bool operator==(found_span const&) const = default;
};

std::ostream& operator<<(std::ostream& out, found_span const& f) {
    out << "#" << f.index << " [" << f.start << "," << f.end << ")";
    for (long r : f.registers) out << " " << r;
    return out;
}

template <class Unit>
found_span in_code_points(int32_t index, regex_span<Unit> bounds, std::vector<regex_span<Unit>> const& captures,
                          std::basic_string<Unit> const& text) {
    found_span out;
    out.index = index;
    if (index < 0) return out;
    std::vector<long> const offsets = code_point_offsets(text);
    auto at = [&](Unit const* p) { return p ? offsets[static_cast<size_t>(p - text.data())] : -1; };
    out.start = at(bounds.start);
    out.end = at(bounds.end);
    for (regex_span<Unit> const& c : captures) {
        out.registers.push_back(at(c.start));
        out.registers.push_back(at(c.end));
    }
    return out;
}

// Random patterns searched over random texts by both engines; the match
// and every capture agree.
// Searches six random texts with `program` and with Oniguruma, expecting
// the same match and captures; answers how many were compared.
int compare_on_random_texts(std::mt19937& rng, std::string const& pattern, RegexProgram const& program,
                            RegexMatchState& state) {
    int compared = 0;
    for (int t = 0; t < 6; ++t) {
        std::u32string text;
        std::string const utf8 = regex_testing::random_text(rng, &text, wide_letters, 10);
        regex_testing::onig_match const theirs = onig_search_text(pattern, &utf8);
        EXPECT_TRUE(theirs.compiled) << pattern;
        if (!theirs.compiled || oniguruma_misses(pattern) || theirs.gave_up) continue;
        regex_span<char> bounds;
        std::vector<regex_span<char>> captures;
        bool const found = regex_search(program, utf8.data(), utf8.data() + utf8.size(), &bounds, &captures, state);
        ++compared;
        std::string const where = pattern + " on \"" + utf8 + "\"";
        EXPECT_EQ(found, theirs.found) << where;
        if (!found || !theirs.found) continue;
        found_span const ours = in_code_points(0, bounds, captures, utf8);
        EXPECT_EQ(ours.start, theirs.start) << where;
        EXPECT_EQ(ours.end, theirs.end) << where;
        EXPECT_EQ(ours.registers, theirs.registers) << where;
    }
    return compared;
}

void search_as_oniguruma_does(std::mt19937& rng, bool empty_iterations, int rounds) {
    regex_testing::pattern_maker maker(rng, empty_iterations);
    RegexMatchState state;
    int compared = 0;
    for (int i = 0; i < rounds; ++i) {
        std::string const pattern = maker.pattern();
        RegexProgram program;
        ASSERT_TRUE(compile_regex(program, nullptr, pattern.data(), pattern.data() + pattern.size())) << pattern;
        compared += compare_on_random_texts(rng, pattern, program, state);
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(compared, rounds * 5);
}

TEST(regex_search_onig, one_expression_matches_and_captures) {
    std::mt19937 rng(5501);
    search_as_oniguruma_does(rng, false, token_testing::property_iterations(1500));
}

// An iteration that consumes nothing ends its loop, as in Oniguruma, also
// where it passed stores, anchors or lookaheads.
TEST(regex_search_onig, loops_whose_iterations_may_match_empty) {
    std::mt19937 rng(5502);
    search_as_oniguruma_does(rng, true, token_testing::property_iterations(1500));
}

// Loops whose preferred iteration consumes nothing, where the captures
// show whether the loop ended there or went round once more.
TEST(regex_search_onig, an_iteration_that_consumes_nothing_ends_its_loop) {
    struct probe {
        char const* pattern;
        char const* text;
    };
    probe const probes[] = {
        {"(|a)*", "a"},         {"(()|a)*", "a"},        {"(a?\?)*", "a"},          {"(?:|a)*", "a"},
        {"(?:(|a))*", "a"},     {"((|a))*", "a"},        {"(|a)+", "a"},           {"(a|)*", "a"},
        {"(a|)+", "aa"},        {"(|a)*b", "ab"},        {"(?:(^)|a)*$", "a"},     {"(?:()|a)*", "a"},
        {"((a|)*)*", "aa"},     {"(?:(a)|b|())*", "ab"}, {"((?=a)|a)*", "aa"},     {"(\\b|a)*", "a a"},
        {"(a|)*?b", "aab"},     {"(|a)+?b", "aab"},      {"((a)|(?!b))*", "aab"},  {"(?:(a?)(b?))*", "abba"},
    };
    RegexMatchState state;
    for (probe const& p : probes) {
        std::string const pattern = p.pattern, text = p.text;
        RegexProgram program;
        ASSERT_TRUE(compile_regex(program, nullptr, pattern.data(), pattern.data() + pattern.size())) << pattern;
        regex_testing::onig_match const theirs = onig_search_text(pattern, &text);
        ASSERT_TRUE(theirs.compiled && !theirs.gave_up) << pattern;
        regex_span<char> bounds;
        std::vector<regex_span<char>> captures;
        bool const found = regex_search(program, text.data(), text.data() + text.size(), &bounds, &captures, state);
        ASSERT_EQ(found, theirs.found) << pattern;
        if (!found) continue;
        found_span const ours = in_code_points(0, bounds, captures, text);
        EXPECT_EQ(ours, (found_span{0, theirs.start, theirs.end, theirs.registers})) << pattern << " on " << text;
    }
}

// Refusing an empty match at the search start, in Oniguruma's terms: the
// match must not end where the search began.
std::string refusing_empty_at_start(std::string const& pattern) { return "(?:" + pattern + ")(?!\\G)"; }

// The pattern with every \\G holding nowhere, in Oniguruma's terms.
std::string without_search_start(std::string const& pattern) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '\\' || i + 1 == pattern.size()) {
            out += pattern[i];
            continue;
        }
        out += pattern[i + 1] == 'G' ? std::string("(?!)") : pattern.substr(i, 2);
        ++i;
    }
    return out;
}

// A trailing lookahead that began at the search start, in an excluded
// expression, is refused when it finishes; a thread of a later start at the
// same instruction still matches.
TEST(regex_search_onig, a_refused_thread_does_not_hide_a_later_one) {
    struct probe {
        char const* pattern;
        std::u32string text;
    };
    probe const probes[] = {
        {"(?=[^\\s]?(?=[\\x{e9}K]))", U"s\u00E9"}, {"(?=a?b)", U"abb"}, {"(?=(a)?b)", U"abab"}, {"(?=a*b)", U"aab"},
    };
    RegexMatchState state;
    for (probe const& p : probes) {
        std::string const utf8 = regex_testing::utf8_of(p.text);
        RegexSetProgram const program = regex_testing::set_of({p.pattern});
        regex_testing::onig_set_match const theirs = onig_set_search_text({refusing_empty_at_start(p.pattern)}, utf8, 0);
        ASSERT_TRUE(theirs.compiled && theirs.as_single_searches) << p.pattern;
        regex_span<char32_t> bounds;
        std::vector<regex_span<char32_t>> captures;
        char32_t const* begin = p.text.data();
        char32_t const* end = begin + p.text.size();
        int32_t const index = regex_set_search(program, begin, end, begin, end, 0, &bounds, &captures, state, {0});
        EXPECT_EQ(in_code_points(index, bounds, captures, p.text),
                  (found_span{theirs.index, theirs.start, theirs.end, theirs.registers}))
            << p.pattern << " on " << utf8;
    }
}

TEST(regex_search_onig, set_searches_from_any_start) {
    std::mt19937 rng(6603);
    regex_testing::pattern_maker maker(rng);
    RegexMatchState state;
    int const rounds = token_testing::property_iterations(1200);
    int compared = 0;
    for (int i = 0; i < rounds; ++i) {
        size_t const count = 1 + rng() % 4;
        std::vector<std::string> patterns;
        for (size_t k = 0; k < count; ++k) patterns.push_back(maker.pattern());
        bool skip = false;
        for (std::string const& p : patterns) skip |= oniguruma_misses(p);
        if (skip) continue;
        // Plain, with excluded expressions, or with refusing expressions
        // and the run flag; a refusing subset of one or two. A quarter of
        // the searches hold \G nowhere.
        int const mode = static_cast<int>(rng() % 3);
        bool const no_search_start = rng() % 4 == 0;
        std::vector<int32_t> excluded;
        std::vector<int> parse_flags(count, 0);
        std::vector<std::string> theirs_patterns = patterns;
        for (size_t k = 0; k < count; ++k) {
            if (no_search_start) theirs_patterns[k] = without_search_start(patterns[k]);
            if (mode == 0 || rng() % 2) continue;
            if (mode == 1) excluded.push_back(static_cast<int32_t>(k));
            if (mode == 2) parse_flags[k] = REGEX_REFUSE_EMPTY_AT_START;
            theirs_patterns[k] = refusing_empty_at_start(theirs_patterns[k]);
        }
        int const run_flags = (mode == 2 ? REGEX_RUN_REFUSE_EMPTY_AT_START : 0) |
                              (no_search_start ? REGEX_RUN_NO_SEARCH_START_ANCHOR : 0);
        uint32_t failures = 0;
        RegexSetProgram const program = regex_testing::set_of(patterns, parse_flags, &failures);
        ASSERT_EQ(failures, 0u) << patterns[0];
        for (int t = 0; t < 5; ++t) {
            std::u32string text;
            std::string const utf8 = regex_testing::random_text(rng, &text, wide_letters, 10);
            long const from = static_cast<long>(rng() % (text.size() + 1));
            regex_testing::onig_set_match const theirs = onig_set_search_text(theirs_patterns, utf8, from);
            ASSERT_TRUE(theirs.compiled) << theirs_patterns[0];
            if (!theirs.as_single_searches) continue;  // Oniguruma disagrees with itself
            found_span expected{theirs.index, theirs.start, theirs.end, theirs.registers};
            std::string where;
            for (std::string const& p : patterns) where += p + " | ";
            where += "on \"" + utf8 + "\" from " + std::to_string(from) + " mode " + std::to_string(mode);
            ++compared;

            std::u16string const utf16 = regex_testing::utf16_of(text);
            std::vector<long> const at16 = code_point_offsets(utf16);
            size_t const from16 = static_cast<size_t>(std::find(at16.begin(), at16.end(), from) - at16.begin());
            regex_span<char16_t> b16;
            std::vector<regex_span<char16_t>> c16;
            int32_t const i16 = regex_set_search(program, utf16.data() + from16, utf16.data() + utf16.size(),
                                                 utf16.data(), utf16.data() + utf16.size(), run_flags, &b16, &c16,
                                                 state, excluded);
            EXPECT_EQ(in_code_points(i16, b16, c16, utf16), expected) << where << " (UTF-16)";

            regex_span<char32_t> b32;
            std::vector<regex_span<char32_t>> c32;
            int32_t const i32 = regex_set_search(program, text.data() + from, text.data() + text.size(), text.data(),
                                                 text.data() + text.size(), run_flags, &b32, &c32, state, excluded);
            EXPECT_EQ(in_code_points(i32, b32, c32, text), expected) << where << " (UTF-32)";

            if (!excluded.empty()) continue;  // the UTF-8 form takes no excluded list
            std::vector<long> const at8 = code_point_offsets(utf8);
            size_t const from8 = static_cast<size_t>(std::find(at8.begin(), at8.end(), from) - at8.begin());
            regex_span<char> b8;
            std::vector<regex_span<char>> c8;
            int32_t const i8 = regex_set_search(program, utf8.data() + from8, utf8.data() + utf8.size(), utf8.data(),
                                                utf8.data() + utf8.size(), run_flags, &b8, &c8, state);
            EXPECT_EQ(in_code_points(i8, b8, c8, utf8), expected) << where << " (UTF-8)";
        }
    }
    EXPECT_GT(compared, rounds * 3);
}

struct every_start_probe {
    char const* pattern;
    std::u32string text;
};

// Each pattern searched from every start of its text in the three text
// forms finds what Oniguruma's search from there finds.
void search_from_every_start_as_oniguruma_does(std::span<every_start_probe const> probes) {
    RegexMatchState state;
    for (every_start_probe const& p : probes) {
        std::string const utf8 = regex_testing::utf8_of(p.text);
        RegexSetProgram const program = regex_testing::set_of({p.pattern});
        ASSERT_NE(program.expression_registers[0], regex_expression_unavailable) << p.pattern;
        std::u16string const utf16 = regex_testing::utf16_of(p.text);
        std::vector<long> const at16 = code_point_offsets(utf16);
        std::vector<long> const at8 = code_point_offsets(utf8);
        for (long from = 0; from <= static_cast<long>(p.text.size()); ++from) {
            regex_testing::onig_set_match const theirs = onig_set_search_text({p.pattern}, utf8, from);
            ASSERT_TRUE(theirs.compiled && theirs.as_single_searches) << p.pattern;
            found_span const expected{theirs.index, theirs.start, theirs.end, theirs.registers};
            std::string const where = std::string(p.pattern) + " on \"" + utf8 + "\" from " + std::to_string(from);

            regex_span<char32_t> b32;
            std::vector<regex_span<char32_t>> c32;
            int32_t const i32 = regex_set_search(program, p.text.data() + from, p.text.data() + p.text.size(),
                                                 p.text.data(), p.text.data() + p.text.size(), 0, &b32, &c32, state, {});
            EXPECT_EQ(in_code_points(i32, b32, c32, p.text), expected) << where << " (UTF-32)";

            size_t const from16 = static_cast<size_t>(std::find(at16.begin(), at16.end(), from) - at16.begin());
            regex_span<char16_t> b16;
            std::vector<regex_span<char16_t>> c16;
            int32_t const i16 = regex_set_search(program, utf16.data() + from16, utf16.data() + utf16.size(),
                                                 utf16.data(), utf16.data() + utf16.size(), 0, &b16, &c16, state, {});
            EXPECT_EQ(in_code_points(i16, b16, c16, utf16), expected) << where << " (UTF-16)";

            size_t const from8 = static_cast<size_t>(std::find(at8.begin(), at8.end(), from) - at8.begin());
            regex_span<char> b8;
            std::vector<regex_span<char>> c8;
            int32_t const i8 = regex_set_search(program, utf8.data() + from8, utf8.data() + utf8.size(), utf8.data(),
                                                utf8.data() + utf8.size(), 0, &b8, &c8, state);
            EXPECT_EQ(in_code_points(i8, b8, c8, utf8), expected) << where << " (UTF-8)";
        }
    }
}

// Look-behinds of the forms grammars write, from every search start: the
// text before the start is seen, multi-unit characters are stepped over
// whole in each form, and a match may begin inside what a look-behind reads.
TEST(regex_search_onig, look_behinds_from_every_start) {
    every_start_probe const probes[] = {
        {"(?<!\\.|\\$)\\b(?:ab|c)", U"x.ab $c cab c"},
        {"(?<!else|new|return)\\s+(\\w+)", U"return x new  y z  w else q"},
        {"(?<=\\w)\\.", U"a. .b."},
        {"(?<=^|\\s)#\\w+", U"#a b#c #d\n#e"},
        {"(?<![\\w$])a", U"a$a ba a"},
        {"(?i)(?<=ab)c", U"ABc aBc abC xbc"},
        {"(?<!\\\\)\"", U"\\\" \" a\""},
        {"(?<=a{2})b", U"ab aab aaab"},
        {"(?<=a(?:b|cc)?)x", U"ax abx accx acx"},
        {"(?<!^)x", U"xx\nxx"},
        {"(?<=\\b)x|(?<!\\B)y", U"x ax y by"},
        {"(?<=\\x{e9})a", U"\u00E9a ea"},
        {"(?<=\\x{1F600}|b)a", U"\U0001F600a ba ca"},
        {"(?<!\\x{1F600})a", U"\U0001F600a a"},
        {"(?<=[^\\x{0}-\\x{7F}]{2})z", U"\u00E9\u00E9z \u00E9z \U0001F600\u00E9z"},
        {"x(?<=ax)y", U"axy bxy"},
        {"(?<=)a|(?<!)b", U"ab"},
        {"(?<=a|bc|def)g", U"ag bcg defg efg"},
    };
    search_from_every_start_as_oniguruma_does(probes);
}

// Atomic groups and possessive repeats of the forms grammars write, and
// each lowering rule: a loop gives back nothing, a failed first
// alternative leaves the second, an optional part is taken only where what
// follows matches after it, and captures keep the first way's bounds.
TEST(regex_search_onig, atomic_groups_from_every_start) {
    every_start_probe const probes[] = {
        {"(?>\\\\\\s*\\n)x", U"\\ \n \nx \\\nx \\\n\n\n"},
        {"(?:[A-Za-z_][A-Za-z0-9_]*+|::)++\\s*\\(", U"a::b_1 (x ::c(d::(e f("},
        {"((?:[A-Za-z_][A-Za-z0-9_]*::)*+~[A-Za-z_]\\w*)", U"a::b::~c ::~d ~e a::~"},
        {"\\b(class|struct)\\b\\s*([_A-Za-z][_A-Za-z0-9]*\\b)?+(\\s*:)?", U"class A : struct  : class:"},
        {"(?x) (?: \\b[A-Za-z_][A-Za-z0-9_]*+\\b | :: )*+ \\(", U"a b::c( ::( x1("},
        {"(?>a*a)b", U"aab ab b aaab"},
        {"(?>a+)ab|(?>a+)b", U"aab ab b"},
        {"(?>a|ab)c", U"abc ac"},
        {"(?>(a)|(ab))(c)?", U"abc ac"},
        {"(?>(a)?ab)", U"ab aab"},
        {"(?>a?)a", U"a aa"},
        {"(?>(a|ab)?)b", U"ab abb b"},
        {"a?+b", U"ab b aab"},
        {"(?:ab)*+a", U"ababa aba a"},
        {"(?>\\w+)\\b", U"ab c\u00E9 \U0001F600x"},
        {"(?>[^\\x{0}-\\x{7F}]*)z", U"\u00E9\u00E9z \U0001F600z z"},
        {"(?i)(?>k+)s", U"kK\u212Aks KS"},
        {"(?>(?<=a)b|b)c", U"abc bc"},
        {"(?>a(?=b)|a)b*+c", U"abbc ac"},
        {"(?>)a|b?+", U"a b"},
        {"(?>a*)*b", U"aab b"},
        {"\"(?=(\\\\.|[^\"/])++/)", U"\"a\\/b/ \"/ \"\\\\/"},
        {"(?:(a)|ab|(b))*+c", U"abac abbc ac"},
        {"(?>(?:a|ab)*)c", U"abac abc ac"},
    };
    search_from_every_start_as_oniguruma_does(probes);
}

// Named groups number in line with plain ones, as the lexer's Oniguruma
// numbers them, a name used twice included (the C grammar's numbers).
TEST(regex_search_onig, named_groups_capture_in_line_with_the_others) {
    every_start_probe const probes[] = {
        {"(a)(?<n>b)(c)", U"abc ab"},
        {"(?<x_1>a)|(?<x_1>b)(c)?", U"ba bc a"},
        {"(?x) \\b (?i: 0x ([0-9a-f]+) | ([0-9]+) ) ( (?<inc>') | \\b )", U"0x1F' 12 0x 7'"},
        {"(?<A>(?<B>a)b)+", U"abab b"},
    };
    search_from_every_start_as_oniguruma_does(probes);
}

// Bodies whose first way a single forward pass cannot pick are refused by
// name, so that the caller can give them to a backtracking library.
TEST(regex_search_onig, atomic_bodies_of_other_forms_are_refused) {
    struct refusal {
        char const* pattern;
        char const* error;
    };
    refusal const refusals[] = {
        {"(?>a*?a)", "Atomic groups are not supported"},
        {"(?>a{1,3})a", "Atomic groups are not supported"},
        {"(?>(a|ab)c)", "Atomic groups are not supported"},
        {"(?>(a|ab)?b)", "Atomic groups are not supported"},
        {"(?:a?|ab)*+c", "Possessive quantifiers are unsupported"},
        {"(?>(?:a|ab)*a)", "Atomic groups are not supported"},
        {"(?:a?)++", "Possessive quantifiers are unsupported"},
        {"a*+*", "Invalid target for quantifier"},
    };
    for (refusal const& r : refusals) {
        RegexCompileCache cache;
        regex_parse_result const parsed = parse_regex(substring(r.pattern), 0, -1, cache);
        EXPECT_EQ(parsed.root, nullptr) << r.pattern;
        EXPECT_EQ(parsed.error_text, r.error) << r.pattern;
    }
}

// Random patterns with atomic groups and possessive repeats: every one the
// dialect accepts matches and captures as in Oniguruma, and most forms are
// accepted.
TEST(regex_search_onig, atomic_groups_match_and_capture) {
    std::mt19937 rng(5507);
    regex_testing::pattern_maker maker(rng, false, true);
    RegexMatchState state;
    int const rounds = token_testing::property_iterations(1500);
    int accepted = 0;
    for (int i = 0; i < rounds; ++i) {
        std::string const pattern = maker.pattern();
        RegexProgram program;
        std::string error;
        if (!compile_regex(program, nullptr, pattern.data(), pattern.data() + pattern.size(), &error)) {
            EXPECT_TRUE(error == "Atomic groups are not supported" || error == "Possessive quantifiers are unsupported")
                << pattern << ": " << error;
            continue;
        }
        ++accepted;
        compare_on_random_texts(rng, pattern, program, state);
        if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(accepted, rounds / 2);
}

// Word tests see the character before the search start whole in every
// form, an astral letter included.
TEST(regex_search_onig, word_boundary_after_an_astral_letter) {
    std::u32string const text = U"\U0001D400b";  // MATHEMATICAL BOLD CAPITAL A, a letter
    std::string const utf8 = regex_testing::utf8_of(text);
    for (std::string const pattern : {"\\bb", "\\Bb"}) {
        RegexSetProgram const program = regex_testing::set_of({pattern});
        regex_testing::onig_set_match const theirs = onig_set_search_text({pattern}, utf8, 1);
        RegexMatchState state;
        std::u16string const utf16 = regex_testing::utf16_of(text);
        regex_span<char16_t> b16;
        int32_t const i16 = regex_set_search(program, utf16.data() + 2, utf16.data() + 3, utf16.data(),
                                             utf16.data() + 3, 0, &b16, nullptr, state, {});
        int32_t const i32 = regex_set_search(program, text.data() + 1, text.data() + 2, text.data(), text.data() + 2,
                                             0, nullptr, nullptr, state, {});
        int32_t const i8 = regex_set_search(program, utf8.data() + 4, utf8.data() + 5, utf8.data(), utf8.data() + 5, 0,
                                            nullptr, nullptr, state);
        EXPECT_EQ(i16, theirs.index) << pattern;
        EXPECT_EQ(i32, theirs.index) << pattern;
        EXPECT_EQ(i8, theirs.index) << pattern;
    }
}

}  // namespace
