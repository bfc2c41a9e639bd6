// Folding in a view: the views that show one buffer with equal settings
// share a renderer until their folds part, and views on one selection object
// fold together.

#include <gtest/gtest.h>

#include <vector>

#include "core/init_core.h"
#include "core/settings.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/view_folds.h"

namespace {

using regions = std::vector<SelectionRegion>;

// The lines begin at 0, 4, 8, 14 and 19 and the text is 24 long, so 4 to 13 covers "two\nthree"
// without the newline after it.
struct view_folds : ::testing::Test {
    static void SetUpTestSuite() { init_core(); }
    view_folds() {
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, nullptr, nullptr));
        buffer->insert(0, U"one\ntwo\nthree\nfour\nfive\n", true, true);
    }
    SP<TextBufferView> view() {
        SP<TextBufferView> made = buffer->create_view(nullptr, true);
        // Logs each call by view, in order. The raw pointer keeps the listener from owning the
        // view it is added to.
        made->add_folds_listener(this, [this, v = made.get()] { told.push_back(v); });
        return made;
    }
    // Declared before the buffer, which is given its address, so it is destroyed later.
    SyntaxLoader loader;
    SP<TextBuffer> buffer;
    std::vector<TextBufferView*> told;
};

TEST_F(view_folds, views_share_a_renderer_until_one_folds) {
    SP<TextBufferView> first = view(), second = view();
    ASSERT_TRUE(first->renderer);
    EXPECT_EQ(first->renderer, second->renderer);

    // Holding the old renderer keeps its address from being reused before the comparison below.
    SP<TokenRenderer> const shared = first->renderer;
    EXPECT_TRUE(fold(*first, SelectionRegion(4, 13)));
    EXPECT_NE(first->renderer, second->renderer);
    EXPECT_EQ(second->renderer, shared);
    EXPECT_EQ(first->renderer->folds(), &first->folds());
    EXPECT_EQ(second->folds().folded.size(), 0u);
    EXPECT_EQ(told, std::vector<TextBufferView*>{first.get()});

    // Opened again, the folds are the ones every unfolded view has, and the
    // renderer is shared again.
    EXPECT_TRUE(unfold(*first, SelectionRegion(6, 6)));
    EXPECT_EQ(first->renderer, second->renderer);
}

TEST_F(view_folds, views_on_one_selection_fold_together) {
    SP<TextBufferView> first = view(), minimap = view(), other = view();
    minimap->share_selection(*first);
    // Drops anything logged during the setup, so only the fold counts.
    told.clear();
    EXPECT_TRUE(fold(*first, SelectionRegion(13, 4)));
    EXPECT_EQ(folded_regions(*minimap).regions(), (regions{{4, 13}}));
    EXPECT_EQ(first->renderer, minimap->renderer);
    EXPECT_NE(first->renderer, other->renderer);
    EXPECT_EQ(told, (std::vector<TextBufferView*>{first.get(), minimap.get()}));
}

TEST_F(view_folds, calls_that_change_nothing_install_nothing) {
    SP<TextBufferView> v = view();
    EXPECT_FALSE(fold(*v, SelectionRegion(3, 3)));
    EXPECT_FALSE(fold(*v, SelectionRegion(100, 200)));
    EXPECT_TRUE(fold(*v, regions{{4, 7}, {14, 18}}));
    // The address is kept, not a copy: installing equal folds anew would also count as a change.
    FoldData const* installed = &v->folds();
    told.clear();
    EXPECT_FALSE(fold(*v, SelectionRegion(7, 4)));
    // A caret on a fold's edge does not open it, nor does 7 to 14, which touches both folds and
    // overlaps neither.
    EXPECT_FALSE(unfold(*v, SelectionRegion(4, 4)));
    EXPECT_FALSE(unfold(*v, SelectionRegion(7, 14)));
    EXPECT_EQ(&v->folds(), installed);
    EXPECT_TRUE(told.empty());

    EXPECT_TRUE(is_folded(*v, SelectionRegion(5, 6)));
    EXPECT_TRUE(is_folded(*v, SelectionRegion(4, 7)));
    // Overlap is not enough: 6 to 9 begins inside the fold but runs past its end at 7.
    EXPECT_FALSE(is_folded(*v, SelectionRegion(6, 9)));

    regions removed;
    // Carets inside the folds open them whole, and removed gets the folds, not the carets. The
    // listener is told once for both.
    EXPECT_TRUE(unfold(*v, regions{{5, 5}, {16, 16}}, &removed));
    EXPECT_EQ(removed, (regions{{4, 7}, {14, 18}}));
    EXPECT_TRUE(folded_regions(*v).empty());
    EXPECT_EQ(told, std::vector<TextBufferView*>{v.get()});
}

TEST_F(view_folds, folding_over_the_only_caret_keeps_one) {
    SP<TextBufferView> v = view();
    v->edit_selection() = SelectionSet(SelectionRegion(9, 9));
    EXPECT_TRUE(fold(*v, SelectionRegion(8, 13)));
    // The caret at 9 lay inside the fold, so it ends up at the fold's start.
    EXPECT_EQ(v->selection().regions(), (regions{{8, 8}}));
}

}  // namespace
