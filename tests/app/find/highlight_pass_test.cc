// The highlight search window by window against one search of the whole
// buffer or area (the buffer's own find_all and find_all_within), over
// random texts of short lines with windows of a few characters, for
// literals, line-bound patterns and the rest.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/find/highlight_pass.h"
#include "core/utf_conversions.h"
#include "tandril/text/uregex/uregex_flags.h"
#include "tests/tandril/text/view/command_rig.h"

namespace {

struct searched {
    std::u32string expression;
    uint32_t flags;
};

// Runs the pass one window a turn; the number of turns it took.
int run_to_end(highlight_pass* pass) {
    int turns = 0;
    while (!pass->done()) {
        pass->run_for(0);
        ++turns;
    }
    return turns;
}

std::u32string random_text(std::mt19937* random, int count) {
    char const* const parts[] = {"ab", "a", "b", "aa", " ", "_", "\n", "\n\n", "AB", "é", "É", "x1", "\u212a", "k"};
    std::string text;
    for (int i = 0; i < count; ++i) text += parts[(*random)() % std::size(parts)];
    return convert_utf8_to_utf32(text);
}

// Sorted, non-overlapping regions, some of them empty.
SelectionSet random_area(std::mt19937* random, int64_t size) {
    SelectionSet area;
    for (int64_t at = static_cast<int64_t>((*random)() % 20); at <= size;) {
        int64_t const length = std::min<int64_t>(size - at, static_cast<int64_t>((*random)() % 60));
        area.push_back(SelectionRegion(at, at + length));
        at += length + 1 + static_cast<int64_t>((*random)() % 30);
    }
    return area;
}

TEST(HighlightPass, windows_find_what_one_search_finds) {
    searched const cases[] = {
        // Literals, chained without overlap, and across the window cuts.
        {U"ab", REGEX_LITERAL},
        {U"aa", REGEX_LITERAL},
        {U"aa", REGEX_LITERAL | REGEX_IGNORE_CASE},
        {U"\u00e9 a", REGEX_LITERAL | REGEX_IGNORE_CASE},
        {U"k", REGEX_LITERAL | REGEX_IGNORE_CASE},
        {U"b\na", REGEX_LITERAL},
        // Line bound: whole words, line ends, empty matches, looking back.
        {U"\\bab\\b", 0},
        {U"\\bAB\\b", REGEX_IGNORE_CASE},
        {U"^a", 0},
        {U"b$", 0},
        {U"^", 0},
        {U"$", 0},
        {U"\\b", 0},
        {U"a*", 0},
        {U"(?<=a)b", 0},
        {U"(?<!a)b", 0},
        {U"x|", 0},
        {U"^$", 0},
        // Not line bound: searched in one go.
        {U"b\\na", 0},
        {U"[^x]+", 0},
        {U"\\s+", 0},
        {U"a(?=b)", 0},
    };
    std::mt19937 random(7);
    for (int round = 0; round < 12; ++round) {
        std::u32string const text = random_text(&random, 40 + static_cast<int>(random() % 200));
        command_testing::command_rig rig(text);
        TextBuffer const& buffer = *rig.buffer;
        SelectionSet const area = round % 3 == 2 ? random_area(&random, buffer.size()) : SelectionSet();
        for (searched const& c : cases) {
            for (int64_t window : {1, 3, 8, 29}) {
                SCOPED_TRACE(convert_utf32_to_utf8(u32substring(c.expression)) + " in \"" +
                             convert_utf32_to_utf8(u32substring(text)) + "\", window " + std::to_string(window));
                result<SelectionSet> const whole = area.empty()
                                                       ? buffer.find_all(c.expression, c.flags, nullptr, nullptr)
                                                       : buffer.find_all_within(c.expression, c.flags, area,
                                                                                nullptr, nullptr);
                ASSERT_TRUE(whole.ok());
                highlight_pass pass(buffer, c.expression, c.flags, area, window);
                run_to_end(&pass);
                EXPECT_TRUE(pass.error().empty());
                EXPECT_EQ(pass.matches().regions(), whole.value().regions());
            }
        }
    }
}

TEST(HighlightPass, only_patterns_that_can_be_cut_take_several_turns) {
    std::u32string text;
    for (int i = 0; i < 50; ++i) text += U"one two\n";
    command_testing::command_rig rig(text);
    struct row {
        searched search;
        bool several_turns;
        size_t matches;
    } const rows[] = {
        {{U"two", REGEX_LITERAL}, true, 50},
        {{U"\\btwo\\b", 0}, true, 50},
        {{U"two\\none", 0}, false, 49},
        {{U"two(?=\\n)", 0}, false, 50},
    };
    for (row const& r : rows) {
        highlight_pass pass(*rig.buffer, r.search.expression, r.search.flags, SelectionSet(), 40);
        EXPECT_EQ(run_to_end(&pass) > 1, r.several_turns) << convert_utf32_to_utf8(u32substring(r.search.expression));
        EXPECT_EQ(pass.matches().size(), r.matches);
    }
}

TEST(HighlightPass, an_invalid_expression_ends_the_pass_with_its_error_and_no_matches) {
    command_testing::command_rig rig(U"ab\nab\nab (\n");
    highlight_pass pass(*rig.buffer, U"ab|(", 0, SelectionSet(), 3);
    pass.run_for(0);
    EXPECT_TRUE(pass.done());
    EXPECT_FALSE(pass.error().empty());
    EXPECT_TRUE(pass.matches().empty());
}

}  // namespace
