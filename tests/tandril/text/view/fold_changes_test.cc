// Folding and unfolding: which calls change the fold set, what the new set
// holds, and what a newly installed set does to the selection.

#include <gtest/gtest.h>

#include <vector>

#include "core/init_core.h"
#include "core/settings.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_selection.h"
#include "tandril/text/view/check_text_buffer_selection.h"
#include "tandril/text/view/fold_changes.h"

namespace {

using regions = std::vector<SelectionRegion>;

// Checks the functions that compute a new fold set from an old one, and what installing that set
// does to a selection. The first tests are tables run against a set built by this helper: they
// compare the returned set, or null when nothing changes, and confirm that the input set was not
// touched. The fixture tests then work on a real buffer, computing a set with folds_with, handing
// it to set_folds and reading back the selection. A set is treated as immutable once made, which
// is what lets a selection share it.
SP<FoldData> folds_of(regions const& list) {
    SP<FoldData> folds(new FoldData);
    for (SelectionRegion const& r : list) folds->folded.add(r);
    return folds;
}

struct fold_case {
    char const* what;
    regions before;
    // Passed on as written, so it may be reversed, empty or partly outside the text; folds_with
    // has to tidy it.
    SelectionRegion folded;
    // Empty when the set must stay as it is.
    regions after;
};

TEST(fold_changes, folding_adds_a_region_only_when_the_set_changes) {
    int64_t const size = 100;
    // The bounds matter here: {90, 140} is cut to {90, 100}, while {120, 150} has nothing left
    // after the cut and gives null. Overlap merges, so {15, 35} joins {10, 20} and {30, 40} into
    // {10, 40}, but sharing only position 20 does not.
    fold_case const cases[] = {
        {"empty region", {}, {5, 5}, {}},
        {"wholly past the end", {}, {120, 150}, {}},
        {"wholly before the start", {}, {-20, -3}, {}},
        {"already folded", {{10, 20}}, {10, 20}, {}},
        {"already folded, reversed", {{10, 20}}, {20, 10}, {}},
        {"inside a fold", {{10, 20}}, {12, 15}, {}},
        {"reversed ends are ordered", {}, {30, 10}, {{10, 30}}},
        {"clamped to the text", {}, {90, 140}, {{90, 100}}},
        {"clamped at the start", {}, {-5, 4}, {{0, 4}}},
        {"overlapping folds merge", {{10, 20}, {30, 40}}, {15, 35}, {{10, 40}}},
        {"a touching fold stays apart", {{10, 20}}, {20, 25}, {{10, 20}, {20, 25}}},
        {"holding a fold swallows it", {{10, 20}}, {5, 25}, {{5, 25}}},
    };
    for (fold_case const& c : cases) {
        SP<FoldData> const current = folds_of(c.before);
        SP<FoldData> const next = folds_with(*current, c.folded, size);
        // A null result means "no change", so callers can skip installing anything; an empty
        // expected list stands for that null, not for a set without folds.
        EXPECT_EQ(next == nullptr, c.after.empty()) << c.what;
        if (next) {
            EXPECT_EQ(next->folded.regions(), c.after) << c.what;
            EXPECT_EQ(check_fold_data(*next, size), "") << c.what;
        }
        // Compared with a freshly built set rather than the raw list, so both sides have gone
        // through the same add.
        EXPECT_EQ(current->folded.regions(), folds_of(c.before)->folded.regions()) << c.what << ": the old set changed";
    }
}

TEST(fold_changes, a_list_is_folded_at_once_skipping_empty_regions) {
    SP<FoldData> const current = folds_of({});
    // Of the four regions two survive: {3, 3} is empty and {200, 300} lies beyond size 50. {40,
    // 30} is turned round, and the result comes out in text order, not in the order asked.
    SP<FoldData> const next = folds_with(*current, regions{{3, 3}, {40, 30}, {5, 8}, {200, 300}}, 50);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->folded.regions(), (regions{{5, 8}, {30, 40}}));
    // One is folded already, one lies inside {30, 40} and one is empty, so the list as a whole
    // changes nothing and gives null.
    EXPECT_FALSE(folds_with(*next, regions{{5, 8}, {31, 39}, {7, 7}}, 50));
}

struct unfold_case {
    char const* what;
    SelectionRegion at;
    regions removed;
};

TEST(fold_changes, unfolding_removes_the_folds_a_region_intersects) {
    regions const folded{{10, 20}, {30, 40}};
    // Touching is not intersecting: {20, 30} meets both folds only at their ends and opens
    // neither, while {18, 32} overlaps both and opens both. A caret must be strictly between the
    // ends.
    unfold_case const cases[] = {
        {"caret strictly inside", {15, 15}, {{10, 20}}},
        {"caret at the start", {10, 10}, {}},
        {"caret at the end", {20, 20}, {}},
        {"caret between folds", {25, 25}, {}},
        {"the fold itself", {10, 20}, {{10, 20}}},
        {"an end inside one fold", {18, 25}, {{10, 20}}},
        {"reaching into both", {18, 32}, {{10, 20}, {30, 40}}},
        {"touching both from outside", {20, 30}, {}},
        {"holding a fold whole", {5, 25}, {{10, 20}}},
    };
    for (unfold_case const& c : cases) {
        SP<FoldData> const current = folds_of(folded);
        regions removed;
        SP<FoldData> const next = folds_without(*current, c.at, &removed);
        EXPECT_EQ(removed, c.removed) << c.what;
        EXPECT_EQ(next == nullptr, c.removed.empty()) << c.what;
        // Null is the right answer when nothing was removed, and there is no new set to look into.
        if (!next) continue;
        // What is left is the old set less what was removed.
        regions left;
        for (SelectionRegion const& r : folded) {
            if (std::find(removed.begin(), removed.end(), r) == removed.end()) left.push_back(r);
        }
        EXPECT_EQ(next->folded.regions(), left) << c.what;
        EXPECT_EQ(current->folded.regions(), folded) << c.what << ": the old set changed";
    }
}

struct installed_fold : ::testing::Test {
    static void SetUpTestSuite() { init_core(); }
    installed_fold() {
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        buffer->insert(0, U"0123456789abcdefghijklmnopqrstuvwxyz", true, true);
        selection = buffer->create_selection();
    }
    // Replaces the selection, adds one fold to those already installed and returns the regions
    // that remain. The consistency check runs after set_folds, since that call is what moves
    // regions out of the fold.
    regions install(SelectionRegion fold, regions const& selected) {
        selection->selection.clear();
        for (SelectionRegion const& r : selected) selection->selection.add(r);
        SP<FoldData> next = folds_with(*selection->folds, fold, buffer->size());
        EXPECT_TRUE(next);
        selection->set_folds(next);
        EXPECT_EQ(check_text_buffer_selection(*selection), "");
        return selection->selection.regions();
    }
    // Declared before the buffer that is given its address, so it is destroyed after the two
    // handles below.
    SyntaxLoader loader;
    SP<TextBuffer> buffer;
    SP<TextBufferSelection> selection;
};

TEST_F(installed_fold, carets_inside_a_fold_go_with_its_ends) {
    // Carets exactly on the fold's ends, 10 and 20, disappear as well as the one at 15, as long as
    // another region remains.
    EXPECT_EQ(install({10, 20}, {{5, 5}, {10, 10}, {15, 15}, {20, 20}, {25, 25}}), (regions{{5, 5}, {25, 25}}));
}

TEST_F(installed_fold, a_region_holding_the_fold_stays_whole) {
    EXPECT_EQ(install({10, 20}, {{2, 3}, {8, 22}}), (regions{{2, 3}, {8, 22}}));
}

TEST_F(installed_fold, regions_reaching_into_the_fold_are_cut_at_its_ends) {
    EXPECT_EQ(install({10, 20}, {{5, 12}, {18, 25}}), (regions{{5, 10}, {20, 25}}));
}

TEST_F(installed_fold, folding_over_the_only_caret_leaves_one_at_the_fold_start) {
    EXPECT_EQ(install({10, 20}, {{15, 15}}), (regions{{10, 10}}));
    // Every region gone to two folds: the caret stays at the start of the
    // fold that took the last one.
    SP<FoldData> const two = folds_with(*selection->folds, regions{{22, 24}}, buffer->size());
    // The fold {10, 20} from the install above is still there, so this caret sits in the second of
    // two folds and must land on 22, not on 10.
    selection->selection = SelectionSet(SelectionRegion(23, 23));
    selection->set_folds(two);
    EXPECT_EQ(selection->selection.regions(), (regions{{22, 22}}));
}

TEST_F(installed_fold, an_installed_set_is_shared_not_copied) {
    SP<FoldData> const next = folds_with(*selection->folds, SelectionRegion(3, 9), buffer->size());
    selection->set_folds(next);
    EXPECT_EQ(selection->folds.get(), next.get());
    // An edit after every fold leaves the set in place; one before it moves
    // the folds in a new set and leaves the installed one as it was.
    buffer->insert(30, U"x", true, true);
    EXPECT_EQ(selection->folds.get(), next.get());
    buffer->insert(0, U"x", true, true);
    EXPECT_NE(selection->folds.get(), next.get());
    EXPECT_EQ(next->folded.regions(), (regions{{3, 9}}));
    EXPECT_EQ(selection->folds->folded.regions(), (regions{{4, 10}}));
}

}  // namespace
