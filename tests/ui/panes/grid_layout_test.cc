// Pane frames and border strips of the grid layout control, split handles
// and the ranges their drags move in, and reading layouts from values.

#include <gtest/gtest.h>

#include <cmath>

#include "core/json_reader.h"
#include "tests/support/json_values.h"
#include "tests/support/log_lines.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/recording_render_context.h"
#include "tests/ui/support/drag_keeping_window.h"
#include "ui/drag/resize_handle.h"
#include "ui/panes/grid_layout_control.h"

namespace {

using test_support::json;

// Builds grid layouts from JSON text, shows them through a grid_layout_control with one plain
// control per cell, and compares frames, border strips, handles and drags with worked pixel
// values. A layout keeps its boundaries as fractions from 0 to 1, and a cell names its left, top,
// right and bottom boundary by index. The control points at the layout, so a drag changes a
// fraction there and the next layout pass turns it into pane frames. The last tests use
// grid_layout alone, to check which values it accepts.
grid_layout layout_from(char const* text) {
    grid_layout l;
    l.from_value(json(text));
    return l;
}

// The grid is given the address of the layout member. layout is therefore declared ahead of grid,
// which makes it live longer, and the object must stay where it is while the grid uses it.
struct panes {
    grid_layout layout;
    SP<grid_layout_control> grid;
    std::vector<SP<control>> children;

    explicit panes(grid_layout l, rect frame = {0, 0, 200, 100}) : layout(std::move(l)), grid(new grid_layout_control(&layout)) {
        grid->set_frame(frame);
        // Adds the panes in the order of the cells, so children[i] is the pane of cells[i].
        for (std::size_t i = 0; i < layout.cells.size(); ++i) {
            children.emplace_back(new control);
            grid->add_pane(children.back().get());
        }
    }
    // Marks the grid first, so the pass does not depend on whether an earlier change had already
    // asked for one.
    void lay_out() {
        grid->set_needs_layout();
        grid->layout_if_needed();
    }
};

// Both cells span the single row and share column boundary 1 at 0.5: the first runs from boundary
// 0 to 1, the second from 1 to 2.
char const* const two_columns = R"({"rows": [0, 1], "cols": [0, 0.5, 1], "cells": [[0, 0, 1, 1], [1, 0, 2, 1]]})";

TEST(GridLayoutControl, a_border_splits_the_gap_between_two_panes) {
    panes p(layout_from(two_columns));
    // The strip is centred on the boundary at 100 px and takes 1 px from each pane, so the panes
    // end at 99 and begin at 101. The outer edges give up nothing.
    p.grid->set_border_size(2);
    p.grid->set_border_color({0xff336699u});
    p.lay_out();
    EXPECT_EQ(p.children[0]->frame(), (rect{0, 0, 99, 100}));
    EXPECT_EQ(p.children[1]->frame(), (rect{101, 0, 200, 100}));
    ASSERT_EQ(p.grid->borders().size(), 1u);
    EXPECT_EQ(p.grid->borders()[0]->frame(), (rect{99, 0, 101, 100}));
    recording_render_context drawn;
    // The strip draws in its own coordinates, so its frame from 99 to 101 is filled as 0 to 2.
    p.grid->borders()[0]->draw(&drawn, {});
    EXPECT_EQ(drawn.log, (std::vector<std::string>{"fill " + std::to_string(0xff336699u) + " 0 0 2 100"}));

    p.grid->set_border_size(0);
    p.lay_out();
    EXPECT_TRUE(p.grid->borders().empty());
    EXPECT_EQ(p.grid->first_child()->next_sibling()->next_sibling(), nullptr) << "only the panes are left";
    EXPECT_EQ(p.children[0]->frame(), (rect{0, 0, 100, 100}));
}

TEST(GridLayoutControl, strips_fill_the_inner_gaps_only) {
    panes p(layout_from(R"({"rows": [0, 0.5, 1], "cols": [0, 0.5, 1],
                          "cells": [[0, 0, 1, 1], [1, 0, 2, 1], [0, 1, 1, 2], [1, 1, 2, 2]]})"));
    // The gaps reach 2 px to both sides of x = 100 and y = 50. The upper vertical strip runs down
    // to 52 and covers the crossing; the horizontal strips stop at 98 and resume at 102, and the
    // lower vertical one begins at 52, so no two strips overlap.
    p.grid->set_border_size(4);
    p.lay_out();
    std::vector<rect> strips;
    for (auto const& b : p.grid->borders()) strips.push_back(b->frame());
    EXPECT_EQ(strips, (std::vector<rect>{{98, 0, 102, 52}, {0, 48, 98, 52}, {102, 48, 200, 52}, {98, 52, 102, 100}}));
    // Holding the strip keeps it alive, so a newly made control could not turn up at the same
    // address and pass for the old one.
    SP<border_control> first = p.grid->borders()[0];
    p.grid->set_border_color({0xff0000ffu});
    p.lay_out();
    EXPECT_EQ(p.grid->borders()[0], first) << "the same number of strips keeps the controls";
    EXPECT_EQ(first->color(), (packed_color{0xff0000ffu}));
}

TEST(GridLayoutControl, a_split_drags_within_fifty_pixels_of_its_neighbours_and_snaps_to_its_place) {
    panes p(layout_from(two_columns));
    std::vector<split_handle> handles;
    p.grid->add_split_handles(&handles);
    ASSERT_EQ(handles.size(), 1u);
    EXPECT_EQ(handles[0].area, (rect{98, -2, 102, 102}));
    // In these tests an id is twice the index of the cell, plus 1 for the split below it: 0 is the
    // right edge of cell 0, 1 its lower edge, 3 the lower edge of cell 1.
    EXPECT_EQ(handles[0].id, 0);
    EXPECT_EQ(handles[0].cursor, 8 + 16);
    split_drag_range const drag = p.grid->split_drag(0);
    EXPECT_EQ(drag.target, &p.layout.cols[1]);
    EXPECT_TRUE(drag.horizontal);
    // The limits are fractions of the grid. Times its width of 200 they are 50 px from the
    // neighbours at 0 and 200, and factor turns one pixel of movement into 1/200.
    EXPECT_DOUBLE_EQ(drag.minimum * 200, 50);
    EXPECT_DOUBLE_EQ(drag.maximum * 200, 150);
    EXPECT_DOUBLE_EQ(drag.factor, 1.0 / 200);
    EXPECT_DOUBLE_EQ(drag.snap, 0.5);

    // The split lies at 25 of 100 px. Keeping 50 px from the top and from the bottom leaves 50 as
    // the only place in range, and that is further down.
    panes rows(layout_from(R"({"rows": [0, 0.25, 1], "cols": [0, 1], "cells": [[0, 0, 1, 1], [0, 1, 1, 2]]})"));
    handles.clear();
    rows.grid->add_split_handles(&handles);
    ASSERT_EQ(handles.size(), 1u);
    EXPECT_EQ(handles[0].id, 1);
    EXPECT_EQ(handles[0].cursor, 64) << "at its minimum the split can only move down";
    EXPECT_EQ(rows.grid->split_drag(1).target, &rows.layout.rows[1]);
}

TEST(GridLayoutControl, a_cell_too_narrow_to_move_gets_no_handle) {
    panes p(layout_from(R"({"rows": [0, 1], "cols": [0, 0.2, 0.3, 1],
                          "cells": [[0, 0, 1, 1], [1, 0, 2, 1], [2, 0, 3, 1]]})"));
    // The boundaries lie at 40 and 60 of 200 px. The first would have to stay above 50 and below
    // 10, which is impossible, so it gets no handle. The second may lie between 90 and 150 and can
    // only move right from 60.
    std::vector<split_handle> handles;
    p.grid->add_split_handles(&handles);
    ASSERT_EQ(handles.size(), 1u);
    EXPECT_EQ(handles[0].id, 2);
    EXPECT_EQ(handles[0].cursor, 16);
}

// A grid inside a window's root, 10 px in from its left and 20 from its top,
// whose handles are collected as the window collects them.
struct windowed_panes : panes {
    explicit windowed_panes(char const* layout, rect frame) : panes(layout_from(layout), frame), root(new control) {
        root->set_frame({0, 0, frame.x1 + 10, frame.y1 + 10});
        root->add_child(grid.get());
        w.attach_root(root.get());
    }
    std::vector<resize_handle> handles() {
        std::vector<resize_handle> out;
        root->collect_resize_handles(&out, {0, 0}, root->bounds());
        return out;
    }
    // Presses the handle of that id at its centre, then moves by (dx, dy)
    // at the given speed and releases; answers whether the handle was there.
    bool drag(int id, double dx, double dy, double speed = 0, int clicks = 1) {
        // The handles are collected anew for each drag, so the areas match the current layout.
        for (resize_handle const& h : handles()) {
            if (h.id != id) continue;
            // The centre of the handle lies on the boundary, so the split is asked to move by
            // exactly the distance given.
            double const x = (h.area.x0 + h.area.x1) / 2, y = (h.area.y0 + h.area.y1) / 2;
            SP<drag_handler> d = h.owner->create_resize_drag(id, button_event(x, y, 1, clicks));
            if (!d) return false;
            input_event move = move_event(x + dx, y + dy);
            move.data.mouse_move.vx = speed;
            // The move alone may end the drag, and then no release is sent. The release is the
            // button event with a click count of 0.
            if (d->handle_event(move) != drag_finished) d->handle_event(button_event(x + dx, y + dy, 1, 0));
            lay_out();
            return true;
        }
        return false;
    }

    SP<control> root;
    // Declared after root, so the window is destroyed before the control attached to it.
    drag_keeping_window w;
};

TEST(GridLayoutControl, split_handles_drag_their_boundary_through_the_window) {
    char const* const columns = R"({"rows": [0, 1], "cols": [0, 0.3, 1], "cells": [[0, 0, 1, 1], [1, 0, 2, 1]]})";
    struct drag_case {
        double dx, speed;
        int clicks;
        double split_at;  // pixels from the grid's left
        char const* what;
    };
    // The split starts at 120 of 400; its neighbours are at 0 and 400.
    drag_case const cases[] = {
        {-110, 0, 1, 50, "stops 50 px right of the left edge"},
        {275, 0, 1, 350, "stops 50 px left of the right edge"},
        {40, 0, 1, 160, "moves with the pointer"},
        {76, 0, 1, 200, "snaps to the middle from 4 px off"},
        {70, 0, 1, 190, "10 px off is too far to snap"},
        {76, 400, 1, 196, "a fast pointer passes the middle"},
        {-60, 0, 2, 200, "a double click puts it in the middle"},
    };
    // A move of -110 leads to 10 and is held at 50; 275 leads to 395 and is held at 350. 76 leads
    // to 196, near enough to the middle at 200 to snap, but at speed 400 it stays at 196. The
    // double click ignores its move of -60, which would have led to 60.
    for (drag_case const& k : cases) {
        windowed_panes p(columns, {10, 20, 410, 320});
        std::vector<resize_handle> const handles = p.handles();
        ASSERT_EQ(handles.size(), 1u);
        // Uncut, the handle would reach from 18 to 322 down the window, 2 px past the grid at both
        // ends.
        EXPECT_EQ(handles[0].area, (rect{10 + 118, 20, 10 + 122, 320})) << "in the window's coordinates, cut by the grid";
        EXPECT_EQ(handles[0].owner.get(), p.grid.get());
        ASSERT_TRUE(p.drag(0, k.dx, 0, k.speed, k.clicks)) << k.what;
        EXPECT_NEAR(p.layout.cols[1] * 400, k.split_at, 1e-9) << k.what;
        EXPECT_EQ(p.children[0]->frame().x1, std::floor(k.split_at)) << k.what;
        EXPECT_EQ(p.children[1]->frame().x0, std::floor(k.split_at)) << k.what;
    }
}

TEST(GridLayoutControl, a_row_split_stops_50_px_from_the_boundary_above_and_snaps_to_its_even_place) {
    // Three rows in 300 px, boundaries at 60 and 180; the lower split moves.
    char const* const rows = R"({"rows": [0, 0.2, 0.6, 1], "cols": [0, 1],
                               "cells": [[0, 0, 1, 1], [0, 1, 1, 2], [0, 2, 1, 3]]})";
    windowed_panes up(rows, {10, 20, 210, 320});
    // The pointer asks for 180 - 150 = 30, but the boundary above lies at 60, so the split stops
    // at 110.
    ASSERT_TRUE(up.drag(3, 0, -150));
    EXPECT_NEAR(up.layout.rows[2] * 300, 110, 1e-9);
    EXPECT_EQ(up.children[2]->frame().y0, 110);
    windowed_panes even(rows, {10, 20, 210, 320});
    // 180 + 17 = 197 is 3 px short of 200, the even place of the second of three rows. Snapping
    // stores 2/3 itself and not the pointer's position.
    ASSERT_TRUE(even.drag(3, 0, 17));
    EXPECT_DOUBLE_EQ(even.layout.rows[2], 2.0 / 3);
    EXPECT_EQ(even.layout.rows[1], 0.2) << "the other split stays";
}

TEST(GridLayoutControl, a_handle_of_a_replaced_layout_starts_no_drag) {
    windowed_panes p(two_columns, {0, 0, 200, 100});
    EXPECT_NE(p.grid->create_resize_drag(0, button_event(100, 50, 1, 1)), nullptr);
    EXPECT_EQ(p.grid->create_resize_drag(1, button_event(100, 50, 1, 1)), nullptr) << "no row split";
    EXPECT_EQ(p.grid->create_resize_drag(7, button_event(100, 50, 1, 1)), nullptr) << "no such cell";
    // The old id 0 now names the right edge of the only cell, which is the edge of the grid and
    // has no neighbour to share it with.
    p.layout.reset();
    EXPECT_EQ(p.grid->create_resize_drag(0, button_event(100, 50, 1, 1)), nullptr) << "a single cell has no split";
}

TEST(GridLayout, damaged_values_are_refused_with_a_log_line) {
    struct value_case {
        char const* json;
        char const* logged;  // null: nothing logged
        bool changes;
    };
    // The cells fail because boundary 3 does not exist, because left lies right of right, and
    // because top equals bottom. The boundaries fail because 0.7 comes before 0.3, and because 1.5
    // is beyond 1. A missing list, an entry of the wrong type or a value that is no object is
    // refused without a log line.
    value_case const cases[] = {
        {R"({"rows": [0, 1], "cols": [0, 0.5, 1], "cells": [[0, 0, 3, 1]]})", "invalid cell: (0,0 3,1)", false},
        {R"({"rows": [0, 1], "cols": [0, 0.5, 1], "cells": [[1, 0, 0, 1]]})", "invalid cell: (1,0 0,1)", false},
        {R"({"rows": [0, 1], "cols": [0, 0.5, 1], "cells": [[0, 0, 1, 0]]})", "invalid cell: (0,0 1,0)", false},
        {R"({"rows": [0, 1], "cols": [0, 0.7, 0.3, 1], "cells": [[0, 0, 1, 1]]})", "invalid boundaries", false},
        {R"({"rows": [0, 1.5], "cols": [0, 1], "cells": [[0, 0, 1, 1]]})", "invalid boundaries", false},
        {R"({"rows": [0, 1], "cols": [0, 0.5, 1]})", nullptr, false},
        {R"({"rows": [0, 1], "cols": [0, "half", 1], "cells": []})", nullptr, false},
        {R"([1, 2])", nullptr, false},
        {two_columns, nullptr, true},
    };
    grid_layout const before = layout_from(R"({"rows": [0, 0.5, 1], "cols": [0, 1], "cells": [[0, 0, 1, 1], [0, 1, 1, 2]]})");
    for (value_case const& k : cases) {
        // Each case starts from the same valid layout, which differs from two_columns, so a
        // refused value shows as no change at all.
        grid_layout l = before;
        // Made anew for each case, so the counts below cover the lines of that case alone.
        test_support::log_lines log;
        l.from_value(json(k.json));
        EXPECT_EQ(!(l == before), k.changes) << k.json;
        EXPECT_EQ(check_grid_layout(l), "") << k.json;
        if (k.logged) {
            EXPECT_EQ(log.containing(k.logged).size(), 1u) << k.json;
        } else {
            EXPECT_TRUE(log.containing("invalid").empty()) << k.json;
        }
    }
    grid_layout emptied = before;
    // An empty list of cells is not refused: it replaces the layout with the default one.
    emptied.from_value(json(R"({"rows": [0, 1], "cols": [0, 1], "cells": []})"));
    EXPECT_EQ(emptied, grid_layout());
}

TEST(GridLayout, a_layout_reads_back_what_it_writes) {
    grid_layout const l = layout_from(R"({"rows": [0, 0.25, 1], "cols": [0, 0.5, 1],
                                         "cells": [[0, 0, 2, 1], [0, 1, 1, 2], [1, 1, 2, 2]]})");
    // If the text had been refused, l would be a default layout and could pass the comparison
    // below without testing these cells.
    EXPECT_EQ(l.cells.size(), 3u);
    grid_layout copy;
    copy.from_value(l.to_value());
    EXPECT_EQ(copy, l);
}

}  // namespace
