/*
 * Exercises the tab strip as a whole: a fixture's model inserts, removes and selects rows, input
 * events and visible rectangles are handed in directly, and the tests read back frames, z orders
 * and attributes along with what the model, the handler and the scroller recorded. Animations run
 * on a shared clock that a test sets or steps, so a frame can be checked at an exact time. The
 * expected places come from the layout's numbers, chiefly a largest width of 180 and an overlap of
 * 17 between neighbours.
 */
#include "ui/tabs/tabset_control.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/ui/tabs/strip_fixture.h"
#include "render/ui_scale.h"
#include "ui/theme/interned_names.h"
#include "ui/theme/property.h"

namespace {

// Eases from one value to the other with a flat start and end. At g = 0.5 the factor is 0.25 * 2 =
// 0.5, the exact middle: smooth(163, 292, 0.5) is 227.5.
double smooth(double from, double to, double g) { return from + (to - from) * g * g * (3 - 2 * g); }

input_event wheel(double dy) {
    input_event e;
    e.kind = scroll;
    e.data.scroll.dy = dy;
    return e;
}

TEST(tabset_control, one_tab_per_row_laid_out_to_fit) {
    strip_fixture f({100, 100, 100});
    ASSERT_EQ(f.strip->tab_count(), 3);
    // 634 pixels with the overlap of 17 twice: every tab grows to 180.
    EXPECT_EQ(f.frame(0), (rect{0, 0, 180, 35}));
    EXPECT_EQ(f.frame(1), (rect{163, 0, 343, 35}));
    EXPECT_EQ(f.frame(2), (rect{326, 0, 506, 35}));
    EXPECT_EQ(f.tab(1)->row(), 1);
    EXPECT_EQ(f.tab(1)->content()->parent(), f.tab(1));
    EXPECT_TRUE(f.strip->tab(0)->attributes() & attr_left);
    EXPECT_TRUE(f.strip->tab(2)->attributes() & attr_right);
    EXPECT_EQ(f.strip->shadow()->frame().y1, 40);
}

// Frames of the inserted tab (row 1) and of its neighbours at times after
// the batch began at 10 s.
struct insertion_sample {
    double time;
    double new_y;
    double row2_x;
    double row0_width;
};

TEST(tabset_control, an_animated_insertion_rises_while_neighbours_slide) {
    strip_fixture f({100, 100, 100});
    f.model->insert(1, 100, true);
    // Four tabs in 651: 163, 163, 163, 162 at 0, 146, 292, 438.
    EXPECT_EQ(f.frame(1).x0, 146);
    EXPECT_EQ(f.frame(1).x1 - f.frame(1).x0, 163);
    // For 0.2 s the old tabs slide and shrink while the new one waits at y 40, below the tabs'
    // row. Then it rises within 0.15 s, so 10.275 is the middle of its way. Its x is final from
    // the start, and row 2 is the tab that was at 163 as row 1.
    insertion_sample const samples[] = {
        {10.0, 40, 163, 180},
        {10.1, 40, smooth(163, 292, 0.5), smooth(180, 163, 0.5)},
        {10.2, 40, 292, 163},
        {10.275, smooth(40, 0, 0.5), 292, 163},
        {10.35, 0, 292, 163},
        {11.0, 0, 292, 163},
    };
    for (auto const& s : samples) {
        f.step_to(s.time);
        EXPECT_NEAR(f.frame(1).y0, s.new_y, 1e-9) << s.time;
        EXPECT_NEAR(f.frame(2).x0, s.row2_x, 1e-9) << s.time;
        EXPECT_NEAR(f.frame(0).x1 - f.frame(0).x0, s.row0_width, 1e-9) << s.time;
        EXPECT_NEAR(f.frame(1).y1 - f.frame(1).y0, 35, 1e-9) << s.time;
    }
    EXPECT_EQ(f.frame(3).x0, 438);
}

TEST(tabset_control, an_animated_removal_slides_down_and_leaves) {
    strip_fixture f({100, 100, 100});
    strip_clock() = 20;
    control* const leaving = f.strip->tab(1);
    // Holds a reference, so the pointer stays good after the strip has let the tab go.
    SP<control> const watch(leaving);
    f.model->remove(1, true);
    // The count drops at once, yet the tab stays a child, without owner or row, while it slides
    // out.
    EXPECT_EQ(f.strip->tab_count(), 2);
    EXPECT_EQ(leaving->parent(), f.strip.get());
    EXPECT_EQ(static_cast<tab_control*>(leaving)->owner(), nullptr);
    EXPECT_EQ(static_cast<tab_control*>(leaving)->row(), -1);
    double const samples[][2] = {{20.0, 0}, {20.075, 20}, {20.15, 40}};
    for (auto const& s : samples) {
        f.step_to(s[0]);
        EXPECT_NEAR(leaving->frame().y0, s[1], 1e-9) << s[0];
    }
    // The parent is checked once the main queue's due items have run, since the tab may be taken
    // out by queued work and not by the last frame.
    run_due_items(&px_main_work_queue());
    EXPECT_EQ(leaving->parent(), nullptr);
}

TEST(tabset_control, what_is_placed_at_once) {
    {
        strip_fixture f({100, 100, 100});
        f.strip->set_drag_index(1);
        control* const dragged = f.strip->tab(1);
        SP<control> const watch(dragged);
        // Asks for an animation, but the tab being dragged leaves within the call.
        f.model->remove(1, true);
        EXPECT_EQ(dragged->parent(), nullptr) << "the dragged row never animates";
    }
    {
        strip_fixture f({100, 100, 100});
        // The setting wins over the animated insertion below: the frames are final on return.
        ui_settings().animation_enabled = false;
        f.model->insert(1, 100, true);
        EXPECT_EQ(f.frame(1), (rect{146, 0, 309, 35}));
        EXPECT_EQ(f.frame(2).x0, 292);
        EXPECT_FALSE(f.strip->tab(2)->has_animations());
    }
    {
        strip_fixture f({100, 100, 100});
        f.model->insert(3, 100, false);
        EXPECT_EQ(f.frame(2).x0, 292);
        EXPECT_FALSE(f.strip->tab(3)->has_animations());
    }
}

TEST(tabset_control, tab_height_moves_every_tab_at_once) {
    strip_fixture f({100, 100});
    f.strip->set_tab_height(50);
    EXPECT_EQ(f.frame(0).y1, 50);
    EXPECT_EQ(f.frame(1).y1, 50);
    EXPECT_EQ(f.strip->size_constraints(0, 0).preferred.y, 50);
}

TEST(tabset_control, neighbours_of_the_selected_and_the_hovered_tab) {
    strip_fixture f({100, 100, 100, 100});
    f.model->select(2);
    EXPECT_TRUE(f.strip->tab(2)->attributes() & attr_selected);
    EXPECT_TRUE(f.strip->tab(1)->attributes() & attr_left_of_selected);
    EXPECT_TRUE(f.strip->tab(3)->attributes() & attr_right_of_selected);
    EXPECT_FALSE(f.strip->tab(0)->attributes() & (attr_left_of_selected | attr_right_of_selected));
    // Tab 1 turns from left neighbour into right neighbour, so its old attribute has to go as
    // well.
    f.model->select(0);
    EXPECT_FALSE(f.strip->tab(1)->attributes() & attr_left_of_selected);
    EXPECT_TRUE(f.strip->tab(1)->attributes() & attr_right_of_selected);

    f.tab(2)->on_hover_enter();
    EXPECT_TRUE(f.strip->tab(1)->attributes() & attr_left_of_hover);
    EXPECT_TRUE(f.strip->tab(3)->attributes() & attr_right_of_hover);
    f.tab(2)->on_hover_leave();
    EXPECT_FALSE(f.strip->tab(1)->attributes() & attr_left_of_hover);
    // Entering row 2 is recorded as 2 and leaving it as -3, so the list fixes both calls and their
    // order.
    EXPECT_EQ(f.handler.hovers, (std::vector<int>{2, -3}));
}

TEST(tabset_control, the_wheel_switches_tabs_by_whole_steps) {
    strip_fixture f({100, 100, 100});
    EXPECT_FALSE(f.strip->on_input(wheel(1))) << "off unless mouse_wheel_switch";
    f.strip->set_mouse_wheel_switch(true);
    // Half a step is consumed but moves by 0; the strip keeps it, and the second half makes a
    // whole step. Hence 0, then 1.
    EXPECT_TRUE(f.strip->on_input(wheel(0.5)));
    EXPECT_TRUE(f.strip->on_input(wheel(0.5)));
    EXPECT_EQ(f.model->moves, (std::vector<int>{0, 1}));
    // NaN counts as no movement but is still consumed.
    EXPECT_TRUE(f.strip->on_input(wheel(std::nan(""))));
    EXPECT_EQ(f.model->moves.back(), 0);
    strip_fixture empty({});
    empty.strip->set_mouse_wheel_switch(true);
    EXPECT_FALSE(empty.strip->on_input(wheel(1)));
    EXPECT_TRUE(empty.model->moves.empty());
}

TEST(tabset_control, only_a_press_count_of_two_is_a_double_click) {
    strip_fixture f({100});
    f.strip->on_input(button_event(590, 10, 1, 3));
    EXPECT_EQ(f.handler.double_clicks, 0);
    f.strip->on_input(button_event(590, 10, 1, 2));
    EXPECT_EQ(f.handler.double_clicks, 1);
}

// Ten tabs of 100 without overlap, scrolled to [300, 600).
struct stacked_strip : strip_fixture {
    stacked_strip() : strip_fixture(std::vector<double>(10, 100), 1000) {
        // Without overlap tab i would start at 100 * i, which gives the same places as the ten-tab
        // example of the layout tests.
        strip->set_tab_overlap(0);
        strip->set_scroll_container(&area);
        strip->on_visible_rect_changed({300, 0, 600, 40}, {300, 0, 600, 40});
    }
    recording_scroller area;
};

TEST(tabset_control, a_selected_tab_lies_above_outside_the_stacks_only) {
    stacked_strip f;
    EXPECT_NEAR(f.frame(1).x0, 304.971, 1e-3);
    EXPECT_EQ(f.strip->tab(2)->z_order(), 6);
    // Tab 2 lies in the left stack, so selecting it leaves its z_order at 6. Tab 4 is free and
    // gets -4, smaller being nearer the front.
    f.model->select(2);
    EXPECT_EQ(f.strip->tab(2)->z_order(), 6);
    f.model->select(4);
    EXPECT_EQ(f.strip->tab(4)->z_order(), -4);
    EXPECT_EQ(f.strip->tab(2)->z_order(), 6);
    f.model->front = true;
    f.model->select(4);
    EXPECT_EQ(f.strip->tab(4)->z_order(), front_z_order);
    // The shadow's place is between the front tab and the unselected ones.
    EXPECT_LT(f.strip->tab(4)->z_order(), f.strip->shadow()->z_order());
    EXPECT_GT(f.strip->tab(5)->z_order(), f.strip->shadow()->z_order());
}

TEST(tabset_control, a_reveal_waits_for_a_visible_width) {
    strip_fixture f(std::vector<double>(10, 100), 830);
    recording_scroller area;
    f.strip->set_scroll_container(&area);
    // No visible width is known yet, so the request is kept and carried out by the layout after
    // the rectangle arrives.
    f.strip->reveal_row(8, 0, 0);
    EXPECT_TRUE(area.revealed.empty());
    f.strip->on_visible_rect_changed({0, 0, 300, 40}, {0, 0, 300, 40});
    f.strip->set_needs_layout();
    f.strip->layout_if_needed();
    ASSERT_EQ(area.revealed.size(), 1u);
    // Natural place 664 to 764 (overlap 17), widened by the stack step and
    // the overlap.
    EXPECT_EQ(area.revealed[0], (rect{664 - 41, 0, 764 + 41, 0}));
    EXPECT_EQ(area.modes[0], 0);
    // Row 1 spans 83 to 183, inside the visible 0 to 300, so nothing is asked of the scroller.
    f.strip->reveal_row(1, 0, 0);
    EXPECT_EQ(area.revealed.size(), 1u) << "already visible";
    f.strip->reveal_row(10, 0, 0);
    f.strip->reveal_row(-1, 0, 0);
    f.strip->set_needs_layout();
    f.strip->layout_if_needed();
    EXPECT_EQ(area.revealed.size(), 1u) << "out of range";
}

TEST(tabset_control, tab_requests_reach_the_handler_by_row) {
    strip_fixture f({100, 100});
    f.strip->close_tab_of(f.strip->tab(1));
    // The shadow belongs to the strip but is no tab, so the handler hears nothing of this.
    f.strip->close_tab_of(f.strip->shadow());
    f.strip->show_context_menu_of(f.strip->tab(0), 3, 4);
    EXPECT_EQ(f.handler.closed, (std::vector<int>{1}));
    EXPECT_EQ(f.handler.menus, (std::vector<std::vector<double>>{{0, 3, 4}}));
    f.strip->set_handler(nullptr);
    f.strip->close_tab_of(f.strip->tab(1));
    EXPECT_EQ(f.handler.closed.size(), 1u);
}

TEST(tabset_control, bad_input_gets_neutral_answers) {
    strip_fixture f({100, std::nan(""), 1e300});
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(std::isfinite(f.frame(i).x0)) << i;
        EXPECT_TRUE(std::isfinite(f.frame(i).x1)) << i;
    }
    // A tab whose width is no number counts as the minimum.
    EXPECT_EQ(f.strip->layout_state().wanted_widths()[1], 48);
    // Reports outside the three rows, an empty insertion and an end without a begin must change
    // nothing.
    f.strip->rows_removed(5, 2, true, value());
    f.strip->rows_changed(-3, 2);
    f.strip->rows_inserted(99, 0, true, value());
    f.strip->end_changes();
    EXPECT_EQ(f.strip->tab_count(), 3);
    // Rows changed and removed inside one batch: the strip stays whole.
    f.strip->begin_changes();
    // Three rows are marked as changed, then one is removed before the batch ends, so the end
    // meets a range longer than the strip.
    f.strip->rows_changed(0, 3);
    // Taken out of the model first, so that the model and the report that follows agree.
    f.model->widths.erase(f.model->widths.begin());
    f.strip->rows_removed(0, 1, true, value());
    f.strip->end_changes();
    ASSERT_EQ(f.strip->tab_count(), 2);
    EXPECT_TRUE(std::isfinite(f.frame(1).x1));
    f.strip->scroll_tabs_by(20);
    EXPECT_EQ(f.strip->row_of(nullptr), -1);
    EXPECT_EQ(f.strip->covered_extents(f.strip->shadow()), (vec2{0, 0}));
}

TEST(tabset_control, theme_lengths_are_stored_in_device_pixels) {
    ensure_theme_class(&tabset_control_class);
    strip_fixture f({100, 100});
    double const previous = set_ui_scale(1.5);
    property const* width = tabset_control_class.find_property(intern_name("tab_width"));
    property const* overlap = tabset_control_class.find_property(intern_name("tab_overlap"));
    ASSERT_NE(width, nullptr);
    ASSERT_NE(overlap, nullptr);
    // Lengths are scaled when set, not when read: 100 * 1.5 = 150 is still the answer after the
    // scale has been put back.
    width->set(as_property_owner(static_cast<control*>(f.strip.get())), value::make_double(100));
    overlap->set(as_property_owner(static_cast<control*>(f.strip.get())), value::make_double(3));
    set_ui_scale(previous);
    EXPECT_EQ(f.strip->tab_width(), 150);
    EXPECT_EQ(f.strip->tab_overlap(), 5) << "4.5 rounds up";
    f.strip->layout_if_needed();
    EXPECT_EQ(f.frame(0).x1 - f.frame(0).x0, 150);
    EXPECT_EQ(f.frame(1).x0, 145);
}

TEST(tabset_control, a_model_without_rows_has_only_margins) {
    strip_fixture f({});
    f.strip->set_content_margin({4, 2, 6, 3});
    EXPECT_EQ(f.strip->tab_count(), 0);
    // 4 + 6 across; down, the tab height of 35 stays and 2 + 3 comes on top.
    EXPECT_EQ(f.strip->size_constraints(0, 0).preferred, (vec2{10, 40}));
}

TEST(tabset_control, a_scrolled_strip_animates_its_content_size) {
    strip_fixture f({100, 100});
    SP<control> const holder(new control);
    holder->add_child(f.strip.get());
    recording_scroller area;
    f.strip->set_scroll_container(&area);
    f.strip->on_visible_rect_changed({0, 0, 600, 40}, {0, 0, 600, 40});
    f.model->insert(2, 100, true);
    // Two key frames, now and 0.2 s later, the time the tabs need to slide: from the current 600
    // to the 266 of three tabs less two overlaps.
    ASSERT_EQ(area.size_frames.size(), 2u);
    EXPECT_EQ(area.size_frames[0].time, 10);
    EXPECT_EQ(area.size_frames[0].width, 600);
    EXPECT_EQ(area.size_frames[1].time, 10.2);
    EXPECT_EQ(area.size_frames[1].width, 3 * 100 - 2 * 17);
}

}  // namespace
