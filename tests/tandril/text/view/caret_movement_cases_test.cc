// Caret movement cases the random differential does not reach: brackets,
// paging, scrolling with the caret kept on screen and whether a character
// move can go anywhere.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/settings.h"
#include "core/value.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/caret_movement.h"
#include "tandril/text/view/page_movement.h"
#include "tandril/text/view/point_classes.h"
#include "tests/tandril/text/view/fixed_font_factory.h"

namespace {

// Checks caret moves on small texts whose offsets can be counted by hand, comparing where the
// caret lands with a fixed table or with the view's own layout. A test first calls open or
// open_lines, which build a fresh buffer and a view on it with wrapping off, then sets a selection
// and runs or queries a move. Tests that need wrapping or another viewport change the view after
// that, since opening sets both. The loader and fonts are passed by raw pointer and declared
// before buffer and view, so they outlive them.
struct caret_movement_cases : ::testing::Test {
    static void SetUpTestSuite() { init_core(); }
    void open(std::u32string const& text) {
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        buffer->insert(0, text, true, true);
        view = buffer->create_view(&fonts, false);
        view->get_settings()->set("font_face", value("Fixed"));
        // Without wrapping a text line is one visual row, so landing points follow from offsets
        // alone.
        view->get_settings()->set("word_wrap", value::make_bool(false));
        view->get_settings()->notify_changed();
        view->viewport_size = {400, 100};
    }
    // Replaces the whole selection, so no region of an earlier case is left over.
    void put_caret(int64_t at) { view->edit_selection() = SelectionSet(SelectionRegion(at, at)); }
    // b is the moving end of a region and a its anchor. Only the first region is read, so the
    // selection must not be empty.
    int64_t caret() const { return view->selection()[0].b; }
    // Numbered lines of "line " and five characters.
    void open_lines(int count) {
        // Each line is 11 code points with its newline, so column c of line n is at 11 * n + c.
        // The last newline leaves an empty line after the counted ones.
        std::u32string text;
        for (int i = 0; i < count; ++i) text += U"line abcde\n";
        open(text);
    }

    SyntaxLoader loader;
    fixed_font_factory fonts;
    SP<TextBuffer> buffer;
    SP<TextBufferView> view;
};

TEST_F(caret_movement_cases, brackets_jump_between_the_ends_of_the_enclosing_pair) {
    // 0 x, 1 (, 2 a, 3 space, 4 (, 5 b, 6 ), 7 space, 8 c, 9 ), 10 y
    struct bracket_case {
        // Offsets lie between characters: 9 is just before the last bracket and 10 just after it.
        int64_t from;
        // Without it a caret inside a pair stays inside, from 2 to 9 and from 9 back to 2; with it
        // the brackets are crossed, from 2 to 10 and from 9 to 1. A caret touching a pair from
        // outside swaps outer sides, 1 with 10. At 4 the inner pair it touches wins over the outer
        // one around it, so it goes to 7.
        bool force_outer;
        // From 0 no pair encloses or touches the caret, so it has to stay there.
        int64_t to;
    } const cases[] = {
        {2, false, 9},  {2, true, 10}, {9, false, 2}, {9, true, 1},  {1, false, 10}, {10, false, 1},
        {3, false, 9},  {3, true, 10}, {8, false, 9}, {5, false, 6}, {5, true, 7},   {4, false, 7},
        {0, false, 0},  {0, true, 0},
    };
    open(U"x(a (b) c)y");
    for (bracket_case const& c : cases) {
        put_caret(c.from);
        move_to_bracket(*view, false, c.force_outer);
        EXPECT_EQ(caret(), c.to) << "from " << c.from << (c.force_outer ? " forcing outer" : "");
    }
    // The table only moves carets; here the second argument extends, so the region must run from 2
    // to 9.
    put_caret(2);
    move_to_bracket(*view, true, false);
    EXPECT_EQ(view->selection()[0].a, 2) << "extending keeps the anchor";
    EXPECT_EQ(caret(), 9);
}

TEST_F(caret_movement_cases, a_page_is_the_viewport_less_one_line_and_at_least_one_line) {
    // The longest page below is 9 lines, so the end of the text never cuts a move short.
    open_lines(100);
    double const line_height = view->line_height().first;
    struct page_case {
        double viewport_lines;
        // Part lines are dropped after one line is taken off: 10.5 lines give 9. For 1 and 0.5
        // that would leave no move at all, so one line is the least.
        int64_t moved_lines;
    } const cases[] = {{1, 1}, {0.5, 1}, {2, 1}, {5, 4}, {10.5, 9}};
    for (page_case const& c : cases) {
        // The previous case may have scrolled the view, so each one starts from the top.
        view->set_viewport_position(false, 0, 0);
        view->viewport_size = {400, c.viewport_lines * line_height};
        // Column 3 shows that paging keeps the column: with 5 lines seen the caret goes from 3 to
        // 4 * 11 + 3 = 47 and back.
        put_caret(buffer->text_point(0, 3, true));
        EXPECT_TRUE(move_by_pages(*view, true, false));
        EXPECT_EQ(caret(), buffer->text_point(c.moved_lines, 3, true)) << c.viewport_lines << " lines seen";
        EXPECT_TRUE(move_by_pages(*view, false, false));
        EXPECT_EQ(caret(), buffer->text_point(0, 3, true)) << c.viewport_lines << " lines seen, back up";
    }
}

TEST_F(caret_movement_cases, scrolling_by_lines_brings_a_lone_caret_along) {
    open_lines(100);
    double const line_height = view->line_height().first;
    // With exactly 5 lines in view and scrolling by whole lines, the first fully visible line is
    // the one at the top.
    view->viewport_size = {400, 5 * line_height};
    put_caret(buffer->text_point(0, 4, true));
    scroll_by_lines(*view, false, true, -10, 0);
    EXPECT_DOUBLE_EQ(view->viewport_target.y, 10 * line_height);
    EXPECT_EQ(caret(), buffer->text_point(10, 4, true)) << "onto the first fully visible line";
    put_caret(buffer->text_point(12, 2, true));
    scroll_by_lines(*view, false, false, -20, 0);
    EXPECT_EQ(caret(), buffer->text_point(12, 2, true)) << "without keep_caret the caret stays";
    scroll_by_lines(*view, false, true, 3, 0);
    EXPECT_DOUBLE_EQ(view->viewport_target.y, 27 * line_height);
    EXPECT_EQ(caret(), buffer->text_point(27, 2, true));
    scroll_by_lines(*view, false, true, 1000, 0);
    EXPECT_DOUBLE_EQ(view->viewport_target.y, 0) << "clamped at the start";
}

TEST_F(caret_movement_cases, a_character_move_is_possible_unless_every_caret_is_at_the_end) {
    struct can_case {
        // One region that can move is enough, so carets at 0 and 5 can go either way. A region
        // that is not empty counts as movable even with its caret at the end, as 3 to 5 going
        // forward does. With no regions nothing can move.
        std::vector<SelectionRegion> regions;
        bool forward;
        bool possible;
    } const cases[] = {
        {{{5, 5}}, true, false},           {{{5, 5}}, false, true},          {{{0, 0}}, false, false},
        {{{0, 0}, {5, 5}}, true, true},    {{{0, 0}, {5, 5}}, false, true},  {{{3, 5}}, true, true},
        {{{5, 0}}, false, true},           {{}, true, false},
    };
    open(U"abcde");
    for (can_case const& c : cases) {
        view->edit_selection() = SelectionSet(c.regions);
        EXPECT_EQ(can_move_by_characters(*view, c.forward), c.possible)
            << c.regions.size() << " regions, " << (c.forward ? "forward" : "backward");
    }
}

TEST_F(caret_movement_cases, vertical_moves_keep_the_column_across_short_lines_until_a_horizontal_move) {
    open(U"abcdefgh\nab\nabcdefgh\n");
    // The lines start at 0, 9 and 12. Column 6 does not exist in the short line, so the caret
    // stops at 9 + 2 = 11, yet the next move reaches 12 + 6 = 18 because the wanted column is
    // remembered in xpos.
    put_caret(6);
    move_by_lines(*view, true, false, false);
    EXPECT_EQ(caret(), 11) << "the short line's end";
    move_by_lines(*view, true, false, false);
    EXPECT_EQ(caret(), 18) << "back at column 6";
    move_by_characters(*view, false, false);
    // -1 means no column is remembered, so the next vertical move starts from where the caret is.
    EXPECT_EQ(view->selection()[0].xpos, -1);
    move_to_line_end(*view, false);
    move_by_lines(*view, false, false, false);
    EXPECT_EQ(caret(), 11) << "after eol the caret keeps to line ends";
    // Had the caret taken column 2 from the short line, it would land on 2 instead of 8.
    move_by_lines(*view, false, false, false);
    EXPECT_EQ(caret(), 8);
}

TEST_F(caret_movement_cases, bol_and_eol_visit_the_visual_line_before_the_text_line) {
    std::u32string const line = U"    aaaa bbbb cccc dddd eeee";
    open(line + U"\nx");
    // The line's 28 code points would fit the 400 pixel viewport at 8 pixels each, so the wrapping
    // has to come from this width.
    buffer->get_settings()->set("wrap_width", value::make_int(10));
    buffer->get_settings()->notify_changed();
    view->get_settings()->set("word_wrap", value::make_bool(true));
    view->get_settings()->notify_changed();
    int64_t const end = static_cast<int64_t>(line.size());
    // Where the renderer starts the second visual line.
    int64_t second_row = 0;
    // Asks the layout for the first offset drawn lower than offset 0, so the test does not depend
    // on where the wrap falls. Zero means none was found, which the assertion below catches.
    for (int64_t p = 1; p <= end && !second_row; ++p)
        if (view->text_to_layout(p).y > view->text_to_layout(0).y) second_row = p;
    ASSERT_GT(second_row, 4) << "the line wraps after its first word";
    // Gives the first offset below the row that starts at row_start, or the text line's end when
    // that row is the last.
    auto const row_after = [&](int64_t row_start) {
        for (int64_t p = row_start + 1; p <= end; ++p)
            if (view->text_to_layout(p).y > view->text_to_layout(row_start).y) return p;
        return end;
    };

    // From inside a row the caret goes to the row's start, from there to the first character after
    // the indent at 4, and then it switches between 4 and 0. From 2, inside the indent, it goes to
    // 4.
    int64_t const bol_steps[][2] = {{second_row + 2, second_row}, {second_row, 4}, {4, 0}, {0, 4}, {2, 4}};
    for (auto const& step : bol_steps) {
        put_caret(step[0]);
        move_to_line_begin(*view, false);
        EXPECT_EQ(caret(), step[1]) << "bol from " << step[0];
        // The column reached is remembered, so a following vertical move aims for it.
        EXPECT_DOUBLE_EQ(view->selection()[0].xpos, view->text_to_layout(step[1]).x);
    }

    put_caret(4);
    move_to_line_end(*view, false);
    EXPECT_GT(caret(), 4);
    EXPECT_LE(caret(), second_row) << "the first visual line's end";
    // The largest double stands for a line's end whatever its length, which is why the next move
    // down lands on a row's end too.
    EXPECT_DOUBLE_EQ(view->selection()[0].xpos, std::numeric_limits<double>::max());
    move_by_lines(*view, true, false, false);
    EXPECT_EQ(caret(), row_after(second_row)) << "down from a row's end goes to the next row's end";
    put_caret(4);
    move_to_line_end(*view, false);
    // The second move starts at the visual row's end, so it goes on to 28.
    move_to_line_end(*view, false);
    EXPECT_EQ(caret(), end) << "then the text line's end";
}

TEST_F(caret_movement_cases, every_move_keeps_a_caret_in_an_empty_text_where_it_is) {
    // The one flag feeds direction and extend alike, sometimes negated, so running each entry with
    // both values exercises either setting.
    std::function<void(TextBufferView&, bool)> const moves[] = {
        [](TextBufferView& v, bool f) { move_by_characters(v, f, f); },
        [](TextBufferView& v, bool f) { move_by_classes(v, f, !f, word_classes); },
        [](TextBufferView& v, bool f) { move_by_line_boundaries(v, f, f); },
        [](TextBufferView& v, bool f) { move_by_lines(v, f, f, true); },
        [](TextBufferView& v, bool f) { move_by_whole_lines(v, f); },
        [](TextBufferView& v, bool f) { add_line_carets(v, f); },
        [](TextBufferView& v, bool f) { move_by_pages(v, f, !f); },
        [](TextBufferView& v, bool f) { move_to_line_begin(v, f); },
        [](TextBufferView& v, bool f) { move_to_line_end(v, f); },
        [](TextBufferView& v, bool f) { move_to_hard_line_begin(v, f); },
        [](TextBufferView& v, bool f) { move_to_hard_line_end(v, f); },
        [](TextBufferView& v, bool f) { move_to_text_begin(v, f); },
        [](TextBufferView& v, bool f) { move_to_text_end(v, f); },
        [](TextBufferView& v, bool f) { move_to_bracket(v, f, !f); },
        [](TextBufferView& v, bool f) { scroll_by_lines(v, f, true, f ? 3 : -3, 2); },
    };
    open(U"");
    for (size_t i = 0; i < std::size(moves); ++i) {
        for (bool forward : {false, true}) {
            // Needed on each pass, since the one before ended with an empty selection.
            put_caret(0);
            moves[i](*view, forward);
            // Stops the test before the first region is read if a move dropped it, and catches a
            // second caret from add_line_carets.
            ASSERT_EQ(view->selection().size(), 1u) << "move " << i;
            EXPECT_EQ(view->selection()[0].a, 0) << "move " << i;
            EXPECT_EQ(view->selection()[0].b, 0) << "move " << i;
            // With no regions a move must neither invent one nor rely on a first one.
            view->edit_selection() = SelectionSet();
            moves[i](*view, forward);
            EXPECT_TRUE(view->selection().empty()) << "move " << i << " without a selection";
        }
    }
}

TEST_F(caret_movement_cases, a_line_move_past_the_first_or_last_line_changes_something_only_with_a_limit) {
    // "ab\ncd": 0..2 the first line, 3..5 the last.
    struct limit_case {
        // Without limit or extend, a move past the last line leaves the caret at 4. Either of them
        // takes it to the line's end at 5, and from 5 itself nothing changes.
        int64_t caret;
        bool forward, extend, limit;
        bool changes;
        int64_t to;
    } const cases[] = {
        {4, true, false, false, false, 4}, {4, true, false, true, true, 5},  {4, true, true, false, true, 5},
        {5, true, false, true, false, 5},  {1, false, false, false, false, 1}, {1, false, false, true, true, 0},
        {1, false, true, false, true, 0},  {0, false, true, true, false, 0},  {1, true, false, false, true, 4},
    };
    open(U"ab\ncd");
    for (limit_case const& c : cases) {
        put_caret(c.caret);
        // Asked before the move, on the same selection, so that the prediction can be held against
        // what move_by_lines returns.
        EXPECT_EQ(lines_move_changes(*view, c.forward, c.extend, c.limit), c.changes) << "from " << c.caret;
        EXPECT_EQ(caret(), c.caret) << "asking moves nothing";
        EXPECT_EQ(move_by_lines(*view, c.forward, c.extend, c.limit), c.changes) << "from " << c.caret;
        EXPECT_EQ(caret(), c.to) << "from " << c.caret;
    }
}

}  // namespace
