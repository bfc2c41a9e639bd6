// Indenting and unindenting the lines a selection touches, and guessing a
// buffer's indentation: the texts and selections afterwards, worked out by
// hand from the rules.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/settings.h"
#include "core/utf_conversions.h"
#include "core/value.h"
#include "render/mock_fonts.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/detect_buffer_indentation.h"
#include "tandril/text/view/indent_lines.h"
#include "tests/tandril/text/token/buffer/text_buffer_fixture.h"

namespace {

using text_buffer_testing::u32;
using text_buffer_testing::utf8;

// Runs line indentation, unindentation and the indentation guess on small texts and compares the
// results with hand-worked ones. The fixture fills a buffer, opens a view, fixes tab_size at 4
// with tabs kept as tabs, and sets the selection last, so that its positions refer to the finished
// text. Tables drive the two editing operations, and single tests cover translated tabs, a
// read-only buffer and the guess.
struct plain_view : text_buffer_testing::buffer_fixture {
    plain_view(std::string const& text, std::vector<SelectionRegion> const& selection) {
        buffer->insert(0, u32(text), true, true);
        view = buffer->create_view(&fonts, true);
        set("tab_size", value::make_int(4));
        set("translate_tabs_to_spaces", value::make_bool(false));
        view->edit_selection() = SelectionSet(selection);
    }

    std::string view_text() const { return utf8(text()); }

    // Declared before the view that is created with its address, so it outlives the view's handle.
    MockFontFactory fonts;
    SP<TextBufferView> view;
};

struct indent_case {
    char const* name;
    char const* text;
    std::vector<SelectionRegion> selection;
    char const* expected;
    std::vector<SelectionRegion> expected_selection;
};

// A region ending at the start of a line leaves that line alone: {0, 5} in "a\n\nb\nc" stops
// before c. Empty lines inside a region get nothing, yet a caret alone on an empty line does
// indent it. A region's start at a line start stays in front of the new tab: {4, 5} becomes {5,
// 7}, one for the tab on the first line and one more at its end for its own.
std::vector<indent_case> const indent_cases = {
    {"caret", "ab", {{1, 1}}, "\tab", {{2, 2}}},
    {"caret_on_an_empty_line", "a\n\nb", {{2, 2}}, "a\n\t\nb", {{3, 3}}},
    {"empty_lines_inside_stay", "a\n\nb\nc", {{0, 5}}, "\ta\n\n\tb\nc", {{0, 7}}},
    {"region_ending_at_a_line_start", "ab\ncd", {{1, 3}}, "\tab\ncd", {{2, 4}}},
    {"region_into_the_next_line", "ab\ncd", {{1, 4}}, "\tab\n\tcd", {{2, 6}}},
    {"reversed_region", "ab\ncd", {{4, 1}}, "\tab\n\tcd", {{6, 2}}},
    {"two_carets_on_one_line", "abc", {{1, 1}, {2, 2}}, "\tabc", {{2, 2}, {3, 3}}},
    {"two_regions", "a\nb\nc", {{0, 1}, {4, 5}}, "\ta\nb\n\tc", {{0, 2}, {5, 7}}},
};

class indenting : public testing::TestWithParam<indent_case> {};

TEST_P(indenting, puts_a_unit_in_front_of_each_line) {
    indent_case const& c = GetParam();
    plain_view v(c.text, c.selection);
    indent_lines(*v.view, U"\t");
    EXPECT_EQ(v.view_text(), c.expected);
    EXPECT_EQ(v.view->selection(), SelectionSet(c.expected_selection));
}

// The case name becomes part of the test name, so names must be unique within the table and hold
// no spaces.
INSTANTIATE_TEST_SUITE_P(cases, indenting, testing::ValuesIn(indent_cases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(indent_lines, a_tab_becomes_spaces_when_translated) {
    plain_view v("ab", {{1, 1}});
    v.set("translate_tabs_to_spaces", value::make_bool(true));
    // Overrides the fixture's 4, so the tab turns into two spaces and the caret moves from 1 to 3.
    v.set("tab_size", value::make_int(2));
    indent_lines(*v.view, U"\t");
    EXPECT_EQ(v.view_text(), "  ab");
    EXPECT_EQ(v.view->selection(), SelectionSet(SelectionRegion(3, 3)));
}

TEST(indent_lines, read_only_buffer_is_left_alone) {
    plain_view v("ab", {{1, 1}});
    // Set only after the fixture has filled the text, as the test needs content to leave alone.
    v.buffer->read_only = true;
    indent_lines(*v.view, U"\t");
    unindent_lines(*v.view);
    EXPECT_EQ(v.view_text(), "ab");
    EXPECT_EQ(v.view->selection(), SelectionSet(SelectionRegion(1, 1)));
}

struct unindent_case {
    char const* name;
    char const* text;
    std::vector<SelectionRegion> selection;
    char const* expected;
};

// One level is a single tab or up to tab_size spaces, not both: "\t  a" loses the tab and keeps
// its two spaces, and six spaces lose four. Two carets on one line still take off one level.
std::vector<unindent_case> const unindent_cases = {
    {"tab_before_spaces", "\t  a", {{4, 4}}, "  a"},
    {"at_most_a_tab_size_of_spaces", "      a", {{0, 0}}, "  a"},
    {"fewer_spaces", "  a", {{3, 3}}, "a"},
    {"nothing_to_take", "a\n", {{0, 0}}, "a\n"},
    {"every_line_of_a_region", "\t a\n    b\nc", {{1, 11}}, " a\nb\nc"},
    {"region_ending_at_a_line_start", "\ta\n\tb", {{0, 3}}, "a\n\tb"},
    {"two_carets_on_one_line", "\t\ta", {{1, 1}, {2, 2}}, "\ta"},
};

class unindenting : public testing::TestWithParam<unindent_case> {};

TEST_P(unindenting, takes_one_level_off_each_line) {
    unindent_case const& c = GetParam();
    plain_view v(c.text, c.selection);
    unindent_lines(*v.view);
    EXPECT_EQ(v.view_text(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(cases, unindenting, testing::ValuesIn(unindent_cases),
                         [](auto const& info) { return std::string(info.param.name); });

TEST(detect_buffer_indentation, agrees_with_the_text_guess_and_reads_past_non_ascii) {
    std::string const text = "f\xc3\xa9\xc3\xa9 {\n  a\n    b\n  c\n}\n";
    plain_view v(text, {{0, 0}});
    // Starts with the opposite of the expected answers, so the checks pass only if both outputs
    // were written. The indents are 2, 4 and 2 spaces, giving a width of 2.
    bool use_tabs = true;
    unsigned int width = 0;
    ASSERT_TRUE(detect_buffer_indentation(*v.buffer, &use_tabs, &width));
    EXPECT_FALSE(use_tabs);
    EXPECT_EQ(width, 2u);
}

TEST(detect_buffer_indentation, unindented_text_gives_no_answer) {
    plain_view v("a\nb\n", {{0, 0}});
    // Arbitrary starting values that must survive: when the guess returns false, neither output is
    // written.
    bool use_tabs = true;
    unsigned int width = 7;
    EXPECT_FALSE(detect_buffer_indentation(*v.buffer, &use_tabs, &width));
    EXPECT_TRUE(use_tabs);
    EXPECT_EQ(width, 7u);
}

}  // namespace
