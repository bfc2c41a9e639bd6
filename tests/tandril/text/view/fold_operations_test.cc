// Folding driven by the selection, over the team-written demo syntax whose
// braces fold: a caret folds its block and then the enclosing one, carets
// unfold what they touch or what lies on their lines, and folding by level
// spares the blocks holding a caret.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/fold_operations.h"
#include "tests/tandril/text/view/nested_blocks_view.h"

namespace {

using regions = std::vector<SelectionRegion>;

struct demo_view : nested_blocks_view {
    // The position just after the n-th occurrence of the text.
    int64_t after(std::u32string const& what, int n = 1) const {
        std::u32string const all = buffer->storage().text();
        size_t at = std::u32string::npos;
        for (int i = 0; i < n; ++i) at = all.find(what, at == std::u32string::npos ? 0 : at + 1);
        return static_cast<int64_t>(at + what.size());
    }
    int64_t before(std::u32string const& what, int n = 1) const {
        return after(what, n) - static_cast<int64_t>(what.size());
    }
};

TEST(fold_operations, the_demo_blocks_are_where_the_cases_expect) {
    demo_view demo;
    regions const blocks = foldable_regions(*demo.view, {0, demo.buffer->size()});
    ASSERT_EQ(blocks.size(), 5u);
    EXPECT_EQ(regions(blocks.begin(), blocks.begin() + 4), (regions{{5, 60}, {17, 27}, {44, 54}, {70, 76}}));
    // The last one, which folding by level passes over.
    EXPECT_EQ(demo.buffer->row_col(blocks[4].a).row, demo.buffer->row_col(blocks[4].b).row);
}

TEST(fold_operations, a_caret_folds_its_block_and_then_the_enclosing_one) {
    demo_view demo;
    SelectionSet const first = fold_regions(*demo.view, SelectionSet(SelectionRegion(20, 20)));
    EXPECT_EQ(first.regions(), (regions{{17, 27}}));
    EXPECT_EQ(demo.folds(), (regions{{17, 27}}));
    // The fold command selects the result, which ends at the block's end.
    SelectionSet const second = fold_regions(*demo.view, first);
    EXPECT_EQ(second.regions(), (regions{{5, 60}}));
    EXPECT_EQ(demo.folds(), (regions{{5, 60}}));
}

TEST(fold_operations, regions_fold_themselves_or_the_block_around_them) {
    struct fold_case {
        regions asked;
        regions result;
        regions folds;
    };
    fold_case const cases[] = {
        // Outside every block: nothing folds.
        {{{2, 2}}, {{2, 2}}, {}},
        // A caret just inside the opening brace, and one on the block's
        // first inner line.
        {{{5, 5}}, {{5, 60}}, {{5, 60}}},
        {{{74, 74}}, {{70, 76}}, {{70, 76}}},
        // A selection folds itself, whatever the blocks.
        {{{19, 25}}, {{19, 25}}, {{19, 25}}},
        {{{20, 20}, {74, 74}}, {{17, 27}, {70, 76}}, {{17, 27}, {70, 76}}},
        // A caret at a block's end folds that block.
        {{{27, 27}}, {{17, 27}}, {{17, 27}}},
    };
    for (fold_case const& c : cases) {
        demo_view demo;
        EXPECT_EQ(fold_regions(*demo.view, SelectionSet(c.asked)).regions(), c.result) << c.asked[0];
        EXPECT_EQ(demo.folds(), c.folds) << c.asked[0];
    }
}

TEST(fold_operations, unfolding_opens_what_a_caret_touches_or_what_lies_on_its_line) {
    struct unfold_case {
        regions asked;
        regions result;
        regions folds_left;
    };
    // Folded beforehand: (19, 25) inside the "x" line, and other's block.
    unfold_case const cases[] = {
        {{{70, 70}}, {{70, 76}}, {{19, 25}}},
        {{{76, 76}}, {{70, 76}}, {{19, 25}}},
        {{{72, 73}}, {{70, 76}}, {{19, 25}}},
        // On the line of a fold without touching it.
        {{{18, 18}}, {{19, 25}}, {{70, 76}}},
        {{{2, 2}}, {{2, 2}}, {{19, 25}, {70, 76}}},
        {{{18, 18}, {70, 70}}, {{19, 25}, {70, 76}}, {}},
    };
    for (unfold_case const& c : cases) {
        demo_view demo;
        ASSERT_TRUE(fold(*demo.view, regions{{19, 25}, {70, 76}}));
        EXPECT_EQ(unfold_regions(*demo.view, SelectionSet(c.asked)).regions(), c.result) << c.asked[0];
        EXPECT_EQ(demo.folds(), c.folds_left) << c.asked[0];
    }
}

TEST(fold_operations, folding_by_level_spares_blocks_holding_a_caret) {
    struct level_case {
        int64_t level;
        regions carets;
        regions folds;
    };
    level_case const cases[] = {
        {1, {{50, 50}}, {{17, 27}, {70, 76}}},
        {1, {{2, 2}}, {{5, 60}, {70, 76}}},
        {1, {}, {{5, 60}, {70, 76}}},
        {2, {{2, 2}}, {{17, 27}, {44, 54}}},
        {2, {{20, 20}, {74, 74}}, {{44, 54}}},
        {3, {}, {}},
    };
    for (level_case const& c : cases) {
        demo_view demo;
        // Folds made before are opened first.
        ASSERT_TRUE(fold(*demo.view, SelectionRegion(70, 76)));
        SelectionSet const folded = fold_by_level(*demo.view, SelectionSet(c.carets), c.level);
        EXPECT_EQ(demo.folds(), c.folds) << c.level << " " << ::testing::PrintToString(c.carets);
        EXPECT_EQ(folded.regions(), c.folds) << c.level;
    }
}

}  // namespace
