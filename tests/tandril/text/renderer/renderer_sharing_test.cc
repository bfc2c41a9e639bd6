// Views with equal layout parameters share one text_token_renderer and so
// one layout of their storage; other folds or another wrap width make a new
// one; the renderer asked for the extents at a trial width stays, with its
// layout, only until the view is given a width.

#include <gtest/gtest.h>

#include "tandril/text/renderer/text_token_renderer.h"
#include "tests/tandril/text/renderer/installed_renderer.h"
#include "tests/tandril/text/view/view_drawing_fixture.h"

namespace {

using renderer_testing::installed_renderer;
using view_drawing_testing::drawing_view;

SP<TextBufferView> second_view(drawing_view& v) {
    SP<TextBufferView> view = v.buffer->create_view(&v.fonts, false);
    view->get_settings()->set("font_face", value("Fixed"));
    view->get_settings()->set("word_wrap", value::make_bool(false));
    view->get_settings()->notify_changed();
    view->viewport_size = v.view->viewport_size;
    return view;
}

TEST(renderer_sharing, equal_views_share_one_renderer_and_one_layout) {
    installed_renderer installed;
    drawing_view v("alpha beta gamma\ndelta epsilon\nzeta");
    SP<TextBufferView> other = second_view(v);
    v.view->acquire_renderer();
    other->acquire_renderer();
    ASSERT_TRUE(dynamic_cast<text_token_renderer*>(v.view->renderer.get()));
    EXPECT_EQ(v.view->renderer, other->renderer);
    TokenStorage& storage = v.buffer->storage();
    EXPECT_GT(v.view->layout_extents().x, 0);
    EXPECT_EQ(storage.layout_count(), 1u);

    SP<FoldData> folded(new FoldData);
    folded->folded.add(SelectionRegion(6, 16));
    v.view->set_folds(folded);
    EXPECT_NE(v.view->renderer, other->renderer);
    EXPECT_LT(v.view->layout_extents().x, other->layout_extents().x);
    EXPECT_EQ(storage.layout_count(), 2u);
}

TEST(renderer_sharing, a_trial_width_renderer_stays_only_until_a_width_is_given) {
    installed_renderer installed;
    drawing_view v("alpha beta gamma delta epsilon zeta eta theta iota kappa");
    v.view->get_settings()->set("word_wrap", value::make_bool(true));
    v.view->get_settings()->notify_changed();
    v.view->set_layout_width(300);
    v.view->acquire_renderer();
    vec2 const wide = v.view->layout_extents();
    TokenStorage& storage = v.buffer->storage();
    unsigned long const layouts = storage.layout_count();
    vec2 const narrow = v.view->layout_extents_for_width(120);
    EXPECT_GT(narrow.y, wide.y) << "a narrower width wraps into more rows";
    vec2 const narrower = v.view->layout_extents_for_width(100);
    EXPECT_EQ(storage.layout_count(), layouts + 1) << "one trial renderer at a time";
    // Given, the trial width's layout becomes the view's.
    v.view->set_layout_width(100);
    EXPECT_EQ(storage.layout_count(), layouts);
    EXPECT_EQ(v.view->layout_extents().y, narrower.y);
    // Another width given than the one tried: the trial goes with its layout.
    v.view->layout_extents_for_width(150);
    v.view->set_layout_width(300);
    EXPECT_EQ(v.view->layout_extents().y, wide.y);
    EXPECT_EQ(storage.layout_count(), layouts);
}

}  // namespace
