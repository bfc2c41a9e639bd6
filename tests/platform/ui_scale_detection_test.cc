// The UI-scale rule on injected resolutions, in the probe so that KDE's
// Plasma library can be the stand-in built beside the tests (version 5.55).

#include <string>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"

namespace {

struct scale_case {
    char const* resolution;
    bool kde;
    bool gdk_scale;
    std::string log;  // the whole log, "" for none
    // Expected at full precision, unlike the rounded log: 96.1 / 96 is logged as 1.001 but printed
    // as 1.0009999999999999.
    char const* scale;
};

TEST(ui_scale_detection, logs_and_sets_the_scale_by_the_rule) {
    // The scale is the resolution over 96. Under the GTK rule 144 gives 1.5 and is used, while 145
    // gives 1.51, is ignored and leaves 1. KDE accepts 2 as well, unless GDK_SCALE is set. A scale
    // of exactly 1 logs nothing.
    scale_case const cases[] = {
        {"96", false, false, "", "1"},
        {"120", false, false, "log: UI scale: 1.25 (gtk text scale)\n", "1.25"},
        {"192", false, false, "log: gtk text scale: 2 (ignored)\n", "1"},
        {"192", true, false, "log: UI scale: 2 (kde text scale)\n", "2"},
        {"192", true, true, "log: gtk text scale: 2 (ignored)\n", "1"},
        {"120", true, false, "log: UI scale: 1.25 (kde text scale)\n", "1.25"},
        {"96.1", false, false, "log: UI scale: 1.001 (gtk text scale)\n", "1.0009999999999999"},
        {"-1", false, false, "log: gtk text scale: -0.01 (ignored)\n", "1"},
        {"0", false, false, "log: gtk text scale: 0 (ignored)\n", "1"},
        {"72", false, false, "log: UI scale: 0.75 (gtk text scale)\n", "0.75"},
        {"144", false, false, "log: UI scale: 1.5 (gtk text scale)\n", "1.5"},
        {"145", false, false, "log: gtk text scale: 1.51 (ignored)\n", "1"},
    };
    for (scale_case const& c : cases) {
        // Both variables are named in every case, as a bare name where the case has none, so that
        // the session running the tests does not decide the outcome.
        test_support::environment_changes env = {
            "CORVANE_LIBRARY_FILES=libKF5Plasma.so.5=" PLASMA_STUB,
            c.kde ? "XDG_SESSION_DESKTOP=KDE" : "XDG_SESSION_DESKTOP",
            c.gdk_scale ? "GDK_SCALE=2" : "GDK_SCALE",
        };
        auto const result = test_support::run_child({PX_PROBE, "scale", c.resolution}, env);
        SCOPED_TRACE(std::string(c.resolution) + (c.kde ? " on KDE" : "") + (c.gdk_scale ? " with GDK_SCALE" : ""));
        EXPECT_EQ(result.out, c.log + "scale " + c.scale + "\n");
        EXPECT_EQ(result.status, 0) << result.err;
    }
}

// The desktop is Plasma but its library path leads nowhere, so 192 / 96 = 2 is ignored as under
// GTK, though the same resolution is accepted on KDE above.
TEST(ui_scale_detection, without_plasma_kde_follows_the_gtk_rule) {
    auto const result = test_support::run_child(
        {PX_PROBE, "scale", "192"},
        {"CORVANE_LIBRARY_FILES=libKF5Plasma.so.5=/nonexistent/libKF5Plasma.so.5", "XDG_SESSION_DESKTOP=plasma",
         "GDK_SCALE"});
    EXPECT_EQ(result.out, "log: gtk text scale: 2 (ignored)\nscale 1\n");
}

}  // namespace
