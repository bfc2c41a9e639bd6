// Scrolling a point, a region or the selection into view, on a view whose
// characters all advance 8 pixels.

#include <gtest/gtest.h>

#include <string>

#include "core/init_core.h"
#include "core/settings.h"
#include "core/value.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/scrolling.h"
#include "tandril/text/view/view_folds.h"
#include "tests/tandril/text/view/fixed_font_factory.h"

namespace {

// The text has 100 lines of 5 to 11 characters, at most 88 pixels wide, in a viewport of 400 by
// 100. Lines therefore fit across without wrapping, and only a few of them fit in height.
struct scrolling : ::testing::Test {
    static void SetUpTestSuite() { init_core(); }
    scrolling() {
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        std::u32string text;
        for (int i = 0; i < 100; ++i) text += U"line " + std::u32string(static_cast<size_t>(i % 7), U'x') + U"\n";
        buffer->insert(0, text, true, true);
        view = buffer->create_view(&fonts, false);
        view->get_settings()->set("font_face", value("Fixed"));
        view->get_settings()->set("word_wrap", value::make_bool(false));
        // Font and wrapping are announced together before a test asks for a layout position.
        view->get_settings()->notify_changed();
        view->viewport_size = {400, 100};
    }
    int64_t start_of_line(int row) const { return buffer->text_point(row, 0, true); }
    // Scrolling down stops with the point's line at the band's bottom edge,
    // where the whole line is still on screen.
    bool shown(int64_t point) const {
        rect const band = visible_band(*view, true);
        vec2 const at = view->text_to_layout(point);
        // The layout position includes the padding above the text, so taking it off gives the top
        // of the line itself.
        double const y = at.y - view->style.line_padding_top;
        return band.x0 <= at.x && at.x < band.x1 && band.y0 <= y && y <= band.y1;
    }

    // The loader and the fonts come before the buffer and the view that were given their
    // addresses, because members are destroyed in reverse order.
    SyntaxLoader loader;
    fixed_font_factory fonts;
    SP<TextBuffer> buffer;
    SP<TextBufferView> view;
};

TEST_F(scrolling, a_hidden_point_is_scrolled_to_the_nearer_edge_and_then_left_alone) {
    int64_t const point = start_of_line(50);
    // Without this the test could pass with a show_point that does nothing.
    ASSERT_FALSE(shown(point));
    show_point(*view, point, 0);
    EXPECT_TRUE(shown(point));
    // Scrolled down just far enough: a line further up would hide it again.
    double const line = view->line_height().first;
    ASSERT_GT(line, 0);
    // The next line still being hidden proves that the view moved no further than needed, and the
    // unchanged target after the second call proves that a point already in view causes no
    // scrolling.
    EXPECT_FALSE(shown(start_of_line(50 + 1)));
    vec2 const after = view->viewport_target;
    show_point(*view, point, 0);
    EXPECT_EQ(view->viewport_target.y, after.y);

    // Back up to the first line: the top edge.
    show_point(*view, 0, 0);
    EXPECT_EQ(view->viewport_target.y, 0);
}

TEST_F(scrolling, centring_puts_the_point_in_the_middle) {
    int64_t const point = start_of_line(60);
    show_point(*view, point, show_centered);
    EXPECT_TRUE(shown(point));
    rect const band = visible_band(*view, true);
    double const y = view->text_to_layout(point).y - view->style.line_padding_top;
    // The flag is held to within one line height of the middle, while show_point_at_center below
    // is held to one pixel. The band is read again after each call because it moves with the
    // scrolling.
    EXPECT_NEAR(y, (band.y0 + band.y1) / 2, view->line_height().first);

    show_point_at_center(*view, start_of_line(30), false);
    rect const again = visible_band(*view, true);
    double const y30 = view->text_to_layout(start_of_line(30)).y - view->style.line_padding_top;
    EXPECT_NEAR(y30, (again.y0 + again.y1) / 2, 1.0);
}

TEST_F(scrolling, a_point_in_a_fold_is_unfolded_first) {
    ASSERT_TRUE(fold(*view, SelectionRegion(start_of_line(40), start_of_line(70))));
    int64_t const inside = start_of_line(55);
    show_point(*view, inside, 0);
    EXPECT_TRUE(view->folds().folded.empty());
    EXPECT_TRUE(shown(inside));
}

TEST_F(scrolling, scroll_point_to_top_puts_its_line_first) {
    scroll_point_to_top(*view, start_of_line(20));
    EXPECT_EQ(view->viewport_target.x, 0);
    EXPECT_EQ(view->viewport_target.y, view->text_to_layout(start_of_line(20)).y - view->style.line_padding_top);
}

TEST_F(scrolling, a_shown_caret_keeps_the_selection_where_it_is) {
    scroll_point_to_top(*view, start_of_line(40));
    double const top = view->viewport_target.y;
    SelectionSet selection;
    selection.add(SelectionRegion(start_of_line(10), start_of_line(10)));
    selection.add(SelectionRegion(start_of_line(45), start_of_line(45)));
    selection.add(SelectionRegion(start_of_line(80), start_of_line(80)));
    ASSERT_FALSE(shown(start_of_line(10)));
    ASSERT_TRUE(shown(start_of_line(45)));
    show_selection(*view, selection, 0);
    EXPECT_EQ(view->viewport_target.y, top);

    // With no caret shown, the one nearest the band is.
    SelectionSet far;
    far.add(SelectionRegion(start_of_line(80), start_of_line(80)));
    far.add(SelectionRegion(start_of_line(90), start_of_line(90)));
    show_selection(*view, far, 0);
    EXPECT_TRUE(shown(start_of_line(80)));
    EXPECT_FALSE(shown(start_of_line(90)));

    // An empty selection has no caret to show, so the call must leave the view where it was.
    show_selection(*view, SelectionSet(), 0);
    EXPECT_TRUE(shown(start_of_line(80)));
}

}  // namespace
