// The input method over a view: marked text at several carets, commit and
// focus loss, selections set by ranges, clamped ranges, and the primary
// selection's record.

#include "tandril/text/control/input/input_method_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tandril/text/control/input/primary_selection.h"
#include "tests/tandril/text/view/command_rig.h"

namespace {

using command_testing::command_rig;
using ranges = std::vector<text_range>;

// Each point becomes an empty region, which is how a caret is written in a selection set.
SelectionSet carets(std::vector<int64_t> const& points) {
    SelectionSet set;
    for (int64_t p : points) set.add(SelectionRegion(p, p));
    return set;
}

// Offsets count code points, not bytes. With "e" at carets 1, 3 and 5 the marks land at 1, 4 and
// 7, and marked_range answers with the last one, {7, 8}.
TEST(InputMethodTextTest, MarkedTextAtThreeCaretsIsReplacedAndCommitted) {
    command_rig rig(U"a b c");
    rig.view->edit_selection() = carets({1, 3, 5});
    ASSERT_TRUE(begin_composition(*rig.view));
    set_marked_text(*rig.view, "e", 1, 1);
    EXPECT_EQ(rig.text(), "ae be ce");
    EXPECT_TRUE(has_marked_text(*rig.view));
    EXPECT_EQ(marked_range(*rig.view), (text_range{7, 8}));
    // A second call replaces the earlier mark at each caret. The new text is two code points in
    // three bytes, and the pair 0, 2 selects all of it, so the copies are {1, 3}, {5, 7} and {9,
    // 11}.
    set_marked_text(*rig.view, "\xc3\xa9!", 0, 2);
    EXPECT_EQ(rig.text(), "a\xc3\xa9! b\xc3\xa9! c\xc3\xa9!");
    EXPECT_EQ(selection_ranges(*rig.view), (ranges{{1, 3}, {5, 7}, {9, 11}}));
    EXPECT_EQ(marked_range(*rig.view), (text_range{9, 11}));
    // The commit: the marked text goes and the committed text is inserted.
    unmark_text(*rig.view);
    EXPECT_FALSE(has_marked_text(*rig.view));
    EXPECT_EQ(rig.text(), "a b c");
    std::vector<text_range> targets = selection_ranges(*rig.view);
    // The targets are rewritten to cover the inserted text. Each insertion pushes the later ones
    // along by one, so carets 1, 3 and 5 come back as {1, 2}, {4, 5} and {7, 8}.
    insert_text_at_ranges(*rig.view, U"\u00e9", &targets);
    commit_composition(*rig.view);
    EXPECT_EQ(rig.text(), "a\xc3\xa9 b\xc3\xa9 c\xc3\xa9");
    EXPECT_EQ(targets, (ranges{{1, 2}, {4, 5}, {7, 8}}));
}

TEST(InputMethodTextTest, EmptyTextDropsTheMarkAndFocusLossDeletes) {
    command_rig rig(U"one");
    rig.view->edit_selection() = carets({3});
    set_marked_text(*rig.view, "zz", 2, 2);
    set_marked_text(*rig.view, "", 0, 0);
    EXPECT_FALSE(has_marked_text(*rig.view));
    EXPECT_EQ(marked_range(*rig.view), text_range{});
    EXPECT_EQ(rig.text(), "one");
    set_marked_text(*rig.view, "zz", 2, 2);
    // unmark_text deletes the marked text instead of keeping it, and the caret returns to where
    // the mark began.
    unmark_text(*rig.view);
    EXPECT_EQ(rig.text(), "one");
    EXPECT_EQ(selection_ranges(*rig.view), (ranges{{3, 3}}));
}

TEST(InputMethodTextTest, NoCompositionInReadOnlyOrCommandMode) {
    command_rig rig(U"x");
    rig.view->get_settings()->set("command_mode", value::make_bool(true));
    EXPECT_FALSE(begin_composition(*rig.view));
    rig.view->get_settings()->set("command_mode", value::make_bool(false));
    EXPECT_TRUE(begin_composition(*rig.view));
    rig.buffer->read_only = true;
    EXPECT_FALSE(begin_composition(*rig.view));
}

// A range must start after the previous one ends. {2, 4} only touches {1, 2}, yet it already ends
// the list, and the ranges before it are kept.
TEST(InputMethodTextTest, SelectionsStopAtTheFirstOutOfOrderRange) {
    command_rig rig(U"0123456789");
    set_selection_ranges(*rig.view, {{5, 8}, {2, 3}});
    EXPECT_EQ(selection_ranges(*rig.view), (ranges{{5, 8}}));
    set_selection_ranges(*rig.view, {{1, 2}, {2, 4}});
    EXPECT_EQ(selection_ranges(*rig.view), (ranges{{1, 2}}));
    // Out of the text or reversed: clamped and ordered.
    set_selection_ranges(*rig.view, {{-4, 1}, {9, 400}, {7, 3}});
    // {-4, 1} becomes {0, 1} and {9, 400} becomes {9, 10}. {7, 3} is ordered to {3, 7}, which
    // starts before 10 and so is dropped.
    EXPECT_EQ(selection_ranges(*rig.view), (ranges{{0, 1}, {9, 10}}));
    EXPECT_EQ(selected_range(*rig.view), (text_range{9, 10}));
}

TEST(InputMethodTextTest, RangesAreClampedToTheText) {
    command_rig rig(U"abc");
    EXPECT_EQ(text_in_range(*rig.view, -5, 2), "ab");
    // The 99 is clamped to the length 3 and the pair is then ordered, giving 1 to 3.
    EXPECT_EQ(text_in_range(*rig.view, 99, 1), "bc");
    replace_range(*rig.view, "Z", 2, 1000000000000);
    EXPECT_EQ(rig.text(), "abZ");
    rig.view->edit_selection() = carets({1});
    // The selection inside the mark is relative to the marked text: -3 and 99 clamp to 0 and 2,
    // which at caret 1 is {1, 3}.
    set_marked_text(*rig.view, "xy", -3, 99);
    EXPECT_EQ(rig.text(), "axybZ");
    EXPECT_EQ(selection_ranges(*rig.view), (ranges{{1, 3}}));
    std::vector<text_range> targets = {{0, 1}, {2, 900}};
    // {2, 900} is clamped to {2, 5}. The first replacement adds one character, so the second
    // result starts at 3.
    insert_text_at_ranges(*rig.view, U"--", &targets);
    EXPECT_EQ(rig.text(), "--x--");
    EXPECT_EQ(targets, (ranges{{0, 2}, {3, 5}}));
}

TEST(PrimarySelectionTest, RecordTextAndLoss) {
    command_rig rig(U"ab\ncd\nef");
    rig.view->edit_selection() = SelectionSet(std::vector<SelectionRegion>{{0, 2}, {5, 3}});
    ASSERT_TRUE(remember_primary_selection(*rig.view));
    // An empty selection keeps the record it had.
    rig.view->edit_selection() = carets({7});
    EXPECT_FALSE(remember_primary_selection(*rig.view));
    // The text comes from the record, not from the present caret, with a newline between the two
    // regions.
    EXPECT_EQ(primary_selection_text(*rig.view), "ab\ncd");

    rig.view->edit_selection() = SelectionSet(std::vector<SelectionRegion>{{0, 2}, {5, 3}});
    primary_selection_cleared(*rig.view);
    EXPECT_EQ(selection_ranges(*rig.view), (ranges{{0, 2}, {3, 5}}));
    rig.view->get_settings()->set("clear_selection", value::make_bool(true));
    // Only with clear_selection set does losing the primary selection collapse the regions. Each
    // collapses to its second offset, so the reversed {5, 3} leaves a caret at 3.
    primary_selection_cleared(*rig.view);
    EXPECT_EQ(selection_ranges(*rig.view), (ranges{{2, 2}, {3, 3}}));
}

}  // namespace
