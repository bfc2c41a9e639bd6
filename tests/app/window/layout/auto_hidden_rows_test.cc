// The panes' row boundaries while the menu and status bars auto-hide: each
// boundary where a pane starts moves once per hide by the bars' share, a
// reveal puts the saved fractions back exactly, a layout changed in
// between is moved back by the same rule, and the state sees the unmoved
// rows.

#include "app/window/layout/auto_hidden_rows.h"

#include <gtest/gtest.h>

namespace {

grid_layout two_by_two() {
    grid_layout layout;
    layout.rows = {0, 0.37, 1};
    layout.cols = {0, 0.5, 1};
    layout.cells = {{0, 0, 1, 1}, {1, 0, 2, 1}, {0, 1, 1, 2}, {1, 1, 2, 2}};
    return layout;
}

auto_hide_change both_bars() {
    auto_hide_change change;
    change.menu = true;
    change.status = true;
    change.menu_height = 27;
    change.status_height = 23;
    change.window_height = 777;
    return change;
}

TEST(auto_hidden_rows, a_boundary_starting_two_panes_moves_once_by_both_bars_share) {
    grid_layout layout = two_by_two();
    auto_hidden_rows rows;
    rows.hide(&layout, both_bars());
    double const r = 0.37;
    double const moved = r + 27.0 / 777 * (1 - r) + 23.0 / 777 * r;
    EXPECT_EQ(layout.rows, (std::vector<double>{0, moved, 1}));
    EXPECT_TRUE(rows.moved());
    EXPECT_EQ(rows.unmoved(layout), two_by_two());

    struct share_case {
        bool menu, status;
        double expected;
    } const cases[] = {{true, false, r + 27.0 / 777 * (1 - r)}, {false, true, r + 23.0 / 777 * r}, {false, false, r}};
    for (share_case const& c : cases) {
        grid_layout one = two_by_two();
        auto_hide_change change = both_bars();
        change.menu = c.menu;
        change.status = c.status;
        auto_hidden_rows fresh;
        fresh.hide(&one, change);
        EXPECT_DOUBLE_EQ(one.rows[1], c.expected) << c.menu << c.status;
        EXPECT_EQ(one.rows[0], 0);
        EXPECT_EQ(one.rows[2], 1);
    }
}

TEST(auto_hidden_rows, a_thousand_hides_and_reveals_leave_every_fraction_exactly_where_it_was) {
    grid_layout layout = two_by_two();
    auto_hidden_rows rows;
    for (int i = 0; i < 1000; ++i) {
        rows.hide(&layout, both_bars());
        rows.reveal(&layout, both_bars());
    }
    EXPECT_EQ(layout, two_by_two());
    EXPECT_FALSE(rows.moved());
}

TEST(auto_hidden_rows, a_layout_changed_while_hidden_is_moved_back_by_the_rule) {
    grid_layout layout = two_by_two();
    auto_hidden_rows rows;
    rows.hide(&layout, both_bars());
    layout.rows[1] = 0.5;
    EXPECT_EQ(rows.unmoved(layout), layout);
    rows.reveal(&layout, both_bars());
    EXPECT_DOUBLE_EQ(layout.rows[1], 0.5 - (27.0 / 777 * 0.5 + 23.0 / 777 * 0.5));
}

}  // namespace
