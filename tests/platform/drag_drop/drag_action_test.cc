// Copy or move at a drop.

#include "platform/drag_drop/drag_action.h"

#include <gtest/gtest.h>

#include "platform/interfaces/drag_drop_data.h"

namespace {

// The target's accepted actions and the Control key decide copy or move.
TEST(drag_action, move_unless_control_is_held_and_copy_when_allowed) {
    struct case_ {
        int accepted;
        bool control;
        int chosen;
    };
    int const both = px_drag_copy | px_drag_move;
    case_ const cases[] = {
        {both, false, px_drag_move},         {both, true, px_drag_copy},
        {px_drag_copy, false, px_drag_copy}, {px_drag_copy, true, px_drag_copy},
        {px_drag_move, false, px_drag_move}, {px_drag_move, true, px_drag_move},
        {0, false, 0},                       {0, true, 0},
    };
    for (case_ const& c : cases)
        EXPECT_EQ(choose_drag_action(c.accepted, c.control), c.chosen) << c.accepted << " " << c.control;
}

}  // namespace
