// Tracks of a grid: minimums, gaps, spare room by weight, alignment of
// bounded children and children that answer unusable sizes.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/toolkit/core_ready.h"
#include "tests/ui/support/sized_control.h"
#include "ui/layout/grid_container_control.h"

namespace {

// Owns a grid and its children. children is in the order of the add calls, not by cell, and each
// child gets the same size as its minimum and its preferred size.
struct grid {
    SP<grid_container_control> g;
    std::vector<SP<sized_control>> children;

    grid(int rows, int columns) : g(new grid_container_control(rows, columns)) {}
    sized_control* add(int row, int column, vec2 minimum, int flags = 0) {
        children.emplace_back(new sized_control(minimum, minimum));
        g->add_child(children.back().get(), row, column, flags);
        return children.back().get();
    }
    void lay_out(rect frame) {
        g->set_frame(frame);
        // The weights are plain fields that tests assign directly, and child answers are changed
        // the same way, so the grid is told explicitly to lay out again.
        g->set_needs_layout();
        g->layout_if_needed();
    }
};

// Two minimums of 10 in a width of 120 leave 100 to share. Weights 1 and 3 give 25 and 75, so the
// split is at 10 + 25 = 35. When both weights are 0 the spare room stays unused and the columns
// end at 20.
TEST(GridContainer, weights_share_the_spare_room_and_no_weight_keeps_the_minimums) {
    struct weight_case {
        float left, right;
        double split, right_end;
    };
    weight_case const cases[] = {{1, 3, 35, 120}, {0, 0, 10, 20}, {1, 0, 110, 120}, {1, 1, 60, 120}};
    for (weight_case const& k : cases) {
        grid t(1, 2);
        t.g->set_inside_spacing(0);
        t.g->set_outside_spacing(0);
        t.g->column_weights = {k.left, k.right};
        sized_control* a = t.add(0, 0, {10, 10});
        sized_control* b = t.add(0, 1, {10, 10});
        t.lay_out({0, 0, 120, 10});
        EXPECT_EQ(a->frame(), (rect{0, 0, k.split, 10})) << k.left << ":" << k.right;
        EXPECT_EQ(b->frame(), (rect{k.split, 0, k.right_end, 10})) << k.left << ":" << k.right;
    }
}

TEST(GridContainer, two_columns_measure_their_minimums_with_one_gap) {
    grid t(1, 2);
    t.add(0, 0, {10, 7});
    t.add(0, 1, {20, 9});
    size_constraints_answer const a = t.g->size_constraints(0, 0);
    // 4 outside on each side, the two minimums and a gap of 4 make 42. The height takes the taller
    // child, 8 + 9 = 17, not the sum.
    EXPECT_EQ(a.minimum.x, 2 * 4 + 10 + 20 + 2 * 2);
    EXPECT_EQ(a.minimum.y, 2 * 4 + 9);
    EXPECT_TRUE(std::isinf(a.maximum.x) && std::isinf(a.maximum.y));

    t.g->set_inside_hspacing(10);
    EXPECT_EQ(t.g->size_constraints(0, 0).minimum.x, 2 * 4 + 10 + 20 + 10) << "the setter shows at once";

    t.lay_out({0, 0, 100, 30});
    // The row is 9 high because of the second child, and the first one, which asks for only 7, is
    // stretched to it: 4 to 13. With the wider gap the second column starts at 14 + 10 = 24.
    EXPECT_EQ(t.children[0]->frame(), (rect{4, 4, 14, 13})) << "a row without weight keeps its minimum";
    EXPECT_EQ(t.children[1]->frame(), (rect{24, 4, 44, 13}));
}

// The single weighted cell takes the whole frame, while the child can be at most 10 by 10, so the
// flags decide where it sits. Without flags it is centred: (100 - 10) / 2 = 45 and (50 - 10) / 2 =
// 20. At width 101 the edges fall on 45.5 and 55.5 and come out as 45 and 56, one pixel more than
// the maximum.
TEST(GridContainer, bounded_children_sit_in_their_cells_by_flags) {
    struct align_case {
        int flags;
        double width;
        rect expected;
    };
    align_case const cases[] = {
        {grid_align_top | grid_align_left, 100, {0, 0, 10, 10}},
        {0, 100, {45, 20, 55, 30}},
        {0, 101, {45, 20, 56, 30}},
        {grid_align_bottom | grid_align_right, 100, {90, 40, 100, 50}},
    };
    for (align_case const& k : cases) {
        grid t(1, 1);
        t.g->set_outside_spacing(0);
        t.g->row_weights = {1};
        t.g->column_weights = {1};
        sized_control* c = t.add(0, 0, {10, 10}, k.flags);
        c->answer.maximum = {10, 10};
        t.lay_out({0, 0, k.width, 50});
        EXPECT_EQ(c->frame(), k.expected) << "flags " << k.flags << " width " << k.width;
    }

    grid unbounded(1, 1);
    unbounded.g->set_outside_spacing(0);
    unbounded.g->row_weights = {1};
    unbounded.g->column_weights = {1};
    sized_control* c = unbounded.add(0, 0, {10, 10}, grid_align_top | grid_align_left);
    unbounded.lay_out({0, 0, 100, 50});
    EXPECT_EQ(c->frame(), (rect{0, 0, 100, 50})) << "an unbounded child fills its cell whatever its flags";
}

TEST(GridContainer, a_cell_smaller_than_its_child_grows_right_and_down) {
    grid t(2, 2);
    t.g->set_inside_spacing(0);
    t.g->set_outside_spacing(0);
    sized_control* wide = t.add(0, 0, {10, 10});
    t.add(1, 1, {10, 10});
    wide->answer.minimum = {10, 10};
    t.lay_out({0, 0, 20, 20});
    // Writing to answer tells nobody, so the grid has to be marked for layout. Its frame stays 20
    // by 20 although the columns now need 15 + 10 = 25; the track grows past the frame and the
    // child is not squeezed.
    wide->answer.minimum = {15, 12};
    t.g->set_needs_layout();
    t.g->layout_if_needed();
    EXPECT_EQ(t.children[1]->frame().x0, 15) << "the column took the larger minimum";
    EXPECT_EQ(wide->frame(), (rect{0, 0, 15, 12}));
    EXPECT_EQ(t.g->child_at(1, 1), t.children[1].get());
    // A cell that was never filled gives null.
    EXPECT_EQ(t.g->child_at(0, 1), nullptr);
}

// NaN, infinity, a negative size and a minimum far beyond the frame reach the track sums together
// with uneven weights. No exact positions are expected, only that no NaN or infinity gets through
// to the measured size or a child frame.
TEST(GridContainer, unusable_child_sizes_leave_frames_finite) {
    double const nan = std::nan(""), inf = std::numeric_limits<double>::infinity();
    grid t(2, 2);
    t.g->row_weights = {1, 2};
    t.g->column_weights = {3, 0};
    t.add(0, 0, {nan, inf});
    t.add(1, 1, {-4, 1e9});
    t.children[0]->answer.maximum = {nan, -1};
    t.lay_out({0, 0, 100, 100});
    size_constraints_answer const a = t.g->size_constraints(0, 0);
    EXPECT_TRUE(std::isfinite(a.minimum.x) && std::isfinite(a.preferred.y));
    for (auto const& child : t.children) {
        rect const f = child->frame();
        EXPECT_TRUE(std::isfinite(f.x0) && std::isfinite(f.y0) && std::isfinite(f.x1) && std::isfinite(f.y1));
    }
}

}  // namespace
