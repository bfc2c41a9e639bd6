#include "tandril/text/lexer/onig_regex.h"

#include <gtest/gtest.h>

#include <latch>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "core/utf_conversions.h"
#include "tests/support/onig_utf8_twin.h"
#include "tests/support/property_iterations.h"

namespace {

unsigned const capture_groups = 256;
unsigned const capture_groups_not_empty = 288;

onig_regex compiled(std::string const& pattern, uint32_t flags = 0) {
    result<onig_regex> regex = compile_onig_regex(pattern, flags);
    EXPECT_TRUE(regex.ok()) << pattern << ": " << (regex.ok() ? "" : regex.error().message);
    return regex.ok() ? std::move(regex).value() : onig_regex{};
}

// Every group's span in characters from the text begin, -1 when unset, as
// the UTF-8 twin reports them; empty when nothing matched.
std::vector<long> spans_of(onig_match const& match, onig_regex const& regex, char32_t const* text) {
    std::vector<long> spans;
    for (uint32_t group = 0; group < onig_regex_group_count(regex); ++group) {
        bool const matched = onig_capture_matched(match, group);
        spans.push_back(matched ? onig_capture_begin(match, group) - text : -1);
        spans.push_back(matched ? onig_capture_end(match, group) - text : -1);
    }
    return spans;
}

struct search_outcome {
    bool ok = false;
    bool found = false;
    std::vector<long> spans;
};

search_outcome search(onig_regex const& regex, std::u32string const& text, long start, long range) {
    onig_match match;
    char32_t const* begin = text.data();
    result<bool> found =
        search_onig_regex(begin + start, begin + range, begin, begin + text.size(), &match, regex);
    search_outcome outcome;
    outcome.ok = found.ok();
    outcome.found = found.ok() && found.value();
    if (outcome.found) outcome.spans = spans_of(match, regex, begin);
    return outcome;
}

TEST(onig_regex, compile_errors_carry_the_library_text_and_the_pattern_as_given) {
    // Among them errors that quote a group name from the converted pattern.
    for (std::string const pattern : {"(ab", "a)", "[a", "[b-a]", "*a", "(?<n>a)\\k<m>", "\\k<zz>", "(?<1a>x)",
                                      "\\g<1a>", "\\p{Nope}", "(?z)"}) {
        result<onig_regex> regex = compile_onig_regex(pattern, 0);
        onig_twin::twin_result const twin = onig_twin::search_utf8_twin(pattern, capture_groups, nullptr);
        ASSERT_FALSE(twin.compiled) << pattern;
        ASSERT_FALSE(regex.ok()) << pattern;
        EXPECT_EQ(regex.error().message, twin.error + " in regex " + pattern);
        EXPECT_STREQ(regex.error().location.function, "parse");
        EXPECT_STREQ(regex.error().location.file, "src/tandril/text/lexer/onig_regex");
        EXPECT_EQ(regex.error().location.line, 66);
    }
}

TEST(onig_regex, look_behinds_of_alternatives_of_different_lengths_compile_and_match) {
    struct look_behind_case {
        char const* pattern;
        char32_t const* text;
        long begin;  // of group 0, -1 for no match
        long end;
    };
    // Shapes of installed grammars: alternatives of different lengths inside
    // a group, and a bounded quantifier.
    look_behind_case const cases[] = {
        {"(?<![0-9A-Z_a-z])([0-9A-Z_a-z]+)((?<!s(?:uper|elf))::)", U"self::x", -1, -1},
        {"(?<![0-9A-Z_a-z])([0-9A-Z_a-z]+)((?<!s(?:uper|elf))::)", U"a super::x io::y", 11, 15},
        {"(?<=\\{|\\{\\s+|[^$0-:@-Z_a-z]do|^do|[^$0-:@-Z_a-z]do\\s+|^do\\s+)(\\|)", U"a.each {  |x|", 10, 11},
        {"(?<=\\{|\\{\\s+|[^$0-:@-Z_a-z]do|^do|[^$0-:@-Z_a-z]do\\s+|^do\\s+)(\\|)", U"x do |y|", 5, 6},
        {"(?<=\\{|\\{\\s+|[^$0-:@-Z_a-z]do|^do|[^$0-:@-Z_a-z]do\\s+|^do\\s+)(\\|)", U"undo |y|", -1, -1},
        {"(?<=(?>a+))b", U"xaab", 3, 4},
    };
    for (look_behind_case const& c : cases) {
        onig_regex const regex = compiled(c.pattern);
        std::u32string const text = c.text;
        search_outcome const found = search(regex, text, 0, static_cast<long>(text.size()));
        ASSERT_TRUE(found.ok) << c.pattern;
        EXPECT_EQ(found.found, c.begin >= 0) << c.pattern;
        if (found.found) {
            EXPECT_EQ(std::vector<long>(found.spans.begin(), found.spans.begin() + 2),
                      (std::vector<long>{c.begin, c.end}))
                << c.pattern;
        }
    }
}

TEST(onig_regex, look_behinds_the_library_cannot_run_are_still_refused) {
    // A repeated group in a negative look-behind, a look-ahead inside one.
    for (std::string const pattern : {"(?<!(a)+)c", "(?<!a(?=b))c"}) {
        result<onig_regex> regex = compile_onig_regex(pattern, 0);
        ASSERT_FALSE(regex.ok()) << pattern;
        EXPECT_NE(regex.error().message.find("look-behind"), std::string::npos) << regex.error().message;
    }
}

TEST(onig_regex, a_pattern_that_is_not_utf8_is_refused) {
    result<onig_regex> regex = compile_onig_regex(std::string("a\xC3(", 3), 0);
    ASSERT_FALSE(regex.ok());
    EXPECT_EQ(regex.error().message, std::string("invalid UTF-8 in regex a\xC3(", 26));
}

TEST(onig_regex, refusing_empty_matches_finds_only_non_empty_ones) {
    std::u32string const text = U"bb aab a";
    for (std::string const pattern : {"a*", "(?=b)|b*", "x?", "\\b"}) {
        onig_regex const plain = compiled(pattern);
        onig_regex const refusing = compiled(pattern, onig_refuse_empty);
        EXPECT_FALSE(onig_regex_refuses_empty(plain));
        EXPECT_TRUE(onig_regex_refuses_empty(refusing));
        std::string const utf8 = convert_utf32_to_utf8(text);
        for (long start = 0; start <= static_cast<long>(text.size()); ++start) {
            search_outcome const outcome = search(refusing, text, start, static_cast<long>(text.size()));
            ASSERT_TRUE(outcome.ok);
            if (outcome.found) {
                EXPECT_LT(outcome.spans[0], outcome.spans[1]) << pattern << " from " << start;
            }
            onig_twin::twin_result const twin =
                onig_twin::search_utf8_twin(pattern, capture_groups_not_empty, &utf8, start);
            EXPECT_EQ(outcome.found, twin.found) << pattern << " from " << start;
            EXPECT_EQ(outcome.spans, twin.spans) << pattern << " from " << start;
        }
    }
}

// "^" at the text begin and "$" at the text end hold only when the search
// range reaches them; the lookarounds see those ends from inside the range.
TEST(onig_regex, a_cut_range_hides_the_text_ends_from_line_anchors) {
    std::u32string const text = U"ab";
    struct cut_case {
        char const* pattern;
        long start, range;
        bool found;
    } const cases[] = {
        {"(?<=^a)b", 0, 2, true},   // whole text: neither option
        {"(?<=^a)b", 1, 2, false},  // start cut: the text begin is no line start
        {"a(?=b$)", 0, 2, true},
        {"a(?=b$)", 0, 1, false},   // end cut: the text end is no line end
        {"(?<=^a)b$", 1, 1, false},
        {"\\Aa", 0, 1, true},       // the string anchor ignores the cut
    };
    for (cut_case const& c : cases) {
        search_outcome const outcome = search(compiled(c.pattern), text, c.start, c.range);
        ASSERT_TRUE(outcome.ok) << c.pattern;
        EXPECT_EQ(outcome.found, c.found) << c.pattern << " over " << c.start << ".." << c.range;
    }
}

// Over a line the search start is no cut: "^" holds at the line's begin
// for a look-behind wherever the search starts, as it does when the search
// starts there.
TEST(onig_regex, a_search_within_a_line_sees_its_begin_as_a_line_start) {
    std::u32string const text = U"if x";
    for (char const* pattern : {"(?<=^if )x", "(?<=(?:^until|^if) )x", "(?<=\\Aif )x"}) {
        onig_regex const regex = compiled(pattern);
        onig_match match;
        for (long start : {0L, 2L, 3L}) {
            result<bool> found = search_onig_regex_within(text.data() + start, text.data() + text.size(), text.data(),
                                                          text.data() + text.size(), &match, regex);
            ASSERT_TRUE(found.ok()) << pattern;
            EXPECT_TRUE(found.value()) << pattern << " from " << start;
            EXPECT_EQ(onig_capture_begin(match, 0), text.data() + 3) << pattern << " from " << start;
            result<bool> at = match_onig_regex_within(text.data() + 3, text.data() + text.size(), text.data(),
                                                      text.data() + text.size(), &match, regex);
            ASSERT_TRUE(at.ok()) << pattern;
            EXPECT_TRUE(at.value()) << pattern;
        }
    }
}

// The form made for single attempts matches and captures as the plain one
// at every start, whatever the pattern's tail: a top-level alternation, an
// inline option, a back reference, a recursive call, a trailing comment in
// extended mode, many groups of its own.
TEST(onig_regex, the_single_attempt_form_matches_as_the_plain_one) {
    std::string many_groups;
    for (int i = 0; i < 30; ++i) many_groups += "(a)?";
    std::u32string const text = U"ab (a) ((b)) aab A# \u00e9\U0001F600x";
    for (std::string const& pattern :
         {std::string("a|b"), std::string("(a)|(b)"), std::string("(?i)a(b)?"), std::string("(a)\\1?b"),
          std::string("(?<n>[ab])\\k<n>"), std::string("(?<p>\\(\\g<p>?\\))"), std::string("(?x) a # note"),
          std::string("(?x) (b) # (c)"), std::string("\\Ga|(?<=\\()."), std::string("x?"),
          std::string("(?=b)|b*$"), many_groups + "b", std::string("\\b\\w+\\b(?!\\))")}) {
        for (uint32_t const refusing : {0u, onig_refuse_empty}) {
            onig_regex const plain = compiled(pattern, refusing);
            onig_regex const attempts = compiled(pattern, refusing | onig_single_attempts);
            ASSERT_EQ(onig_regex_group_count(plain), onig_regex_group_count(attempts)) << pattern;
            EXPECT_EQ(onig_regex_refuses_empty(attempts), refusing != 0) << pattern;
            char32_t const* begin = text.data();
            char32_t const* end = begin + text.size();
            for (char32_t const* limit : {end, end - 3}) {
                for (char32_t const* at = begin; at <= limit; ++at) {
                    onig_match plain_match, attempt_match;
                    result<bool> const expected = match_onig_regex_within(at, limit, begin, end, &plain_match, plain);
                    result<bool> const got =
                        match_onig_regex_within(at, limit, begin, end, &attempt_match, attempts);
                    ASSERT_TRUE(expected.ok() && got.ok()) << pattern;
                    ASSERT_EQ(got.value(), expected.value()) << pattern << " at " << at - begin;
                    if (!got.value()) continue;
                    EXPECT_EQ(spans_of(attempt_match, attempts, begin), spans_of(plain_match, plain, begin))
                        << pattern << " at " << at - begin;
                    EXPECT_FALSE(onig_capture_matched(attempt_match, onig_regex_group_count(attempts))) << pattern;
                }
            }
        }
    }
}

TEST(onig_regex, an_optional_group_left_out_is_not_matched) {
    onig_regex const regex = compiled("(a)(b)?c");
    EXPECT_EQ(onig_regex_group_count(regex), 3u);
    std::u32string const text = U"xac";
    onig_match match;
    result<bool> found = search_onig_regex(text.data(), text.data() + 3, text.data(), text.data() + 3, &match, regex);
    ASSERT_TRUE(found.ok());
    ASSERT_TRUE(found.value());
    EXPECT_EQ(onig_capture_span(match, 0).begin, text.data() + 1);
    EXPECT_EQ(onig_capture_span(match, 0).end, text.data() + 3);
    EXPECT_TRUE(onig_capture_matched(match, 1));
    EXPECT_EQ(onig_capture_begin(match, 1), text.data() + 1);
    EXPECT_FALSE(onig_capture_matched(match, 2));
    EXPECT_EQ(onig_capture_begin(match, 2), nullptr);
    EXPECT_FALSE(onig_capture_matched(match, 3));  // beyond the regex's groups
}

TEST(onig_regex, an_empty_entry_has_one_group_and_cannot_search) {
    onig_regex const empty;
    EXPECT_EQ(onig_regex_group_count(empty), 1u);
    EXPECT_FALSE(onig_regex_refuses_empty(empty));
    std::u32string const text = U"abc";
    onig_match match;
    result<bool> found = search_onig_regex(text.data(), text.data() + 3, text.data(), text.data() + 3, &match, empty);
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.error().message, "no regex");
    EXPECT_STREQ(found.error().location.function, "regex_search");
    EXPECT_EQ(found.error().location.line, 152);
}

TEST(onig_regex, the_retry_limit_is_an_error_with_the_library_text) {
    std::string const pattern = "(x+x+)+y";
    onig_regex const regex = compiled(pattern);
    std::u32string const text(30, U'x');
    onig_match match;
    result<bool> found = search_onig_regex(text.data(), text.data() + text.size(), text.data(),
                                           text.data() + text.size(), &match, regex);
    ASSERT_FALSE(found.ok());
    EXPECT_EQ(found.error().message, "retry-limit-in-match over regex: " + pattern);
    EXPECT_STREQ(found.error().location.function, "regex_search");
    EXPECT_EQ(found.error().location.line, 184);
}

TEST(onig_regex, copies_share_the_compiled_regex_until_the_last_is_released) {
    onig_regex first = compiled("b+");
    onig_regex second = first;
    EXPECT_EQ(first.holder, second.holder);
    EXPECT_EQ(first.holder->reference_count(), 2);
    release_onig_regex(&first);
    EXPECT_EQ(first.holder, nullptr);
    EXPECT_TRUE(first.pattern.empty());
    EXPECT_EQ(second.holder->reference_count(), 1);
    search_outcome const outcome = search(second, U"abbc", 0, 4);
    EXPECT_EQ(outcome.spans, (std::vector<long>{1, 3}));
}

// Random texts of one-, two- and four-byte characters and line breaks, with
// patterns whose groups land on each: every group's span agrees with the
// UTF-8 twin's, counted in characters, from every search start.
TEST(onig_regex, captures_on_astral_text_map_to_the_right_characters) {
    char32_t const alphabet[] = {U'a', U'b', U'\u00E9', U'\U0001F600', U'\n', U' '};
    std::string const patterns[] = {
        "(\xF0\x9F\x98\x80+)(b|\xC3\xA9)?",
        "(.)(?:(\xF0\x9F\x98\x80)|(a))(.)",
        "^(\\S*)(\\s)",
        "(?<w>[^\\n]+)$",
        "((a)|(\xC3\xA9))+",
        "\\b(\\w+)\\b",
    };
    std::mt19937 random(20);
    int const rounds = token_testing::property_iterations(200);
    for (int round = 0; round < rounds; ++round) {
        std::u32string text;
        for (int n = static_cast<int>(random() % 12); n > 0; --n) text += alphabet[random() % std::size(alphabet)];
        std::string const utf8 = convert_utf32_to_utf8(text);
        long const length = static_cast<long>(text.size());
        long const start = length ? static_cast<long>(random() % (length + 1)) : 0;
        // An empty range before the end asks the library for a backward search,
        // which its UTF-8 mode runs differently.
        long const range = start == length ? length : start + 1 + static_cast<long>(random() % (length - start));
        for (std::string const& pattern : patterns) {
            onig_regex const regex = compiled(pattern);
            search_outcome const outcome = search(regex, text, start, range);
            onig_twin::twin_result const twin = onig_twin::search_utf8_twin(pattern, capture_groups, &utf8, start, range);
            ASSERT_TRUE(outcome.ok);
            EXPECT_EQ(outcome.found, twin.found) << pattern << " on " << utf8 << " " << start << ".." << range;
            EXPECT_EQ(outcome.spans, twin.spans) << pattern << " on " << utf8 << " " << start << ".." << range;
        }
    }
}

// Compiles from eight threads at once, each then searching what it compiled
// and a regex compiled before, which they all share.
TEST(onig_regex_threads, compiles_and_searches_from_eight_threads) {
    std::u32string const text = U"let x1 = f(y22) + \U0001F600z333;";
    onig_regex const shared = compiled("[a-z]+\\d+");
    std::vector<long> const shared_spans = search(shared, text, 0, static_cast<long>(text.size())).spans;
    std::vector<std::string> patterns;
    for (int i = 0; i < 8; ++i) patterns.push_back("([a-z])(\\d{" + std::to_string(i % 3 + 1) + "})\\b|\\x" + std::to_string(20 + i));
    std::vector<std::vector<long>> expected;
    for (std::string const& pattern : patterns)
        expected.push_back(search(compiled(pattern), text, 0, static_cast<long>(text.size())).spans);

    std::vector<std::vector<long>> seen(8), seen_shared(8);
    std::latch start(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int repeat = 0; repeat < 20; ++repeat) {
                result<onig_regex> regex = compile_onig_regex(patterns[static_cast<size_t>(t)], 0);
                if (!regex.ok()) return;
                seen[static_cast<size_t>(t)] = search(regex.value(), text, 0, static_cast<long>(text.size())).spans;
                seen_shared[static_cast<size_t>(t)] = search(shared, text, 0, static_cast<long>(text.size())).spans;
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (size_t t = 0; t < 8; ++t) {
        EXPECT_EQ(seen[t], expected[t]) << patterns[t];
        EXPECT_EQ(seen_shared[t], shared_spans);
    }
}

// What a pattern compiled with `flags` gives: its error, or its groups and
// its match on the text.
std::string outcome_of(std::string const& pattern, uint32_t flags, std::u32string const& text) {
    result<onig_regex> regex = compile_onig_regex(pattern, flags);
    if (!regex.ok()) return "error " + regex.error().message;
    search_outcome const found = search(regex.value(), text, 0, static_cast<long>(text.size()));
    std::string outcome = std::to_string(onig_regex_group_count(regex.value())) + (found.found ? " found" : " none");
    for (long span : found.spans) outcome += " " + std::to_string(span);
    return outcome;
}

// Distinct regexes compiled and freed from six threads at once (look-arounds
// of classes never asked before among them, so the class answers are filled
// concurrently too), each compared afterwards with the same pattern compiled
// alone. It cannot prove the library safe, but its shared state going wrong
// shows here as a different outcome, and the wrapper's as a race under TSan.
TEST(onig_regex_threads, distinct_regexes_compiled_at_once_give_what_they_give_alone) {
    std::u32string const text = U"Straße STRASSE q-Q7 the_the zz9 x1 \u00C0\u00E0 ab_AB k\u212A 42 -x";
    std::vector<std::string> patterns;
    for (int i = 0; i < 150; ++i) {
        std::string const letter(1, static_cast<char>('a' + i % 25));
        std::string const count = std::to_string(i % 9 + 1);
        switch (i % 6) {
        case 0: patterns.push_back("(?<=[-" + letter + count + "\\w])[A-Z]\\w{0," + count + "}"); break;
        case 1: patterns.push_back("(?i)(?<![" + letter + "-z" + count + "])(ss|\\d{1," + count + "})"); break;
        case 2: patterns.push_back("(?<w" + count + letter + ">\\p{L}+)_\\k<w" + count + letter + ">"); break;
        case 3: patterns.push_back("(?i)[" + letter + "-z&&[^" + count + "]]+(?=[\\s" + letter + "])"); break;
        case 4: patterns.push_back("(a|b" + letter + "{" + count + "}|\\h)+(?!" + count + ")"); break;
        default: patterns.push_back("(" + letter + "{" + count + "}|[z-" + letter + "]"); break;  // errors
        }
    }

    size_t const thread_count = 6;
    std::vector<std::vector<std::string>> seen(thread_count, std::vector<std::string>(patterns.size()));
    std::latch start(static_cast<std::ptrdiff_t>(thread_count));
    std::vector<std::thread> threads;
    for (size_t t = 0; t < thread_count; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            // Each thread starts elsewhere, so that distinct patterns meet.
            for (size_t k = 0; k < patterns.size(); ++k) {
                size_t const i = (k + t * patterns.size() / thread_count) % patterns.size();
                seen[t][i] = outcome_of(patterns[i], static_cast<uint32_t>(i % 4), text);
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (size_t i = 0; i < patterns.size(); ++i) {
        std::string const alone = outcome_of(patterns[i], static_cast<uint32_t>(i % 4), text);
        for (size_t t = 0; t < thread_count; ++t) EXPECT_EQ(seen[t][i], alone) << patterns[i];
    }
}

}  // namespace
