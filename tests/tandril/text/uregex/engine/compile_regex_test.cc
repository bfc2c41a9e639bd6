// Compiling through the engine's interface: one pattern with its error
// place, lists with failures, equal entries and the tree keys they use,
// and the captures the searches hand back.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/tandril/text/uregex/engine/machine_runs.h"

namespace {

using regex_testing::set_of;

// Returns the index of the expression that matched, or -1. The text is widened one char at a time,
// so it has to be ASCII. The spans handed back point into a local string that is gone after the
// return: callers may count them or compare them with the empty span, but must not read through
// them.
int32_t search_all(RegexSetProgram const& program, std::string const& text, std::vector<int32_t> const& excluded = {},
                   regex_span<char32_t>* bounds = nullptr, std::vector<regex_span<char32_t>>* captures = nullptr) {
    std::u32string const wide(text.begin(), text.end());
    RegexMatchState state;
    return regex_set_search(program, wide.data(), wide.data() + wide.size(), wide.data(), wide.data() + wide.size(),
                            0, bounds, captures, state, excluded);
}

TEST(compile_regex, a_parse_error_gives_its_text_and_place) {
    std::string const pattern = "ab\nc(?<=x*)";
    RegexProgram program;
    std::string error;
    int line = -1, column = -1;
    EXPECT_FALSE(compile_regex(program, nullptr, pattern.data(), pattern.data() + pattern.size(), &error, &line, &column));
    EXPECT_EQ(error, "Look behind of variable length is not supported");
    EXPECT_EQ(line, 1);
    EXPECT_GE(column, 1);
}

TEST(compile_regex, one_pattern_with_and_without_a_cache) {
    RegexCompileCache cache;
    // Three runs that must agree: without a cache, with an empty one, and with the same cache once
    // it already holds the tree.
    for (RegexCompileCache* used : {static_cast<RegexCompileCache*>(nullptr), &cache, &cache}) {
        RegexProgram program;
        char const* pattern = "(a)(b)?c";
        ASSERT_TRUE(compile_regex(program, used, pattern, pattern + strlen(pattern)));
        // Two registers for each of the two groups, a start and an end; the group that takes no
        // part still has its pair.
        EXPECT_EQ(program.register_count, 4u);
        std::string const text = "xac";
        std::vector<regex_span<char>> captures;
        regex_span<char> bounds;
        ASSERT_TRUE(regex_search(program, text.data(), text.data() + text.size(), &bounds, &captures));
        EXPECT_EQ(bounds.start - text.data(), 1);
        ASSERT_EQ(captures.size(), 2u);
        EXPECT_EQ(captures[0].start - text.data(), 1);
        EXPECT_EQ(captures[1], regex_span<char>{});  // took no part
        EXPECT_EQ(regex_search_offset(program, text.data(), text.data() + text.size()), 1);
        // The end is cut to one character, so only "x" is searched and nothing matches.
        EXPECT_EQ(regex_search_offset_with_captures(program, text.data(), text.data() + 1, &captures), -1);
    }
    regex_tree_entry const* kept = cache.find_tree({substring("(a)(b)?c"), 0, -1, 0});
    ASSERT_TRUE(kept && kept->tree);
    EXPECT_EQ(kept->group_count, 2u);
}

// An empty list is no failure. It gives a program without code, and the search has to accept that
// and report -1.
TEST(compile_regex_set, an_empty_list_never_matches) {
    RegexSetProgram program;
    EXPECT_EQ(compile_regex_set(program, nullptr, {}), 0u);
    EXPECT_TRUE(program.bytecode.empty());
    EXPECT_EQ(search_all(program, ""), -1);
}

TEST(compile_regex_set, a_list_of_failures_never_matches) {
    uint32_t failures = 0;
    RegexSetProgram const program = set_of({"(?<=a+)", "a\\1", "(?>b*?b)"}, {}, &failures);
    EXPECT_EQ(failures, 3u);
    EXPECT_TRUE(program.bytecode.empty());
    EXPECT_EQ(search_all(program, "ab"), -1);
}

// A failed entry keeps its place in the list, so the ids of the others do not shift: "(b)(c)?"
// still reports 2.
TEST(compile_regex_set, a_failed_entry_leaves_the_others) {
    uint32_t failures = 0;
    RegexSetProgram const program = set_of({"(a)", "(?<=x+)b", "(b)(c)?"}, {}, &failures);
    EXPECT_EQ(failures, 1u);
    ASSERT_EQ(program.expression_registers.size(), 3u);
    EXPECT_EQ(program.expression_registers[0], 2u);
    EXPECT_EQ(program.expression_registers[1], regex_expression_unavailable);
    EXPECT_EQ(program.expression_registers[2], 4u);
    // The largest group count of any one expression, not the sum over the list; register_count
    // follows it with two registers per group.
    EXPECT_EQ(program.max_groups, 2u);
    EXPECT_EQ(program.register_count, 4u);
    std::vector<regex_span<char32_t>> captures;
    EXPECT_EQ(search_all(program, "xb", {}, nullptr, &captures), 2);
    EXPECT_EQ(captures.size(), 2u);
    EXPECT_EQ(captures[1], regex_span<char32_t>{});
    // The winner's own groups only.
    EXPECT_EQ(search_all(program, "ab", {}, nullptr, &captures), 0);
    EXPECT_EQ(captures.size(), 1u);
}

TEST(compile_regex_set, equal_entries_get_trees_of_their_own) {
    RegexCompileCache cache;
    std::string const pattern = "x?";
    // The last field of a tree key tells equal entries apart: the first "x?" is kept under 0, the
    // second under 1, and nothing is under 2.
    std::vector<RegexSetEntry> const entries(2, RegexSetEntry{pattern.data(), pattern.data() + pattern.size(), 0, -1});
    RegexSetProgram program;
    ASSERT_EQ(compile_regex_set(program, &cache, entries), 0u);
    // The first refuses its empty match at the start, so the second reports.
    EXPECT_EQ(search_all(program, "a", {0}), 1);
    // With nothing excluded both match the empty text at the start, and the earlier entry wins.
    EXPECT_EQ(search_all(program, "a"), 0);
    regex_tree_entry const* first = cache.find_tree({substring(pattern), 0, -1, 0});
    regex_tree_entry const* second = cache.find_tree({substring(pattern), 0, -1, 1});
    ASSERT_TRUE(first && second && first->tree && second->tree);
    EXPECT_NE(first->tree, second->tree);
    EXPECT_EQ(cache.find_tree({substring(pattern), 0, -1, 2}), nullptr);
    // Another compile with the cache uses the same trees.
    RegexSetProgram again;
    ASSERT_EQ(compile_regex_set(again, &cache, entries), 0u);
    EXPECT_EQ(cache.find_tree({substring(pattern), 0, -1, 1})->tree, second->tree);
    EXPECT_EQ(again.bytecode, program.bytecode);
}

// A failed pattern leaves an entry whose tree is null. A null entry means the pattern was not
// compiled with this cache, a null tree that it was tried and failed.
TEST(compile_regex_set, failures_are_kept_in_the_cache) {
    RegexCompileCache cache;
    std::string const pattern = "(?<=a+)b";
    RegexSetEntry const entry{pattern.data(), pattern.data() + pattern.size(), 0, -1};
    RegexSetProgram program;
    EXPECT_EQ(compile_regex_set(program, &cache, {&entry, 1}), 1u);
    regex_tree_entry const* kept = cache.find_tree({substring(pattern), 0, -1, 0});
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->tree, nullptr);
}

TEST(compile_regex_set, a_group_limit_makes_later_groups_plain) {
    std::string const pattern = "(a)(b)(c)";
    // The limit of 2 leaves "(c)" matching its text without capturing it, so there are four
    // registers and two captures.
    RegexSetEntry const entry{pattern.data(), pattern.data() + pattern.size(), 0, 2};
    RegexSetProgram program;
    ASSERT_EQ(compile_regex_set(program, nullptr, {&entry, 1}), 0u);
    EXPECT_EQ(program.expression_registers[0], 4u);
    std::vector<regex_span<char32_t>> captures;
    EXPECT_EQ(search_all(program, "abc", {}, nullptr, &captures), 0);
    EXPECT_EQ(captures.size(), 2u);
}

// A list whose code outgrows the code size the layout allows: every
// expression is unavailable and no half-laid code is left to run.
TEST(compile_regex_set, a_failed_layout_leaves_nothing_to_run) {
    // Each begins with a letter of its own, so that no two share their steps.
    std::vector<std::string> patterns;
    // The decimal digits are read as hexadecimal, so i = 10 gives the letter 0x1010. The letters
    // still all differ, which is what matters here.
    for (int i = 0; i < 200; ++i) patterns.push_back("\\x{" + std::to_string(1000 + i) + "}[a-k]{0,500}z");
    RegexProgram one;
    // One such pattern compiles alone, which shows that it is the sum of the 200 that does not
    // fit.
    ASSERT_TRUE(compile_regex(one, nullptr, patterns[0].data(), patterns[0].data() + patterns[0].size()));
    uint32_t failures = 0;
    RegexSetProgram const program = set_of(patterns, {}, &failures);
    EXPECT_EQ(failures, 1u);  // every expression built, the whole did not fit
    // The failure count is 1 for the whole layout, yet each expression has to be marked, so the
    // count alone does not tell how many are unavailable.
    for (uint32_t r : program.expression_registers) EXPECT_EQ(r, regex_expression_unavailable);
    EXPECT_TRUE(program.bytecode.empty());
    EXPECT_EQ(search_all(program, "az"), -1);
}

}  // namespace
