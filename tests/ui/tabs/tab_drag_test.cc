// Tab drags between strips on a fake desktop: a tab dropped where it
// started, one released over no window, escape putting the tab back, a
// drag into a second strip, and the same carried by the platform's drag
// and drop as on a Wayland display.

#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/ui_scale.h"
#include "tests/support/toolkit/recording_render_context.h"
#include "tests/ui/support/fake_desktop.h"
#include "tests/ui/tabs/draggable_tabs.h"
#include "tests/ui/tabs/strip_fixture.h"
#include "ui/control/draw_control.h"
#include "ui/tabs/drag_data_source.h"
#include "ui/tabs/tabset_drag_drop_data.h"

namespace {

// A model, its strip and a fake window of 600 by 40, entered in the desktop's list so that a drag
// can find the strip there. The list holds a bare pointer: a test that destroys one of these while
// a drag still moves has to erase the window from the list first.
struct one_strip {
    one_strip(fake_desktop* desktop, image_factory* factory, log_t* log, vec2 origin) {
        model = new draggable_tabs({100, 100, 100}, log);
        strip = new tabset_control(factory, model, false);
        strip->set_handler(&handler);
        strip->set_frame({0, 0, 600, 40});
        w.origin = origin;
        w.size = {600, 40};
        w.attach_root(strip.get());
        strip->layout_if_needed();
        desktop->windows.push_back(&w);
    }
    // Ends each use with a consistency check, where an empty string means no complaint. A test may
    // have let the strip go already, hence the null test.
    ~one_strip() {
        if (strip) {
            EXPECT_EQ(check_tabset(*strip), "");
        }
    }
    // The strip fills its window from 0, 0, so these are window coordinates as well. Ask before a
    // drag begins, because hiding the dragged tab changes which tab a row stands for.
    vec2 centre(int row) {
        bool shown = false;
        rect const r = strip->tab_rect(row, &shown);
        return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    }
    // The offset from the tab's top left corner to its centre, which is half its width and half
    // its height.
    vec2 grab(int row) {
        bool shown = false;
        rect const r = strip->tab_rect(row, &shown);
        vec2 const c = centre(row);
        return {c.x - r.x0, c.y - r.y0};
    }

    outside_handler handler;
    SP<draggable_tabs> model;
    desktop_window w;
    // Declared last, so this reference is released before the window, model and handler the strip
    // was given.
    SP<tabset_control> strip;
};

struct TabDrag : ::testing::Test {
    TabDrag() {
        // The clock stands at 10 and moves only when a test adds to it, so scroll distances and
        // animations don't depend on how fast the test runs.
        set_ui_clock([] { return strip_clock(); });
        strip_clock() = 10;
        process_drag_desktop() = &desktop;
    }
    ~TabDrag() override {
        // Both settings are global to the process and have to be undone, or they would point into
        // a fixture that is gone.
        process_drag_desktop() = nullptr;
        set_ui_clock(nullptr);
    }
    // Starts dragging row 1 of the first strip at its centre.
    void begin() {
        vec2 const at = first.centre(1);
        first.strip->begin_tab_drag(1, at, first.grab(1));
    }
    // Events enter through the first window, which holds the drag, even when the pointer is over
    // another strip. Their coordinates are therefore the first window's.
    int send(input_event const& e) { return first.w.send_to_drag(e); }

    log_t log;
    fake_desktop desktop;
    image_factory factory{&desktop, true};
    // Takes pointers to the three members above, so it must stay declared after them.
    one_strip first{&desktop, &factory, &log, {0, 0}};
};

TEST_F(TabDrag, a_tab_dropped_where_it_started_moves_its_row_and_drops_at_that_index) {
    vec2 const at = first.centre(1);
    begin();
    ASSERT_EQ(first.w.held.size(), 1u);
    ASSERT_NE(first.strip->drag_source(), nullptr);
    EXPECT_EQ(first.strip->drag_source()->placeholder_row(), 1);
    // Two remaining tabs and the placeholder make 3.
    EXPECT_EQ(first.strip->tab_count(), 3);
    EXPECT_EQ(send(button_event(at.x, at.y, 1, 0)), drag_finished);
    EXPECT_EQ(log, (log_t{"moved 1", "drop 1"}));
    EXPECT_EQ(first.strip->drag_source(), nullptr);
    EXPECT_EQ(first.strip->tab_count(), 3);
    // With the drag over, the strip reads from its model directly again.
    EXPECT_EQ(first.strip->source(), first.model.get());
}

// The point handed over is where the tab's corner would be, the pointer less the grab offset. The
// row leaves the model ("moved 1") with no drop logged, so the strip is left with 2 tabs.
TEST_F(TabDrag, a_release_over_no_window_with_a_handler_is_dropped_outside_at_the_grabbed_point) {
    vec2 const grab = first.grab(1);
    begin();
    send(move_event(2000, 2000));
    EXPECT_EQ(first.strip->drag_source()->placeholder_row(), -1);
    EXPECT_EQ(send(button_event(2000, 2000, 1, 0)), drag_finished);
    EXPECT_EQ(log, (log_t{"moved 1"}));
    ASSERT_EQ(first.handler.outside.size(), 1u);
    EXPECT_EQ(first.handler.outside[0].x, 2000 - grab.x);
    EXPECT_EQ(first.handler.outside[0].y, 2000 - grab.y);
    EXPECT_EQ(first.strip->tab_count(), 2);
}

// A cancelled drag leaves the log empty: the model hears neither of a move nor of a drop. The tab
// returns to row 1 at once, with no vertical slide.
TEST_F(TabDrag, escape_puts_the_hidden_tab_back_without_animation) {
    begin();
    send(move_event(2000, 2000));
    EXPECT_EQ(first.strip->tab_count(), 2);
    EXPECT_EQ(send(key_event(key_codes::escape, true)), drag_finished);
    EXPECT_TRUE(log.empty());
    ASSERT_EQ(first.strip->tab_count(), 3);
    EXPECT_EQ(first.strip->tab(1)->find_animation(name_position_y), nullptr);
    EXPECT_EQ(first.strip->drag_source(), nullptr);
}

TEST_F(TabDrag, a_tab_carried_into_another_strip_moves_between_the_models) {
    // This window starts 100 lower on the desktop, so a point in it needs 100 added to y to be in
    // the first window's coordinates.
    one_strip second{&desktop, &factory, &log, {0, 100}};
    begin();
    // Over the second strip's first tab, in the first window's coordinates.
    vec2 const over = second.centre(0);
    send(move_event(over.x, over.y + 100));
    ASSERT_NE(second.strip->drag_source(), nullptr);
    EXPECT_EQ(second.strip->tab_count(), 4);  // the placeholder among them
    EXPECT_EQ(first.strip->tab_count(), 2);
    EXPECT_EQ(send(button_event(over.x, over.y + 100, 1, 0)), drag_finished);
    // The row leaves the first model before it enters the second. Both models write to the same
    // log, which is what makes this order visible.
    EXPECT_EQ(log, (log_t{"moved 1", "drop 0"}));
    EXPECT_EQ(first.model->row_count(), 2);
    EXPECT_EQ(second.model->row_count(), 4);
    EXPECT_EQ(first.strip->drag_source(), nullptr);
    EXPECT_EQ(second.strip->drag_source(), nullptr);
    EXPECT_EQ(second.strip->tab_count(), 4);
}

// The drag itself has to own the strips it works on. Weak references show when the last owner lets
// go: the target at the next move, the origin when the drag is destroyed.
TEST_F(TabDrag, strips_that_leave_their_windows_mid_drag_live_until_the_drag_is_done_with_them) {
    auto second = std::make_unique<one_strip>(&desktop, &factory, &log, vec2{0, 100});
    begin();
    vec2 const over = second->centre(0);
    send(move_event(over.x, over.y + 100));
    ASSERT_NE(second->strip->drag_source(), nullptr);
    // The target's window closes and its owner lets the strip go.
    std::erase(desktop.windows, &second->w);
    weak_ref<tabset_control> const target(second->strip);
    second.reset();
    // The fixture's reference is gone, so the drag is what keeps the target alive.
    EXPECT_TRUE(target.resolve());
    // With the window out of the list this move finds no strip there, and the drag drops the
    // target.
    send(move_event(over.x, over.y + 101));
    EXPECT_FALSE(target.resolve());
    // The origin leaves its window too, and then the window drops the drag.
    weak_ref<tabset_control> const origin(first.strip);
    first.w.root->set_window(nullptr);
    first.w.root = nullptr;
    first.strip = nullptr;
    EXPECT_TRUE(origin.resolve());
    // Destroys the drag without a release or an escape; as the empty log shows, no row is moved.
    first.w.held.clear();
    EXPECT_FALSE(origin.resolve());
    EXPECT_TRUE(log.empty());
}

// The visible part is 0 to 300. At 290 half a second scrolls 400 x 0.5 = 200, and twice that at a
// scale of 2; at 5 it goes the other way; at 150, far from both edges, nothing scrolls.
TEST_F(TabDrag, ticks_scroll_at_400_scaled_pixels_a_second_near_the_visible_edges) {
    struct row {
        double scale, pointer_x;
        std::vector<double> scrolled;
    };
    for (row const& r : {row{1, 290, {200}}, row{2, 290, {400}}, row{1, 5, {-200}}, row{1, 150, {}}}) {
        SCOPED_TRACE(r.pointer_x);
        double const previous = set_ui_scale(r.scale);
        recording_scroller area;
        first.strip->set_scroll_container(&area);
        first.strip->on_visible_rect_changed({0, 0, 300, 40}, {0, 0, 300, 40});
        begin();
        send(move_event(r.pointer_x, 20));
        ASSERT_NE(first.strip->drag_source(), nullptr);
        ASSERT_GE(first.strip->drag_source()->placeholder_row(), 0);
        // The tick carries its own time, half a second ahead, and leaves the clock alone, so the
        // next row of the table starts from the same moment.
        first.w.held.back()->tick(strip_clock() + 0.5);
        EXPECT_EQ(area.scrolled_by, r.scrolled);
        // Escape puts the tab back for the next row, and the container is detached because it
        // lives only for this pass of the loop.
        send(key_event(key_codes::escape, true));
        first.strip->set_scroll_container(nullptr);
        set_ui_scale(previous);
    }
}

TEST_F(TabDrag, the_drag_wants_ticks_only_near_an_edge_and_a_pause_adds_no_scroll) {
    recording_scroller area;
    first.strip->set_scroll_container(&area);
    first.strip->on_visible_rect_changed({0, 0, 300, 40}, {0, 0, 300, 40});
    begin();
    send(move_event(150, 20));
    // A bare pointer, valid only while the window holds the drag, which here is until the escape.
    drag_handler* drag = first.w.held.back().get();
    EXPECT_FALSE(drag->wants_ticks());
    // Leaves a tick time of 10.1 behind. Measured from there, the tick at 15.5 would cover 5.4
    // seconds and scroll 2160; the expected 200 counts only the half second since the pointer
    // reached the edge.
    drag->tick(strip_clock() + 0.1);
    // The window ticks no more; the pointer rests, then reaches the edge.
    strip_clock() += 5;
    send(move_event(290, 20));
    EXPECT_TRUE(drag->wants_ticks());
    drag->tick(strip_clock() + 0.5);
    EXPECT_EQ(area.scrolled_by, (std::vector<double>{200}));
    send(move_event(150, 20));
    EXPECT_FALSE(drag->wants_ticks());
    send(key_event(key_codes::escape, true));
    first.strip->set_scroll_container(nullptr);
}

// Without a payload there is nothing to carry, so the strip must not hide the tab or set up a drag
// source first: both tabs remain.
TEST_F(TabDrag, a_model_that_makes_no_payload_prevents_the_drag) {
    struct no_payload : draggable_tabs {
        using draggable_tabs::draggable_tabs;
        std::unique_ptr<internal_drag_drop_data> create_tab_drag_data(int) override { return nullptr; }
    };
    SP<no_payload> model(new no_payload({100, 100}, &log));
    SP<tabset_control> strip(new tabset_control(&factory, model, false));
    strip->begin_tab_drag(0, {10, 10}, {5, 5});
    EXPECT_EQ(strip->drag_source(), nullptr);
    EXPECT_EQ(strip->tab_count(), 2);
}

// The platform carries the drag (a Wayland display): the strips answer the
// platform's drop slots, and the test ends the drag as the platform does,
// by deleting the payload.
struct TabPlatformDrag : TabDrag {
    // The flag is set after the base fixture has built its strip; that is early enough, since a
    // drag starts only with begin().
    TabPlatformDrag() { desktop.wayland = true; }
    // Valid only during a drag, as there is no current drag to ask otherwise.
    std::vector<substring> own_types() { return current_tabset_drag()->targets(); }
    // The desktop keeps the payload by its base type. The cast holds because these tests start no
    // other kind of platform drag.
    tabset_drag_drop_data* carried() { return static_cast<tabset_drag_drop_data*>(desktop.platform_drag.get()); }
};

TEST_F(TabPlatformDrag, the_payload_is_offered_under_this_process_types_for_a_move) {
    begin();
    ASSERT_NE(carried(), nullptr);
    EXPECT_EQ(current_tabset_drag(), carried());
    EXPECT_TRUE(first.w.held.empty()) << "no internal drag";
    EXPECT_EQ(desktop.image_shown, std::vector<bool>{true});
    // The type carries the process id because the data is a bare pointer, which means something
    // only inside the process that made it.
    std::string const own = std::to_string(getpid()) + "_tabset/tab";
    ASSERT_EQ(own_types().size(), 1u);
    EXPECT_EQ(own_types()[0].str(), own);
    EXPECT_EQ(carried()->actions(), px_drag_move);
    EXPECT_EQ(carried()->hot_spot(), first.grab(1));
    EXPECT_EQ(first.strip->tab_count(), 2) << "the dragged tab is hidden";
    uint64_t object = 0;
    EXPECT_TRUE(carried()->get_data(substring(own), &object));
    EXPECT_EQ(object, reinterpret_cast<uintptr_t>(carried()->payload()));
    EXPECT_FALSE(carried()->get_data("1_tabset/tab", &object));

    // Near misses for the type check: another process's id, and this process's id followed by a
    // longer name. The table also has a known type offered for copying only, which is refused
    // because a tab can only be moved.
    std::string const other = std::to_string(getpid() + 1) + "_tabset/tab";
    std::string const longer_prefix = std::to_string(getpid()) + "_tabsets/tab";
    struct row {
        std::vector<substring> types;
        int actions;
        char const* chosen;
    };
    for (row const& r : {row{{substring(own)}, px_drag_move, own.c_str()},
                         row{{"text/plain", substring(own)}, px_drag_copy | px_drag_move, own.c_str()},
                         row{{substring(own)}, px_drag_copy, ""},
                         row{{substring(other)}, px_drag_move, ""},
                         row{{substring(longer_prefix)}, px_drag_move, ""},
                         row{{}, px_drag_move, ""}}) {
        EXPECT_EQ(first.strip->drop_data_type(r.types, r.actions, 10, 10).str(), r.chosen)
            << r.types.size() << " " << r.actions;
    }
}

TEST_F(TabPlatformDrag, a_drop_on_another_strip_moves_the_tab_between_the_models) {
    one_strip second{&desktop, &factory, &log, {0, 100}};
    begin();
    vec2 const over = second.centre(0);
    // The strip's drop slots are called directly, in its own coordinates, so no 100 is added to y
    // here.
    EXPECT_EQ(second.strip->on_drag_enter(own_types(), px_drag_move, over.x, over.y), px_drag_move);
    EXPECT_EQ(desktop.image_shown.back(), false) << "the placeholder shows the tab";
    ASSERT_NE(second.strip->drag_source(), nullptr);
    EXPECT_EQ(second.strip->on_drag_over(own_types(), px_drag_move, over.x + 150, over.y), px_drag_move);
    EXPECT_EQ(second.strip->drag_source()->placeholder_row(), 1);
    EXPECT_EQ(second.strip->on_drop(carried(), over.x + 150, over.y), px_drag_move);
    EXPECT_EQ(log, (log_t{"moved 1", "drop 1"}));
    // The drop takes the payload out of the carrier. Its deletion below then finds nothing left to
    // drop outside or to put back.
    EXPECT_EQ(carried()->payload(), nullptr);
    desktop.platform_drag = nullptr;
    EXPECT_EQ(current_tabset_drag(), nullptr);
    EXPECT_EQ(log, (log_t{"moved 1", "drop 1"})) << "the end of the platform drag adds nothing";
    EXPECT_TRUE(first.handler.outside.empty());
    EXPECT_EQ(first.strip->drag_source(), nullptr);
    EXPECT_EQ(second.strip->drag_source(), nullptr);
    EXPECT_EQ(second.model->row_count(), 4);
}

// Leaving takes the placeholder out, so the second strip is back to 3 tabs, and shows the drag
// image again. Once a strip has been entered, an end over none counts as a drop outside; the point
// is 0, 0 here, unlike in an internal drag, where the pointer's position is used.
TEST_F(TabPlatformDrag, a_drag_ending_over_no_strip_after_one_is_dropped_outside) {
    one_strip second{&desktop, &factory, &log, {0, 100}};
    begin();
    second.strip->on_drag_enter(own_types(), px_drag_move, 50, 20);
    second.strip->on_drag_over(own_types(), px_drag_move, 60, 20);
    second.strip->on_drag_leave();
    EXPECT_EQ(desktop.image_shown.back(), true);
    EXPECT_EQ(second.strip->drag_source(), nullptr);
    EXPECT_EQ(second.strip->tab_count(), 3);
    desktop.platform_drag = nullptr;
    EXPECT_EQ(log, (log_t{"moved 1"}));
    ASSERT_EQ(first.handler.outside.size(), 1u);
    EXPECT_EQ(first.handler.outside[0], (vec2{0, 0}));
    EXPECT_EQ(first.strip->tab_count(), 2);
    EXPECT_EQ(current_tabset_drag(), nullptr);
}

// The counterpart of the case above: with no strip entered, the same deletion puts the tab back
// and leaves handler and log untouched.
TEST_F(TabPlatformDrag, a_drag_ending_never_over_a_strip_is_cancelled) {
    begin();
    desktop.platform_drag = nullptr;
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(first.handler.outside.empty());
    EXPECT_EQ(first.strip->tab_count(), 3) << "the tab is back";
    EXPECT_EQ(first.strip->drag_source(), nullptr);
}

// The cancel happens inside begin() itself, so no drag is current and the tab is back by the time
// it returns.
TEST_F(TabPlatformDrag, a_drag_the_platform_cannot_start_is_cancelled_at_once) {
    desktop.starts = false;
    begin();
    EXPECT_EQ(current_tabset_drag(), nullptr);
    EXPECT_TRUE(desktop.image_shown.empty());
    EXPECT_EQ(first.strip->tab_count(), 3);
    EXPECT_EQ(first.strip->drag_source(), nullptr);
}

TEST_F(TabPlatformDrag, without_a_tabset_drag_the_slots_refuse) {
    // Spelled out by hand, since own_types() needs a running drag.
    std::vector<substring> const types{"1_tabset/tab"};
    EXPECT_EQ(first.strip->on_drag_enter(types, px_drag_move, 10, 10), 0);
    EXPECT_EQ(first.strip->on_drag_over(types, px_drag_move, 10, 10), 0);
    first.strip->on_drag_leave();
    EXPECT_EQ(first.strip->on_drop(nullptr, 10, 10), 0);
    EXPECT_EQ(first.strip->drag_source(), nullptr);
    EXPECT_TRUE(log.empty());
}

// The first strip's drag is running and its types are right, so the missing preview alone causes
// the refusal. The image must stay up because no placeholder takes its place.
TEST_F(TabPlatformDrag, a_strip_whose_model_makes_no_preview_refuses_the_enter) {
    struct no_preview : draggable_tabs {
        using draggable_tabs::draggable_tabs;
        SP<control> create_drag_preview(internal_drag_drop_data*) override { return nullptr; }
    };
    SP<no_preview> model(new no_preview({100}, &log));
    SP<tabset_control> strip(new tabset_control(&factory, model, false));
    begin();
    EXPECT_EQ(strip->on_drag_enter(own_types(), px_drag_move, 10, 10), 0);
    EXPECT_EQ(desktop.image_shown, std::vector<bool>{true}) << "the image stays";
    desktop.platform_drag = nullptr;
}

TEST_F(TabPlatformDrag, the_drag_image_is_the_tab_drawn_by_the_control_tree) {
    // Tab and frame are taken before the drag begins, because afterwards row 1 of the strip is a
    // different tab.
    control* tab = first.strip->tab(1);
    rect const frame = tab->frame();
    begin();
    EXPECT_EQ(carried()->image_size(), (vec2{frame.x1 - frame.x0, frame.y1 - frame.y0}));
    recording_render_context image, direct;
    carried()->draw_image(&image, 0, 0, frame.x1 - frame.x0, frame.y1 - frame.y0);
    draw_control(&direct, tab, tab->bounds());
    // Two empty logs would be equal as well, so the image must have drawn something first.
    EXPECT_FALSE(image.log.empty());
    EXPECT_EQ(image.log, direct.log);
    desktop.platform_drag = nullptr;
}

}  // namespace
