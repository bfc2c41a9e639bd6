// The splitter resizer: snapping, clamping, whole pixels, the cursor at the
// limits, Escape, double clicks, and the direction of each edge.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "render/ui_scale.h"
#include "tests/support/toolkit/core_ready.h"
#include "ui/control/control.h"
#include "ui/drag/drag_resizer.h"
#include "ui/drag/resize_handle.h"

namespace {

input_event press(double x, double y, uint8_t clicks = 1) {
    input_event e{};
    e.kind = mouse_button;
    e.data.mouse_button.x = x;
    e.data.mouse_button.y = y;
    e.data.mouse_button.button = 1;
    e.data.mouse_button.clicks = clicks;
    return e;
}

input_event move(double x, double y, double speed = 0) {
    input_event e{};
    e.kind = mouse_move;
    e.data.mouse_move.x = x;
    e.data.mouse_move.y = y;
    e.data.mouse_move.vx = speed;
    return e;
}

// A pane on the left of a 600 x 400 parent, its width dragged on edge 1.
struct Pane : ::testing::Test {
    Pane() {
        parent->set_frame({0, 0, 600, 400});
        parent->add_child(pane.get());
        pane->set_frame({0, 0, 200, 400});
    }
    SP<control> parent{new control};
    SP<control> pane{new control};
};

TEST_F(Pane, moves_snap_clamp_and_round_as_the_table_says) {
    struct row {
        double start, snap;
        std::vector<double> xs;   // pointer x of each move, from a press at x 100
        double speed;
        std::vector<double> values;  // after each move
    };
    // Edge 0 (factor +1): the value follows the pointer; snap at 150,
    // minimum 20, maximum 600 - 50.
    for (row const& r : {
             // Within 5 snaps, from outside; at it, 8 holds; outside again, 5.
             row{100, 150, {146, 141, 145.5}, 0, {150, 141, 150}},
             // Once at the snap value, leaving takes more than 8.
             row{100, 150, {150, 158, 159}, 0, {150, 150, 159}},
             // Fast moves pass the snap; at the snap value 8 still holds.
             row{100, 150, {148, 152}, 400, {148, 152}},
             // Clamped at both ends; whole pixels.
             row{100, 0, {10, 700, 130.7}, 0, {20, 550, 130}},
         }) {
        double value = r.start;
        SP<drag_handler> drag = pane->make_edge_resizer(&value, 0, press(100, 5), 20, r.snap);
        std::vector<double> seen;
        for (double x : r.xs) {
            EXPECT_EQ(drag->handle_event(move(x, 5, r.speed)), drag_used);
            seen.push_back(value);
        }
        EXPECT_EQ(seen, r.values) << "snap " << r.snap;
    }
}

TEST_F(Pane, fast_moves_keep_the_snap_once_there) {
    double value = 150;
    SP<drag_handler> drag = pane->make_edge_resizer(&value, 0, press(100, 5), 20, 150);
    drag->handle_event(move(107, 5, 400));
    EXPECT_EQ(value, 150);
    drag->handle_event(move(109, 5, 400));
    EXPECT_EQ(value, 159);
}

TEST_F(Pane, the_right_and_bottom_edges_move_against_the_pointer) {
    double width = 200, height = 200;
    SP<drag_handler> right = pane->make_edge_resizer(&width, 1, press(200, 5), 20, 0);
    SP<drag_handler> bottom = pane->make_edge_resizer(&height, 3, press(5, 200), 20, 0);
    right->handle_event(move(230, 5));
    bottom->handle_event(move(5, 170));
    EXPECT_EQ(width, 170);
    EXPECT_EQ(height, 230);
    // The bottom edge's maximum is the parent's height less 50.
    bottom->handle_event(move(5, -500));
    EXPECT_EQ(height, 350);
}

TEST_F(Pane, cursors_show_which_way_is_left) {
    double value = 100;
    SP<drag_handler> drag = pane->make_edge_resizer(&value, 0, press(100, 5), 20, 0);
    EXPECT_EQ(drag->cursor(), resize_cursor_x);
    drag->handle_event(move(0, 5));
    EXPECT_EQ(drag->cursor(), resize_cursor_grow_x);
    drag->handle_event(move(900, 5));
    EXPECT_EQ(drag->cursor(), resize_cursor_shrink_x);
    drag->handle_event(move(120, 5));
    EXPECT_EQ(drag->cursor(), resize_cursor_x);

    double height = 100;
    SP<drag_handler> vertical = pane->make_edge_resizer(&height, 2, press(5, 100), 20, 0);
    EXPECT_EQ(vertical->cursor(), resize_cursor_y);
    vertical->handle_event(move(5, -300));
    EXPECT_EQ(vertical->cursor(), resize_cursor_grow_y);
    vertical->handle_event(move(5, 900));
    EXPECT_EQ(vertical->cursor(), resize_cursor_shrink_y);
}

TEST_F(Pane, escape_and_release_end_the_drag_where_it_is) {
    double value = 100;
    SP<drag_handler> drag = pane->make_edge_resizer(&value, 0, press(100, 5), 20, 0);
    drag->handle_event(move(140, 5));
    input_event other_key{};
    other_key.kind = key;
    other_key.data.key.pressed = 1;
    other_key.data.key.key = 'a';
    EXPECT_EQ(drag->handle_event(other_key), drag_unused);
    input_event escape = other_key;
    escape.data.key.key = key_codes::escape;
    EXPECT_EQ(drag->handle_event(escape), drag_finished);
    EXPECT_EQ(value, 140);

    double second = 100;
    SP<drag_handler> released = pane->make_edge_resizer(&second, 0, press(100, 5), 20, 0);
    EXPECT_EQ(released->handle_event(press(100, 5, 1)), drag_unused);
    EXPECT_EQ(released->handle_event(press(100, 5, 0)), drag_finished);
}

TEST_F(Pane, a_double_click_goes_to_the_snap_value_or_the_minimum) {
    double value = 100;
    SP<drag_handler> drag = pane->make_edge_resizer(&value, 0, press(100, 5, 2), 20, 150);
    EXPECT_EQ(value, 150);
    EXPECT_EQ(drag->handle_event(move(300, 5)), drag_finished);
    EXPECT_EQ(value, 150);

    // A snap outside the range counts as none.
    double other = 100;
    pane->make_edge_resizer(&other, 0, press(100, 5, 2), 20, 900);
    EXPECT_EQ(other, 20);
}

TEST_F(Pane, getter_and_setter_serve_like_a_target) {
    double stored = 100;
    std::vector<double> written;
    SP<drag_handler> drag = pane->make_edge_resizer([&] { return stored; },
                                                    [&](double v) {
                                                        written.push_back(v);
                                                        stored = v;
                                                    },
                                                    0, press(100, 5), 20, 0);
    drag->handle_event(move(111, 5));
    EXPECT_EQ(written, std::vector<double>{111});
    EXPECT_TRUE(parent->needs_layout());
}

TEST_F(Pane, edge_handles_sit_on_the_edge_in_the_parents_coordinates_and_collect_into_the_windows) {
    double const before = set_ui_scale(1.0);
    SP<control> outer(new control);
    outer->set_frame({0, 0, 800, 600});
    outer->add_child(parent.get());
    parent->set_frame({100, 50, 700, 450});

    std::vector<resize_handle> own;
    pane->add_edge_resize_handle(1, 7, &own, 200, 20);
    ASSERT_EQ(own.size(), 1u);
    EXPECT_EQ(own[0].area, (rect{197, 0, 203, 400}));
    EXPECT_EQ(own[0].cursor, resize_cursor_x);
    EXPECT_EQ(own[0].owner.get(), parent.get());
    EXPECT_EQ(own[0].id, 7);

    struct row {
        int edge;
        double current;
        int32_t cursor;
    };
    // At the minimum only growing is left; at the maximum (width or height
    // less 50) only shrinking.
    for (row const& r : {row{0, 20, resize_cursor_grow_x}, row{0, 550, resize_cursor_shrink_x},
                         row{2, 20, resize_cursor_grow_y}, row{3, 350, resize_cursor_shrink_y},
                         row{3, 100, resize_cursor_y}}) {
        std::vector<resize_handle> out;
        pane->add_edge_resize_handle(r.edge, 0, &out, r.current, 20);
        ASSERT_EQ(out.size(), 1u) << r.edge;
        EXPECT_EQ(out[0].cursor, r.cursor) << r.edge << " " << r.current;
    }

    // The parent publishes its child's edge; collecting from the top moves
    // it into window coordinates and cuts it to each frame.
    struct publisher : control {
        void add_resize_handles(std::vector<resize_handle>* out, vec2, rect) override {
            first_child()->add_edge_resize_handle(1, 3, out, 200, 20);
            first_child()->add_edge_resize_handle(0, 4, out, 200, 20);
        }
    };
    SP<control> top(new control);
    top->set_frame({0, 0, 800, 600});
    SP<publisher> holder(new publisher);
    top->add_child(holder.get());
    holder->set_frame({100, 50, 700, 450});
    SP<control> inner(new control);
    holder->add_child(inner.get());
    inner->set_frame({0, 0, 200, 400});
    std::vector<resize_handle> collected;
    top->collect_resize_handles(&collected, {0, 0}, top->bounds());
    ASSERT_EQ(collected.size(), 2u);
    EXPECT_EQ(collected[0].area, (rect{297, 50, 303, 450}));
    EXPECT_EQ(collected[0].id, 3);
    // The left edge's handle sticks out of the holder by 3 and is cut.
    EXPECT_EQ(collected[1].area, (rect{100, 50, 103, 450}));
    set_ui_scale(before);
}

}  // namespace
