// What a view's selection object does when its buffer edits: the snippet
// area grows with typing at a field's end, tracked points and named region
// sets follow, and leaving every field ends the snippet.

#include <gtest/gtest.h>

#include <vector>

#include "core/init_core.h"
#include "core/settings.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_selection.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/uregex/uregex.h"

namespace {

// Gives each test a buffer holding "abc def", positions 0 to 7, with one view on it. The loader is
// declared before the buffer, which is handed its address, so it is built earlier and destroyed
// later. `sel` is a plain pointer taken from the view and does not keep the selection alive; the
// `view` member has to stay set while it is used.
struct text_buffer_selection : ::testing::Test {
    static void SetUpTestSuite() { init_core(); }
    text_buffer_selection() {
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        buffer->insert(0, U"abc def", true, true);
        view = buffer->create_view(nullptr, false);
        sel = view->view_selection.get();
    }
    SyntaxLoader loader;
    SP<TextBuffer> buffer;
    SP<TextBufferView> view;
    TextBufferSelection* sel = nullptr;
};

TEST_F(text_buffer_selection, a_new_selection_is_a_caret_at_the_start) {
    EXPECT_EQ(sel->selection, SelectionSet(SelectionRegion(0, 0)));
    // Creating the view has also registered its selection with the buffer, as this same object.
    // That link is how the edits below reach `sel`.
    EXPECT_EQ(buffer->view_selections(), std::vector<TextBufferSelection*>{sel});
}

TEST_F(text_buffer_selection, the_snippet_area_grows_with_typing_at_a_field_end) {
    sel->field_regions.push_back(SelectionRegion(4, 7));
    sel->selection = SelectionSet(SelectionRegion(7, 7));
    // Typing at 7, the very end of the field (4, 7), counts as typing in it: the field becomes (4,
    // 8) and the caret moves along to 8.
    buffer->insert(7, U"g", true, true);
    EXPECT_EQ(sel->field_regions, SelectionSet(SelectionRegion(4, 8)));
    EXPECT_EQ(sel->selection, SelectionSet(SelectionRegion(8, 8)));
    // Text inserted exactly at the field's start joins it too, so the start stays at 4 and the end
    // goes to 9. Text inserted further ahead, as in the next step, shifts both ends by its length.
    buffer->insert(4, U"_", true, true);
    EXPECT_EQ(sel->field_regions, SelectionSet(SelectionRegion(4, 9)));
    buffer->insert(0, U"__", true, true);
    EXPECT_EQ(sel->field_regions, SelectionSet(SelectionRegion(6, 11)));
    SelectionRegion front(0, 2);
    buffer->erase(front);
    EXPECT_EQ(sel->field_regions, SelectionSet(SelectionRegion(4, 9)));
}

TEST_F(text_buffer_selection, tracked_points_follow_edits) {
    // The id returned belongs to the first of the two points, and the second has the next one.
    // Inserting "zz" moves 2 and 5 to 4 and 7; erasing 3 to 6 then drops the first back to 3, as
    // it lay in the erased text, and takes three off the second, giving 4.
    uint32_t const first = sel->tracked_points.add({2, 5});
    buffer->insert(0, U"zz", true, true);
    SelectionRegion middle(3, 6);
    buffer->erase(middle);
    EXPECT_EQ(sel->tracked_points.find(first).position, 3);
    EXPECT_EQ(sel->tracked_points.find(first + 1).position, 4);
}

TEST_F(text_buffer_selection, named_regions_keep_carets_before_text_only_when_flagged) {
    // Both sets start with a caret at 5, where the text goes in, so the flag alone decides whether
    // the caret stays at 5 or ends up after the two new characters at 7.
    sel->regions[region_key_bookmark].regions = SelectionSet(SelectionRegion(5, 5));
    sel->regions[region_key_bookmark].flags = region_keep_before_insert;
    sel->regions[region_key_match].regions = SelectionSet(SelectionRegion(5, 5));
    buffer->insert(5, U"++", true, false);
    EXPECT_EQ(sel->regions[region_key_bookmark].regions, SelectionSet(SelectionRegion(5, 5)));
    EXPECT_EQ(sel->regions[region_key_match].regions, SelectionSet(SelectionRegion(7, 7)));
}

TEST_F(text_buffer_selection, leaving_every_field_ends_the_snippet) {
    // Fills each kind of snippet state, including a transform held by the buffer, so that the
    // checks at the end show all of it being cleared together.
    sel->field_regions.push_back(SelectionRegion(4, 7));
    sel->tracked_points.add({4, 7});
    sel->snippet_fields.set(0, {0, 1});
    buffer->add_transform(SelectionRegion(4, 7), SelectionRegion(0, 3), uregex::parse(U"(.*)", 0).value(), U"$1", 0);
    sel->selection = SelectionSet(SelectionRegion(5, 5));
    buffer->insert(5, U"x", true, true);
    EXPECT_FALSE(sel->field_regions.empty());

    // The caret is now outside the field, and the following insert is the edit after which the
    // snippet must be over. The earlier insert at 5, inside (4, 7), had to leave it running.
    sel->selection = SelectionSet(SelectionRegion(0, 0));
    buffer->insert(0, U"y", true, true);
    EXPECT_TRUE(sel->field_regions.empty());
    EXPECT_TRUE(sel->tracked_points.points().empty());
    EXPECT_EQ(sel->snippet_fields, SnippetFields());
    EXPECT_EQ(buffer->transform_count(), 0u);
}

}  // namespace
