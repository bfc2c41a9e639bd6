// The window's pane layout and interface modes: grid layouts adding and
// removing panes, the side bar sliding at 1,250 pixels a second on a
// stepped clock or jumping, its resize handle, distraction-free mode with
// its own flags and settings layer, and the auto-hide of the status bar and
// tab strips while typing.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/status_bar/status_bar.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "render/interface_settings.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/app/window/sheets/fake_sheet.h"
#include "tests/app/window/window_fixture.h"
#include "tests/support/json_values.h"
#include "tests/support/toolkit/fake_window.h"
#include "ui/control/position_animation.h"
#include "ui/control/ui_clock.h"
#include "ui/drag/drag_handler.h"
#include "ui/drag/resize_handle.h"
#include "ui/theme/interned_names.h"

namespace {

// The time that stepped_clock() reports. The tests move it by hand, so slides and typing delays
// take no real time, and SetUp puts it back to 100 for each test.
double stepped_now = 0;
double stepped_clock() { return stepped_now; }

// The rows and cols are edge positions from 0 to 1. A cell lists the indexes of its left, top,
// right and bottom edges, so in two_by_two the cell [0, 1, 1, 2] runs from 0 to 0.5 across and
// from 0.4 to 1 down.
grid_layout layout_of(char const* json) {
    grid_layout layout;
    layout.from_value(test_support::json(json));
    return layout;
}

constexpr char one_cell[] = R"({"rows": [0, 1], "cols": [0, 1], "cells": [[0, 0, 1, 1]]})";
constexpr char three_columns[] =
    R"({"rows": [0, 1], "cols": [0, 0.33, 0.66, 1], "cells": [[0, 0, 1, 1], [1, 0, 2, 1], [2, 0, 3, 1]]})";
constexpr char two_by_two[] = R"({"rows": [0, 0.4, 1], "cols": [0, 0.5, 1],
    "cells": [[0, 0, 1, 1], [1, 0, 2, 1], [0, 1, 1, 2], [1, 1, 2, 2]]})";

// A side bar's rows of a fixed preferred width.
struct rows_control : control {
    // The last pair is the preferred size. The handle test depends on its width of 173: a double
    // click there gives 173 plus 1 for the border.
    size_constraints_answer size_constraints(double, double) override { return {{0, 0}, {1e6, 1e6}, {173, 400}}; }
};

// The event is zeroed first, so fields not set here read as 0. A code of 0 serves as the unknown
// key in the typing cases.
input_event key_press(int32_t code, uint32_t modifiers = 0) {
    input_event e{};
    e.kind = key;
    e.data.key.pressed = 1;
    e.data.key.key = code;
    e.data.key.modifiers = modifiers;
    return e;
}

// The position stays at (400, 300) whatever the arguments are. Only the deltas tell the window
// whether the pointer moved, so motion(0, 0) is an event without movement.
input_event motion(double dx, double dy) {
    input_event e{};
    e.kind = mouse_move;
    e.data.mouse_move.x = 400;
    e.data.mouse_move.y = 300;
    e.data.mouse_move.dx = dx;
    e.data.mouse_move.dy = dy;
    return e;
}

class window_modes_threads : public window_test::made_window_fixture {
protected:
    void SetUp() override {
        made_window_fixture::SetUp();
        // A skip in the base SetUp returns only from that function, so each derived SetUp has to
        // check for it before it touches the window.
        if (IsSkipped()) return;
        // The clock and its start time are set before the first layout, so nothing the window
        // times here reads the real clock.
        set_ui_clock(stepped_clock);
        stepped_now = 100;
        native.attach_root(window.get());
        window->layout();
    }
    void TearDown() override {
        // The clock and the animation flag are global and outlive the fixture. Tests switch
        // animations off without restoring them and rely on this reset.
        set_ui_clock(nullptr);
        ui_settings().animation_enabled = true;
    }

    double side_bar_x() const { return window->side_bar()->frame().x0; }
    // Null when no slide is running, which is how the tests tell a jump or a finished slide from
    // one under way.
    position_animation* slide() const {
        return static_cast<position_animation*>(window->side_bar()->find_animation(name_position_x));
    }
    // Steps the side bar's slide to the time and lays the window out.
    void step_to(double t) {
        // The order matters: the clock moves first so that code asking for the time agrees with t,
        // then the animation advances, and the layout last brings the pane grid's frame in line
        // with the side bar.
        stepped_now = t;
        window->side_bar()->step_animations(t);
        window->layout();
    }
    void set_preference(char const* key, value v) {
        // Setting the value and announcing it are separate calls here; the tests need both before
        // they look at the window.
        preferences->set(key, std::move(v));
        preferences->notify_changed();
    }

    fake_window native;
};

TEST_F(window_modes_threads, three_cells_add_two_panes_and_focus_the_last_group_and_one_cell_removes_them) {
    SP<sheets_test::fake_sheet> a(new sheets_test::fake_sheet("a", "/d/a"));
    window->sheet_list()->insert_sheet(a, 0, true, -1);
    drain();
    // Counted after the drain, so that saves caused by inserting the sheet are not taken for saves
    // by the layouts below.
    int const saves = list.session_saves;

    window->set_layout(layout_of(three_columns), true);
    EXPECT_EQ(window->group_count(), 3);
    ASSERT_NE(window->pane(2), nullptr);
    // Groups count from 0, so the last of three panes is pane(2), and an index past the end gives
    // null rather than a failure.
    EXPECT_EQ(window->pane(3), nullptr);
    EXPECT_EQ(window->active_group(), 2);
    for (int g = 0; g < 3; ++g) {
        EXPECT_EQ(window->pane(g)->parent(), window->pane_grid()) << g;
        EXPECT_TRUE(window->pane(g)->at_top_edge()) << g;
    }
    EXPECT_EQ(window->current_layout(), layout_of(three_columns));
    EXPECT_EQ(list.session_saves, saves + 1);

    // Groups 1 and 2 go away. The sheet was inserted into group 0, which both layouts have, so it
    // must not be moved or closed.
    window->set_layout(layout_of(one_cell), true);
    EXPECT_EQ(window->group_count(), 1);
    EXPECT_EQ(window->pane(1), nullptr);
    // The sheet of the first group stayed where it was.
    EXPECT_EQ(window->sheets_in_group(0).size(), 1u);

    // The same layout again is applied, and saved, again.
    window->set_layout(layout_of(one_cell), true);
    // One save for the three columns, one for the single cell and one for the single cell
    // repeated: an equal layout is not skipped.
    EXPECT_EQ(list.session_saves, saves + 3);
}

TEST_F(window_modes_threads, the_top_edge_mark_follows_every_layout) {
    window->set_layout(layout_of(two_by_two), false);
    bool const top[] = {true, true, false, false};
    // A pane is at the top when its cell's top edge has index 0. Cells 0 and 1 start at row edge
    // 0, cells 2 and 3 at row edge 1.
    for (int g = 0; g < 4; ++g) EXPECT_EQ(window->pane(g)->at_top_edge(), top[g]) << g;
    // The lower left cell now starts at the top.
    window->set_layout(layout_of(R"({"rows": [0, 0.4, 1], "cols": [0, 0.5, 1],
        "cells": [[0, 0, 1, 2], [1, 0, 2, 1], [1, 1, 2, 2]]})"),
                       false);
    // Four cells became three, so the groups are numbered anew: the lower right cell was group 3
    // and is now group 2, and its pane must carry the mark of its new place.
    bool const after[] = {true, true, false};
    for (int g = 0; g < 3; ++g) EXPECT_EQ(window->pane(g)->at_top_edge(), after[g]) << g;
}

TEST_F(window_modes_threads, the_side_bar_slides_at_1250_pixels_a_second_and_a_second_toggle_starts_where_it_is) {
    // The hidden bar is parked just left of the window, with its right edge at 0.
    double const width = window->side_bar_width();
    EXPECT_EQ(side_bar_x(), -width);
    EXPECT_FALSE(window->side_bar_shown());

    // The open files give it something to show.
    window->set_open_files_visible(true);
    ASSERT_NE(slide(), nullptr);
    // The slide covers the whole width at constant speed. A bar 250 pixels wide would arrive 0.2
    // seconds after the start, at 100.2.
    EXPECT_EQ(slide()->keyframes().back().time, 100 + width / 1250);
    // Half the time gives half the way. The bar's left edge is at -width / 2, so its right edge,
    // where the pane grid begins, is at width / 2.
    step_to(100 + width / 2 / 1250);
    EXPECT_DOUBLE_EQ(side_bar_x(), -width / 2);
    EXPECT_DOUBLE_EQ(window->pane_grid()->frame().x0, width / 2);
    EXPECT_TRUE(window->side_bar_at_shown_position());

    // Turning back half way must start from the current place and not from 0, or the bar would
    // jump. Only half the width is left to cover, so the time is halved too: 0.1 seconds for a bar
    // of 250 pixels.
    window->toggle_side_bar(true);
    ASSERT_NE(slide(), nullptr);
    EXPECT_DOUBLE_EQ(slide()->keyframes().front().value, -width / 2);
    EXPECT_NEAR(slide()->keyframes().back().time - stepped_now, width / 2 / 1250, 1e-9);
    // Any time past the last keyframe ends the slide, which removes the animation and leaves the
    // bar exactly at its hidden place.
    step_to(200);
    EXPECT_EQ(slide(), nullptr);
    EXPECT_EQ(side_bar_x(), -width);
    EXPECT_EQ(window->pane_grid()->frame().x0, 0);
    EXPECT_FALSE(window->side_bar_at_shown_position());
}

TEST_F(window_modes_threads, without_animations_or_while_a_state_is_read_the_side_bar_jumps) {
    window->set_open_files_visible(true);
    step_to(200);
    // The two reasons to jump are tested apart. The first pass has animations off and no session
    // loading, the second has animations on while a session loads. Each pass hides the bar and
    // shows it again, so the next one starts from a shown bar.
    for (int way = 0; way < 2; ++way) {
        ui_settings().animation_enabled = way != 0;
        window->set_loading_session(way != 0);
        window->toggle_side_bar(true);
        EXPECT_EQ(slide(), nullptr) << way;
        window->layout();
        EXPECT_EQ(side_bar_x(), -window->side_bar_width()) << way;
        window->toggle_side_bar(true);
        window->layout();
        EXPECT_EQ(side_bar_x(), 0) << way;
    }
    window->set_loading_session(false);
}

TEST_F(window_modes_threads, on_the_right_the_side_bar_hides_past_the_right_edge) {
    set_preference("sidebar_on_right", value::make_bool(true));
    ui_settings().animation_enabled = false;
    window->set_open_files_visible(true);
    window->layout();
    double const w = window->bounds().x1;
    // The mirror of the left side: shown, the bar ends at the window's right edge; hidden, it
    // starts there. The pane grid gives way on its right side, so its x1 is what follows the bar.
    EXPECT_EQ(side_bar_x(), w - window->side_bar_width());
    EXPECT_EQ(window->pane_grid()->frame().x1, side_bar_x());
    window->toggle_side_bar(false);
    window->layout();
    EXPECT_EQ(side_bar_x(), w);
    EXPECT_EQ(window->pane_grid()->frame().x1, w);
}

TEST_F(window_modes_threads, the_side_bar_handle_widens_away_from_the_edge_stops_at_50_and_snaps_to_the_rows) {
    window->set_side_bar_content(SP<control>(new rows_control));
    ui_settings().animation_enabled = false;
    window->set_open_files_visible(true);
    window->layout();
    std::vector<resize_handle> handles;
    window->add_resize_handles(&handles, {0, 0}, window->bounds());
    ASSERT_EQ(handles.size(), 1u);
    EXPECT_EQ(handles[0].id, side_bar_resize_handle);

    double const start = window->side_bar_width();
    input_event press{};
    press.kind = mouse_button;
    // The bar starts at 0, so its inner edge lies at x = start. Pressing exactly there makes the
    // width during the drag equal to the pointer's x until the limit is reached.
    press.data.mouse_button.x = start;
    press.data.mouse_button.clicks = 1;
    SP<drag_handler> drag = window->create_resize_drag(side_bar_resize_handle, press);
    ASSERT_NE(drag, nullptr);
    input_event move{};
    move.kind = mouse_move;
    move.data.mouse_move.vx = 1000;
    move.data.mouse_move.x = start + 40;
    drag->handle_event(move);
    EXPECT_EQ(window->side_bar_width(), start + 40);
    // Far left of the window the pointer would ask for a negative width, and the bar stops at 50
    // instead.
    move.data.mouse_move.x = -500;
    drag->handle_event(move);
    EXPECT_EQ(window->side_bar_width(), 50);

    // A double click snaps to the rows' width and the border.
    press.data.mouse_button.clicks = 2;
    // The snap happens while the drag is being created, so the returned handler is not needed and
    // no motion follows. The width goes from the 50 left by the drag to 174.
    window->create_resize_drag(side_bar_resize_handle, press);
    EXPECT_EQ(window->side_bar_width(), 174);
}

TEST_F(window_modes_threads, distraction_free_mode_has_its_own_flags_and_settings_and_leaving_restores_the_normal_set) {
    resources.touch("Packages/Default/Distraction Free.corvane-settings", R"({"only_when_free": true})");
    sheet* s = window->new_file(-1, 0);
    auto* text = dynamic_cast<text_sheet*>(s);
    ASSERT_NE(text, nullptr);
    // Asks the text's own settings, so it shows whether the mode's layer reaches an open sheet.
    // The key stands in no other file of this test, and null means that the layer is absent.
    auto free_setting = [&] { return text->view()->get_settings()->get("only_when_free") != nullptr; };
    EXPECT_FALSE(free_setting());

    // Starts as true so that the false checked below must have been written by the call. The other
    // calls pass null, so the earlier state is optional to ask for.
    bool was = true;
    window->set_distraction_free(true, &was);
    EXPECT_FALSE(was);
    EXPECT_TRUE(window->is_distraction_free());
    EXPECT_TRUE(free_setting());
    EXPECT_FALSE(window->status_bar_shown());
    EXPECT_FALSE(window->minimap_shown());
    EXPECT_FALSE(window->pane(0)->tab_mode() == tab_strip_shown);
    EXPECT_FALSE(window->side_bar_shown());

    // The minimap shown and hidden again in this mode is back after it.
    window->set_minimap_visible(true);
    // Both changes touch only the mode's own flags. If they reached the normal set, the minimap
    // would stay hidden after leaving.
    window->set_minimap_visible(false);
    window->set_distraction_free(false, nullptr);
    EXPECT_FALSE(window->is_distraction_free());
    EXPECT_FALSE(free_setting());
    EXPECT_TRUE(window->status_bar_shown());
    EXPECT_TRUE(window->minimap_shown());
    EXPECT_EQ(window->pane(0)->tab_mode(), tab_strip_shown);
    ui_flags const& normal = window->current_flags();
    EXPECT_TRUE(normal.show_minimap && normal.show_tabs && normal.status_bar_visible && normal.side_bar_visible);

    // Leaving full screen leaves the mode.
    window->set_distraction_free(true, nullptr);
    // The mode also ends from outside, when the window hears that full screen is over, without a
    // call to set_distraction_free().
    input_event left{};
    left.kind = left_full_screen;
    window->on_input(left);
    EXPECT_FALSE(window->is_distraction_free());
}

class auto_hide_threads : public window_modes_threads {
protected:
    void SetUp() override {
        window_modes_threads::SetUp();
        if (IsSkipped()) return;
        set_preference("auto_hide_status_bar", value::make_bool(true));
        set_preference("auto_hide_tabs", value::make_bool(true));
        sheet_a = SP<sheets_test::fake_sheet>(new sheets_test::fake_sheet("a", "/d/a"));
        window->sheet_list()->insert_sheet(sheet_a, 0, true, -1);
        drain();
        // The typing tests need the focus inside pane 0, and the assertion below makes sure of it
        // before any key is sent.
        sheet_a->container_control()->focus(nullptr);
        ASSERT_TRUE(window->pane(0)->is_in_focus_chain());
        // Marks time 100 as the last motion. A key at 101 is then a full second later, well past
        // the quarter second.
        window->on_input(motion(3, 0));
    }
    // Looks at the status bar alone. The tab strips are checked through tab_mode() where they
    // matter.
    bool hidden() const { return !window->status_bar_shown(); }

    SP<sheets_test::fake_sheet> sheet_a;
};

TEST_F(auto_hide_threads, typing_a_quarter_second_after_the_last_motion_hides_and_only_plain_keys_count) {
    struct key_case {
        char const* what;
        double after_motion;
        int32_t code;
        uint32_t modifiers;
        bool hides;
    } const cases[] = {
        {"too soon after the motion", 0.2, 'a', 0, false},
        {"ctrl alone", 1, key_codes::ctrl, 0, false},
        {"shift alone", 1, key_codes::shift, 0, false},
        {"alt alone", 1, key_codes::alt, 0, false},
        {"super alone", 1, key_codes::super, 0, false},
        {"a key with ctrl", 1, 'a', key_modifier::ctrl, false},
        {"an unknown key", 1, 0, 0, false},
        {"a plain key in time", 0.25, 'a', 0, true},
    };
    for (key_case const& c : cases) {
        // Each case starts over: the motion at 100 reveals whatever the case before hid and
        // restarts the wait. The limit itself counts as late enough, so 0.25 hides while 0.2 does
        // not; 100.25 is exact in binary, so rounding cannot tip that case.
        stepped_now = 100;
        window->on_input(motion(1, 0));
        ASSERT_FALSE(hidden()) << c.what;
        stepped_now = 100 + c.after_motion;
        // False means that the key is not used up: hiding is a side effect, and the key still goes
        // on to the text.
        EXPECT_FALSE(window->pre_handle_input(key_press(c.code, c.modifiers))) << c.what;
        EXPECT_EQ(hidden(), c.hides) << c.what;
        EXPECT_EQ(window->pane(0)->tab_mode() == tab_strip_hidden, c.hides) << c.what;
    }
}

TEST_F(auto_hide_threads, motion_reveals_unless_it_moved_nothing_and_hover_leaving_reveals) {
    stepped_now = 101;
    window->pre_handle_input(key_press('a'));
    ASSERT_TRUE(hidden());
    window->on_input(motion(0, 0));
    EXPECT_TRUE(hidden());
    // Movement along one axis is enough, and its sign does not matter.
    window->on_input(motion(0, -2));
    EXPECT_FALSE(hidden());
    EXPECT_EQ(window->pane(0)->tab_mode(), tab_strip_shown);

    // One second after the motion at 101 that revealed everything, so the key hides again. This
    // time no motion follows, and the pointer leaving the window has to reveal on its own.
    stepped_now = 102;
    window->pre_handle_input(key_press('a'));
    ASSERT_TRUE(hidden());
    EXPECT_TRUE(window->on_hover_leave());
    EXPECT_FALSE(hidden());
}

TEST_F(auto_hide_threads, a_thousand_hides_and_reveals_on_two_by_two_panes_leave_every_row_where_it_was) {
    window->set_layout(layout_of(two_by_two), false);
    // A new layout can move the active group, as the three columns did. Group 0 holds the focused
    // sheet, and typing has to happen there.
    window->focus_group_at(0);
    ASSERT_TRUE(window->active_pane()->is_in_focus_chain());
    grid_layout const start = window->current_layout();
    bool moved = false;
    for (int i = 0; i < 1000; ++i) {
        // One second after the previous round's motion, so the key in every round comes late
        // enough to hide.
        stepped_now += 1;
        window->pre_handle_input(key_press('a'));
        ASSERT_TRUE(hidden()) << i;
        moved = moved || window->current_layout().rows != start.rows;
        // The state writes the rows as they were.
        ASSERT_EQ(window->saved_layout(), start);
        window->on_input(motion(1, 1));
    }
    // Hiding must really have shifted the rows at some point, or the equality below would prove
    // nothing. That equality is exact: even a tiny rounding error in each round would add up over
    // a thousand and fail it.
    EXPECT_TRUE(moved);
    EXPECT_EQ(window->current_layout(), start);
}

}  // namespace
