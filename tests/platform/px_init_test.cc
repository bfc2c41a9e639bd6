// px_init in a process of its own (the probe), without a display.

#include <string>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"

namespace {

using test_support::run_child;

// The bus address names a path that should not exist, which keeps the child away from the session
// bus of whoever runs the tests.
test_support::environment_changes const no_display = {"DISPLAY", "WAYLAND_DISPLAY", "GDK_SCALE",
                                                      "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus"};

TEST(px_init, headless_without_a_display_succeeds_and_leaves_the_scale_alone) {
    auto const result = run_child({PX_PROBE, "init", "headless"}, no_display);
    EXPECT_EQ(result.out, "init: ok, scale 1\n");
    EXPECT_EQ(result.status, 0) << result.err;
}

// The probe itself prints the line and returns 1, so a crash inside px_init would show as a
// different status.
TEST(px_init, with_a_window_but_no_display_fails_cleanly) {
    auto const result = run_child({PX_PROBE, "init"}, no_display);
    EXPECT_EQ(result.out, "Unable to init px\n");
    EXPECT_EQ(result.status, 1) << result.err;
}

}  // namespace
