// Whole-selection operations and the line helpers at the ends of lines and
// of the text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/settings.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/selection_helpers.h"

namespace {

using spans = std::vector<std::pair<int64_t, int64_t>>;

// The buffer is built with the loader's address, so the loader is declared first and destroyed
// last. Each view_of call replaces the buffer member.
struct selection_helpers : ::testing::Test {
    static void SetUpTestSuite() { init_core(); }
    SP<TextBufferView> view_of(std::u32string const& text) {
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        buffer->insert(0, text, true, true);
        return buffer->create_view(nullptr, true);
    }
    // Regions go in as (a, b) without sorting the ends, so a case can pass a reversed one such as
    // {7, 5}.
    static void select(TextBufferView& view, spans const& regions) {
        SelectionSet selection;
        for (auto [a, b] : regions) selection.add(SelectionRegion(a, b));
        view.edit_selection() = selection;
    }
    static spans selected(TextBufferView const& view) {
        spans out;
        // The raw ends are read, not begin and end, so a result with the wrong direction fails the
        // comparison.
        for (SelectionRegion const& r : view.selection()) out.emplace_back(r.a, r.b);
        return out;
    }
    SyntaxLoader loader;
    SP<TextBuffer> buffer;
};

TEST_F(selection_helpers, invert_gives_the_gaps) {
    // The text is 10 characters long. A caret splits it in two, as {3, 3} gives {0, 3} and {3,
    // 10}, but empty gaps are dropped, so a caret at either end gives the whole text. When no gap
    // remains, a caret at 0 is left so that the selection isn't empty.
    struct invert_case {
        spans before, after;
    } const cases[] = {
        {{{0, 10}}, {{0, 0}}},
        {{{3, 3}}, {{0, 3}, {3, 10}}},
        {{{2, 4}, {6, 8}}, {{0, 2}, {4, 6}, {8, 10}}},
        {{{0, 4}, {4, 10}}, {{0, 0}}},
        {{{0, 0}}, {{0, 10}}},
        {{{10, 10}}, {{0, 10}}},
        {{{7, 5}}, {{0, 5}, {7, 10}}},
    };
    for (invert_case const& c : cases) {
        SP<TextBufferView> view = view_of(U"0123456789");
        select(*view, c.before);
        invert_selection(*view);
        EXPECT_EQ(selected(*view), c.after) << testing::PrintToString(c.before);
    }
}

TEST_F(selection_helpers, whole_buffer_and_questions) {
    SP<TextBufferView> view = view_of(U"abc\ndef");
    EXPECT_FALSE(has_non_empty_selection(nullptr));
    EXPECT_FALSE(view_has_selection(nullptr));
    // Two carets make a selection, but not a non-empty one.
    select(*view, {{1, 1}, {5, 5}});
    EXPECT_TRUE(view_has_selection(view.get()));
    EXPECT_FALSE(has_non_empty_selection(view.get()));
    select(*view, {{1, 2}, {5, 5}});
    EXPECT_TRUE(has_non_empty_selection(view.get()));
    EXPECT_FALSE(has_two_non_empty_regions(*view));
    select(*view, {{1, 2}, {5, 6}});
    EXPECT_TRUE(has_two_non_empty_regions(*view));
    // The third argument is the remembered horizontal position; -1 is the value that stands for
    // none.
    view->edit_selection() = SelectionSet(SelectionRegion(2, 2, 40.0));
    clear_horizontal_positions(*view);
    EXPECT_EQ(view->selection()[0].xpos, -1);
    select_whole_buffer(*view);
    EXPECT_EQ(selected(*view), (spans{{0, 7}}));
}

TEST_F(selection_helpers, line_helpers_clamp_and_find_line_ends) {
    // Lines start at 0, 3 and 4. The middle one is empty, so its begin and end are both 3 and its
    // full end, past the newline, is 4. The last has no newline, so both its ends are 6.
    SP<TextBufferView> view = view_of(U"ab\n\ncd");
    struct line_case {
        int64_t point, begin, end, full_end;
    } const cases[] = {
        {-3, 0, 2, 3}, {0, 0, 2, 3}, {2, 0, 2, 3}, {3, 3, 3, 4}, {4, 4, 6, 6}, {6, 4, 6, 6}, {60, 4, 6, 6},
    };
    for (line_case const& c : cases) {
        EXPECT_EQ(line_begin(*view, c.point), c.begin) << c.point;
        EXPECT_EQ(line_end(*view, c.point), c.end) << c.point;
        EXPECT_EQ(full_line_end(*view, c.point), c.full_end) << c.point;
        // The point is clamped to the text here as well: -3 counts as 0, a line begin, and 60 as
        // 6, which is not.
        EXPECT_EQ(is_line_begin(*view, c.point), std::clamp<int64_t>(c.point, 0, 6) == c.begin) << c.point;
    }
    // A reversed region spanning all three lines comes back in forward order.
    SelectionRegion const lines = line_region(*view, SelectionRegion(5, 1));
    EXPECT_EQ(std::make_pair(lines.a, lines.b), std::make_pair(int64_t(0), int64_t(6)));
    SelectionRegion const full = full_line_region(*view, SelectionRegion(1, 2));
    EXPECT_EQ(std::make_pair(full.a, full.b), std::make_pair(int64_t(0), int64_t(3)));
}

TEST(indentation_width, counts_columns_of_leading_white_space) {
    // The columns count tab stops, the leading field counts characters. In "   \t x" three spaces
    // and a tab reach column 4 and another space makes 5. Tab size 0 gives the same result as 1,
    // and a no-break space ends the indentation.
    struct width_case {
        std::u32string text;
        int64_t tab_size, columns, leading;
    } const cases[] = {
        {U"  x", 4, 2, 2},  {U"\tx", 4, 4, 1},    {U" \tx", 4, 4, 2}, {U"   \t x", 4, 5, 5},
        {U"\t\t", 3, 6, 2}, {U"\t x", 1, 2, 2},   {U"\t x", 0, 2, 2}, {U"x\t", 4, 0, 0},
        {U"", 4, 0, 0},     {U" \u00a0 ", 4, 1, 1},
    };
    for (width_case const& c : cases) {
        char32_t const* first = c.text.data();
        char32_t const* last = first + c.text.size();
        EXPECT_EQ(indentation_width(first, last, c.tab_size), c.columns) << c.tab_size;
        EXPECT_EQ(leading_white_space(first, last) - first, c.leading);
    }
}

}  // namespace
