// A paint lays the window out before it draws: what that layout invalidates
// inside the paint's own rectangles is drawn by it, and only the rest asks
// for another frame (a moved caret used to cost every typed key a second
// paint of the same pixels).

#include <gtest/gtest.h>

#include "platform/native_window.h"
#include "platform/px_window_record.h"
#include "tests/platform/display/gtk_in_process.h"

namespace {

using test_support::run_gtk_until;
using test_support::settle_gtk;
using test_support::shown_window;

TEST(window_drawing_threads, what_a_paints_layout_invalidates_asks_for_another_frame_only_outside_that_paint) {
    REQUIRE_GTK_RIG(rig);
    // The paint draws (0, 0, 50, 50) and (0, 50, 100, 100).
    struct case_ {
        char const* name;
        int left, top, right, bottom;  // invalidated by its layout
        bool painted_by_it;
    };
    case_ const cases[] = {
        {"inside a painted rectangle", 10, 10, 20, 20, true},
        {"a whole painted rectangle", 0, 0, 50, 50, true},
        {"across both painted rectangles", 10, 20, 40, 80, true},
        {"outside them", 100, 100, 120, 120, false},
        {"across their edge", 40, 40, 60, 60, false},
    };
    shown_window window(rig, "Layout invalidations");
    for (case_ const& c : cases) {
        SCOPED_TRACE(c.name);
        bool once = true;
        window.handler->during_layout = [&] {
            if (!once) return;
            once = false;
            px_window_invalidate(window.window, c.left, c.top, c.right, c.bottom);
        };
        int const before = window.handler->paints;
        px_window_invalidate(window.window, 0, 0, 50, 50);
        px_window_invalidate(window.window, 0, 50, 100, 100);
        ASSERT_TRUE(run_gtk_until([&] { return window.handler->paints > before; }));
        // A second frame comes within a frame or two.
        settle_gtk(300);
        EXPECT_EQ(window.handler->paints - before, c.painted_by_it ? 1 : 2);
        window.handler->during_layout = nullptr;
        settle_gtk(100);
    }
}

}  // namespace
