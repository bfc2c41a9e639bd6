// Where text control popups go: below or above their line, beside a
// rectangle, at a point; held back while not ready; in front of earlier
// popups in their shadows; and hidden by the pointer leaving them, on a
// stepped clock. The HTML popup's tests cover placements that fail and
// wheel turns.

#include "html/popup/text_control_popup.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/main_thread_queue.h"
#include "html/popup/text_control_popup_shadow.h"
#include "tests/core/run_queue_until.h"
#include "tests/html/popup/fake_popup_anchor.h"
#include "tests/support/toolkit/core_ready.h"
#include "ui/control/popup_placement.h"

namespace {

// Content of a chosen size; a shrinking one takes no more than offered.
class sized_control : public control {
public:
    sized_control(vec2 size, bool shrinks) : size(size), shrinks(shrinks) {}
    // A fixed control answers its own size whatever is offered, which leaves the cutting to the
    // popup. A shrinking one of 500 x 500 offered 200 x 100 answers 200 x 100.
    size_constraints_answer size_constraints(double w, double h) override {
        vec2 const preferred = shrinks ? vec2{std::min(w, size.x), std::min(h, size.y)} : size;
        return {{0, 0}, size, preferred};
    }
    vec2 size;
    bool shrinks;
};

// The local handle to the content goes away on return, so the popup's child list is what keeps the
// content alive.
SP<text_control_popup> popup_of(vec2 size, bool shrinks = false) {
    SP<text_control_popup> p(new text_control_popup);
    SP<control> content(new sized_control(size, shrinks));
    p->add_child(content.get());
    return p;
}

using popup_testing::fake_anchor;

TEST(text_control_popup, on_the_last_line_it_flips_above_and_then_tries_above_first) {
    fake_anchor anchor;
    auto p = popup_of({120, 80});
    // Below, the popup would run from 265 to 345, past the host's bottom at 300, so it goes above:
    // 250 - 80 = 170.
    anchor.line.top = 250;
    ASSERT_TRUE(p->place(anchor));
    EXPECT_EQ(p->placement(), popup_above_right);
    EXPECT_EQ(p->placed_rect(), (rect{100, 170, 220, 250}));
    anchor.line.top = 120;  // room both ways now
    ASSERT_TRUE(p->place(anchor));
    // Below would fit too, from 135 to 215; the side used last wins because it is tried first.
    EXPECT_EQ(p->placement(), popup_above_right);
    EXPECT_EQ(p->placed_rect(), (rect{100, 40, 220, 120}));
    anchor.line.top = 10;  // no room above
    ASSERT_TRUE(p->place(anchor));
    EXPECT_EQ(p->placement(), popup_below_right);
    // Above would start at 10 - 80 = -70. Below starts at 10 plus the floored height of 15, and
    // this side is now the remembered one.
    EXPECT_EQ(p->placed_rect(), (rect{100, 25, 220, 105}));
    anchor.line.top = 120;
    ASSERT_TRUE(p->place(anchor));
    EXPECT_EQ(p->placement(), popup_below_right) << "below first again";
    p->close();
}

TEST(text_control_popup, wider_than_the_window_it_is_clamped_to_the_left_and_cut_to_the_width) {
    fake_anchor anchor;
    auto p = popup_of({500, 40});
    ASSERT_TRUE(p->place(anchor));
    EXPECT_EQ(p->placement(), popup_below_right);
    // At the anchor it would span 100 to 600. It is first moved left as far as 0 and then loses
    // the 100 pixels that still stick out.
    EXPECT_EQ(p->placed_rect(), (rect{0, 75, 400, 115}));
    p->close();
}

TEST(text_control_popup, equally_visible_candidates_keep_the_first) {
    // Line 135..150 of a 300 high host: 135 above and 150 below, so an 80
    // high popup fits both ways.
    fake_anchor anchor;
    anchor.line = {100, 135, 15, 20, {0, 0, 400, 300}};
    auto p = popup_of({60, 80});
    ASSERT_TRUE(p->place(anchor));
    EXPECT_EQ(p->placement(), popup_below_right);
    EXPECT_EQ(p->placed_rect(), (rect{100, 150, 160, 230}));
    p->close();
}

TEST(text_control_popup, the_content_offset_and_left_margin_line_the_content_up_with_the_anchor) {
    struct offset_popup : text_control_popup {
        // Stands in for a popup that works out its own offset, as the HTML one does from the
        // body's margin.
        offset_popup() { content_offset_ = 6; }
    };
    fake_anchor anchor;
    SP<text_control_popup> p(new offset_popup);
    SP<control> content(new sized_control({50, 20}, false));
    p->add_child(content.get());
    p->set_content_margin({3, 0, 0, 0});
    ASSERT_TRUE(p->place(anchor));
    // Both shift the popup left, so that the content inside it, not the popup's edge, lines up
    // with the anchor.
    EXPECT_EQ(p->placed_rect().x0, 100 - 6 - 3);
    p->close();
}

TEST(text_control_popup, beside_a_rectangle_it_takes_the_left_or_the_right_by_the_same_rules) {
    struct {
        char const* what;
        rect beside;
        int placement;
        rect placed;
    } const cases[] = {
        {"room on the left", {200, 50, 300, 150}, popup_beside_before, {120, 50, 200, 110}},
        {"no room on the left", {40, 50, 140, 150}, popup_beside_right, {140, 50, 220, 110}},
        {"both sides cut alike: the first", {60, 50, 340, 150}, popup_beside_before, {0, 50, 60, 110}},
    };
    // A new popup for each case, since a remembered side would change which one is tried first.
    // For the last case both sides have 60 pixels for a width of 80, so the tie goes to the left
    // and the width is cut to 60.
    for (auto const& c : cases) {
        fake_anchor anchor;
        auto p = popup_of({80, 60});
        ASSERT_TRUE(p->place_beside(anchor, c.beside)) << c.what;
        EXPECT_EQ(p->placement(), c.placement) << c.what;
        EXPECT_EQ(p->placed_rect(), c.placed) << c.what;
        p->close();
    }
    // Once on the right, the right is tried first: equal sides keep it.
    fake_anchor anchor;
    auto p = popup_of({80, 60});
    // The left side would start at 40 - 80 = -40, which pushes the popup to the right and makes
    // that side the remembered one.
    ASSERT_TRUE(p->place_beside(anchor, {40, 50, 140, 150}));
    ASSERT_EQ(p->placement(), popup_beside_right);
    // Both sides have room here, 80 to 160 on the left and 240 to 320 on the right.
    ASSERT_TRUE(p->place_beside(anchor, {160, 50, 240, 150}));
    EXPECT_EQ(p->placement(), popup_beside_right);
    EXPECT_EQ(p->placed_rect(), (rect{240, 50, 320, 110}));
    p->close();
}

TEST(text_control_popup, at_a_point_it_sits_there_at_its_largest_size_unclamped) {
    fake_anchor anchor;
    auto p = popup_of({500, 500}, true);
    // From here on place uses this point instead of the anchor's line. The second value is the
    // size offered to the content, which shrinks from 500 x 500 to fit it.
    p->set_point({350, 280}, {200, 100});
    ASSERT_TRUE(p->place(anchor));
    EXPECT_EQ(p->placement(), text_control_popup::at_point);
    // The point in the control, moved by the control's place in the host,
    // past the host's edge.
    EXPECT_EQ(p->placed_rect(), (rect{370, 310, 570, 410}));
    anchor.in_range = false;
    EXPECT_TRUE(p->place(anchor)) << "the line's range does not matter at a point";
    p->close();
}

TEST(text_control_popup, held_back_while_not_ready_it_runs_the_last_placement_once_ready) {
    fake_anchor anchor;
    auto p = popup_of({80, 40});
    p->set_ready(false);
    // A placement is accepted while the popup is not ready, but nothing is attached to the host
    // yet.
    EXPECT_TRUE(p->place(anchor));
    // Replaces the placement above; only one is held.
    EXPECT_TRUE(p->place_beside(anchor, {200, 50, 300, 150}));
    EXPECT_FALSE(p->is_open());
    EXPECT_EQ(p->parent(), nullptr);
    // Runs the held placement inside this call, so the anchor it was given must still be alive.
    p->set_ready(true);
    EXPECT_TRUE(p->is_open());
    EXPECT_EQ(p->placement(), popup_beside_before) << "the last placement asked for";
    EXPECT_EQ(p->placed_rect(), (rect{120, 50, 200, 90}));
    p->close();
    // Closing drops a held placement.
    p->set_ready(false);
    p->place(anchor);
    p->close();
    // With the held placement dropped, becoming ready has nothing to run.
    p->set_ready(true);
    EXPECT_FALSE(p->is_open());
}

TEST(text_control_popup, each_shown_popup_stands_in_front_in_a_shadow_of_its_margins) {
    fake_anchor anchor;
    SP<control> other(new control);
    anchor.root->add_child(other.get());
    auto first = popup_of({50, 20});
    auto second = popup_of({50, 20});
    ASSERT_TRUE(first->place(anchor));
    ASSERT_TRUE(second->place(anchor));
    text_control_popup_shadow* shadow = first->shadow();
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->parent(), anchor.root.get());
    EXPECT_EQ(anchor.root->first_child(), static_cast<control*>(second->shadow()));
    // A lower z-order stands further in front, and the host's first child is the frontmost one.
    EXPECT_LT(second->shadow()->z_order(), shadow->z_order());
    EXPECT_LT(shadow->z_order(), 0);
    // Placing a shown popup again raises it, in the same shadow.
    ASSERT_TRUE(first->place(anchor));
    EXPECT_EQ(first->shadow(), shadow);
    EXPECT_EQ(anchor.root->first_child(), static_cast<control*>(shadow));

    shadow->set_content_margin({4, 3, 5, 6});
    // New margins take effect at the next placement. The shadow grows outward by 4, 3, 5 and 6
    // while the popup itself stays where it was.
    ASSERT_TRUE(first->place(anchor));
    EXPECT_EQ(shadow->frame(), (rect{100 - 4, 75 - 3, 150 + 5, 95 + 6}));
    EXPECT_EQ(first->placed_rect(), (rect{100, 75, 150, 95}));
    first->close();
    EXPECT_EQ(first->parent(), nullptr);
    // Closing takes out the popup's own shadow only; the other popup moves up to the front.
    EXPECT_EQ(anchor.root->first_child(), static_cast<control*>(second->shadow()));
    second->close();
    EXPECT_EQ(anchor.root->first_child(), other.get());
}

TEST(text_control_popup, the_shadows_z_order_starts_at_minus_three_and_goes_down) {
    int const a = next_popup_shadow_z_order();
    int const b = next_popup_shadow_z_order();
    // The counter is shared by the whole program and other tests may have drawn from it already,
    // so only the upper bound is certain.
    EXPECT_LE(a, -3);
    EXPECT_EQ(b, a - 1);
}

// The queue takes a plain function as its clock, which can carry no state, so the time is kept in
// a global.
int64_t virtual_now = 0;
int64_t virtual_clock() { return virtual_now; }

// Puts the main queue on the stepped clock for one test, starting at 1000. Declare it before the
// popups: it is then destroyed after them, and whatever their destructors queue is cleared too.
struct stepped_queue {
    stepped_queue() {
        virtual_now = 1000;
        px_main_work_queue().set_clock(virtual_clock);
    }
    ~stepped_queue() {
        // Items left over may refer to the test's locals, so they are dropped before the real
        // clock could make them due.
        px_main_work_queue().clear();
        px_main_work_queue().set_clock(time_now_milliseconds);
    }
    // Moves the time and runs what has come due on the calling thread, so the results can be
    // checked on the next line.
    void at(int64_t ms) {
        virtual_now = ms;
        run_due_items(&px_main_work_queue());
    }
};

TEST(text_control_popup, leaving_it_hides_it_575_ms_later_unless_the_pointer_comes_back) {
    stepped_queue clock;
    fake_anchor anchor;
    anchor.hides = true;
    auto p = popup_of({50, 20});
    ASSERT_TRUE(p->place(anchor));
    p->on_hover_enter();
    EXPECT_TRUE(p->hovered());
    p->on_hover_leave();
    EXPECT_FALSE(p->hovered());
    // Left at 1000, the hide is due at 1575; this is one millisecond short of it.
    clock.at(1000 + 574);
    EXPECT_EQ(anchor.hides_asked, 0);
    p->on_hover_enter();
    // Long past 1575, so the hide was cancelled by the pointer's return and not merely put off.
    clock.at(3000);
    EXPECT_EQ(anchor.hides_asked, 0) << "coming back kept it";
    p->on_hover_leave();
    // The wait starts afresh from the second leave at 3000.
    clock.at(3000 + 575);
    EXPECT_EQ(anchor.hides_asked, 1);

    anchor.hides = false;  // not the current popup, or shown without the flag
    p->on_hover_leave();
    // The anchor is asked when the pointer leaves, so its refusal means no hide is queued at all.
    EXPECT_FALSE(p->hide_pending());
    p->close();
}

TEST(text_control_popup, its_on_hide_callback_runs_after_it_is_gone) {
    stepped_queue clock;
    int calls = 0;
    {
        // The popup is never placed: destroying it at the end of this block is what triggers the
        // callback.
        auto p = popup_of({50, 20});
        p->on_hide = [&calls] { ++calls; };
    }
    // The callback is queued, not called from the destructor, so it runs only when the queue does.
    EXPECT_EQ(calls, 0);
    // The clock has not moved since the start, so the callback was queued with no delay.
    clock.at(1000);
    EXPECT_EQ(calls, 1);
}

}  // namespace
