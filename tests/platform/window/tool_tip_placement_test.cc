// Where a tool tip opens: below its anchor, moved left near a monitor's
// right edge, above the anchor near its bottom edge, on the monitor that
// holds the anchor's centre, and unclamped on Wayland.

#include <gtest/gtest.h>

#include "platform/window/tool_tip_placement.h"
#include "render/geometry_ops.h"
#include "platform/window_geometry.h"

namespace {

TEST(tool_tip_placement, below_the_anchor_and_kept_on_its_monitor) {
    std::vector<px_monitor> const monitors{{0, 0, 1920, 1080, 1}, {1920, 0, 3840, 1080, 1}};
    vec2 const origin{100, 50};  // the window's content on the screen
    struct row {
        rect anchor;  // window coordinates
        vec2 expected;
    };
    for (row const& r : {
             row{{10, 20, 110, 40}, {110, 91}},
             // Near the right edge of the first monitor: moved left to fit 300.
             row{{1700, 20, 1800, 40}, {1920 - 300, 91}},
             // Near the bottom: above the anchor (its top less the height).
             row{{10, 990, 110, 1010}, {110, 1040 - 80}},
             // The anchor's centre on the second monitor: clamped to it.
             row{{3600, 20, 3700, 40}, {3840 - 300, 91}},
             // Left of every monitor: the first one, raised to its left.
             row{{-400, 20, -300, 40}, {0, 91}},
         }) {
        vec2 const at = tool_tip_position(r.anchor, origin, 300, 80, monitors, true);
        EXPECT_EQ(at, r.expected) << r.anchor;
    }
    // On Wayland, or without monitors, it stays below the anchor as is.
    EXPECT_EQ(tool_tip_position({1700, 20, 1800, 40}, origin, 300, 80, monitors, false), (vec2{1800, 91}));
    EXPECT_EQ(tool_tip_position({1700, 20, 1800, 40}, origin, 300, 80, {}, true), (vec2{1800, 91}));
}

}  // namespace
