// After a load the text control's row tracker redraws the whole view without
// laying the new text out: the view is likely to be given another width
// first, and the layout for the old one would be thrown away.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tandril/text/renderer/text_token_renderer.h"
#include "tandril/text/view/changed_rows.h"
#include "tests/tandril/text/view/view_drawing_fixture.h"

namespace {

using view_drawing_testing::drawing_view;

struct installed_renderer {
    installed_renderer() { install_text_token_renderer(); }
    ~installed_renderer() { set_token_renderer_maker(nullptr); }
};

struct tracked_view : drawing_view {
    explicit tracked_view(std::string const& text) : drawing_view(text) {
        buffer->add_edit_listener(this, [this](std::vector<text_change> const& changes) { rows.add_changes(changes); });
    }
    ~tracked_view() { buffer->remove_listeners(this); }
    void type_at(int64_t at, std::string const& text) {
        select({SelectionRegion(at, at)});
        buffer->insert(at, view_drawing_testing::u32(text), true, false);
        select({SelectionRegion(at + 1, at + 1)});
    }

    changed_rows rows{false};
};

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
