// Tab drags between strips on a fake desktop: a tab dropped where it
// started, one released over no window, escape putting the tab back, and
// a drag into a second strip.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "render/ui_scale.h"
#include "tests/ui/support/fake_desktop.h"
#include "tests/ui/tabs/draggable_tabs.h"
#include "tests/ui/tabs/strip_fixture.h"
#include "ui/tabs/drag_data_source.h"

namespace {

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
    ~one_strip() {
        if (strip) {
            EXPECT_EQ(check_tabset(*strip), "");
        }
    }
    vec2 centre(int row) {
        bool shown = false;
        rect const r = strip->tab_rect(row, &shown);
        return {(r.x0 + r.x1) / 2, (r.y0 + r.y1) / 2};
    }
    vec2 grab(int row) {
        bool shown = false;
        rect const r = strip->tab_rect(row, &shown);
        vec2 const c = centre(row);
        return {c.x - r.x0, c.y - r.y0};
    }

    outside_handler handler;
    SP<draggable_tabs> model;
    desktop_window w;
    SP<tabset_control> strip;
};

struct TabDrag : ::testing::Test {
    TabDrag() {
        set_ui_clock([] { return strip_clock(); });
        strip_clock() = 10;
        process_drag_desktop() = &desktop;
    }
    ~TabDrag() override {
        process_drag_desktop() = nullptr;
        set_ui_clock(nullptr);
    }
    // Starts dragging row 1 of the first strip at its centre.
    void begin() {
        vec2 const at = first.centre(1);
        first.strip->begin_tab_drag(1, at, first.grab(1));
    }
    int send(input_event const& e) { return first.w.send_to_drag(e); }

    log_t log;
    fake_desktop desktop;
    image_factory factory{&desktop, true};
    one_strip first{&desktop, &factory, &log, {0, 0}};
};

TEST_F(TabDrag, a_tab_dropped_where_it_started_moves_its_row_and_drops_at_that_index) {
    vec2 const at = first.centre(1);
    begin();
    ASSERT_EQ(first.w.held.size(), 1u);
    ASSERT_NE(first.strip->drag_source(), nullptr);
    EXPECT_EQ(first.strip->drag_source()->placeholder_row(), 1);
    EXPECT_EQ(first.strip->tab_count(), 3);
    EXPECT_EQ(send(button_event(at.x, at.y, 1, 0)), drag_finished);
    EXPECT_EQ(log, (log_t{"moved 1", "drop 1"}));
    EXPECT_EQ(first.strip->drag_source(), nullptr);
    EXPECT_EQ(first.strip->tab_count(), 3);
    EXPECT_EQ(first.strip->source(), first.model.get());
}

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
    one_strip second{&desktop, &factory, &log, {0, 100}};
    begin();
    // Over the second strip's first tab, in the first window's coordinates.
    vec2 const over = second.centre(0);
    send(move_event(over.x, over.y + 100));
    ASSERT_NE(second.strip->drag_source(), nullptr);
    EXPECT_EQ(second.strip->tab_count(), 4);  // the placeholder among them
    EXPECT_EQ(first.strip->tab_count(), 2);
    EXPECT_EQ(send(button_event(over.x, over.y + 100, 1, 0)), drag_finished);
    EXPECT_EQ(log, (log_t{"moved 1", "drop 0"}));
    EXPECT_EQ(first.model->row_count(), 2);
    EXPECT_EQ(second.model->row_count(), 4);
    EXPECT_EQ(first.strip->drag_source(), nullptr);
    EXPECT_EQ(second.strip->drag_source(), nullptr);
    EXPECT_EQ(second.strip->tab_count(), 4);
}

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
    EXPECT_TRUE(target.resolve());
    send(move_event(over.x, over.y + 101));
    EXPECT_FALSE(target.resolve());
    // The origin leaves its window too, and then the window drops the drag.
    weak_ref<tabset_control> const origin(first.strip);
    first.w.root->set_window(nullptr);
    first.w.root = nullptr;
    first.strip = nullptr;
    EXPECT_TRUE(origin.resolve());
    first.w.held.clear();
    EXPECT_FALSE(origin.resolve());
    EXPECT_TRUE(log.empty());
}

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
        first.w.held.back()->tick(strip_clock() + 0.5);
        EXPECT_EQ(area.scrolled_by, r.scrolled);
        send(key_event(key_codes::escape, true));
        first.strip->set_scroll_container(nullptr);
        set_ui_scale(previous);
    }
}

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

}  // namespace
