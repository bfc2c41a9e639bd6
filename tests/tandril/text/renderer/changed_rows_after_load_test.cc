// After a load the text control's row tracker redraws the whole view without
// laying the new text out: the view is likely to be given another width
// first, and the layout for the old one would be thrown away.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/tandril/text/renderer/installed_renderer.h"
#include "tests/tandril/text/renderer/tracked_view.h"
#include "tests/tandril/text/view/view_drawing_fixture.h"

namespace {

using renderer_testing::installed_renderer;
using renderer_testing::tracked_view;

TEST(changed_rows_after_load, a_load_redraws_everything_and_lays_nothing_out_until_the_view_is_laid_out) {
    installed_renderer installed;
    tracked_view v("alpha\nbeta\ngamma\n");
    v.view->layout_extents();
    v.rows.band_to_redraw(*v.view);
    v.type_at(2, "x");
    EXPECT_TRUE(v.rows.band_to_redraw(*v.view)) << "typing inside a line redraws a band";

    lexer_scratch scratch;
    auto loaded = std::make_unique<TokenStorage>(SP<SyntaxHandle>(v.buffer->storage().syntax_handle()));
    std::u32string const text = U"one\ntwo\nthree\nfour\n";
    loaded->insert(0, u32substring(text), &scratch);
    v.buffer->finish_load(std::move(loaded));
    TokenStorage const& storage = v.buffer->storage();
    EXPECT_FALSE(v.rows.band_to_redraw(*v.view)) << "the load redraws the whole view";
    EXPECT_EQ(storage.layout_recomputations(), 0u) << "nothing laid out for the load's redraw";

    v.select({SelectionRegion(1, 1)});
    EXPECT_FALSE(v.rows.band_to_redraw(*v.view)) << "still nothing to compare with";
    EXPECT_EQ(storage.layout_recomputations(), 0u);

    // Once the view's layout pass laid the text out, the tracker reads it
    // again, and compares the next edit with it.
    v.view->layout_extents();
    v.select({SelectionRegion(5, 5)});
    EXPECT_FALSE(v.rows.band_to_redraw(*v.view));
    v.type_at(5, "y");
    EXPECT_TRUE(v.rows.band_to_redraw(*v.view)) << "and typing redraws a band again";
}

}  // namespace
