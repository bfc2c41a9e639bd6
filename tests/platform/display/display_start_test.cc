// Start-up and shutdown of the platform on a real (virtual) display, each in
// a process of its own (the probe).

#include <signal.h>

#include <fstream>
#include <iostream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/display_rig.h"

namespace {

using test_support::child_process;
using test_support::display_rig;

// A macro so that the skip returns from the test body. A machine that cannot start the rig skips
// these tests instead of failing them.
#define REQUIRE_RIG(rig)                                                 \
    do {                                                                 \
        if (!(rig).error().empty()) GTEST_SKIP() << (rig).error();       \
    } while (false)

// Both words are needed: the address and thread sanitizers name themselves in a report, while the
// undefined behaviour one writes "runtime error" and by default lets the program go on to exit
// with 0. A clean status alone would miss that.
bool sanitizer_spoke(std::string const& err) {
    return err.find("Sanitizer") != std::string::npos || err.find("runtime error") != std::string::npos;
}

TEST(display_start, the_rig_runs_software_opengl) {
    display_rig rig;
    REQUIRE_RIG(rig);
    std::string report;
    if (test_support::find_program("glxinfo").empty()) GTEST_SKIP() << "glxinfo is not installed (package mesa-utils)";
    ASSERT_EQ(rig.run({"glxinfo", "-B"}, &report), 0) << report;
    std::cout << report;
    EXPECT_NE(report.find("direct rendering: Yes"), std::string::npos) << report;
}

TEST(display_start, px_init_with_windows_succeeds_on_the_display) {
    display_rig rig;
    REQUIRE_RIG(rig);
    auto const result = test_support::run_child({PX_PROBE, "init"}, rig.environment());
    EXPECT_EQ(result.out, "init: ok, scale 1\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(sanitizer_spoke(result.err)) << result.err;
}

TEST(display_start, xft_dpi_120_gives_a_scale_of_one_and_a_quarter) {
    display_rig rig;
    REQUIRE_RIG(rig);
    if (test_support::find_program("xrdb").empty()) GTEST_SKIP() << "xrdb is not installed (package x11-xserver-utils)";
    std::string const resources = testing::TempDir() + "/xft-dpi-120";
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // xrdb reads it.
    std::ofstream(resources) << "Xft.dpi: 120\n";
    std::string output;
    // The resource is kept by the X server, so it has to be merged before the probe starts and
    // reads it.
    ASSERT_EQ(rig.run({"xrdb", "-merge", resources}, &output), 0) << output;
    auto const result = test_support::run_child({PX_PROBE, "init"}, rig.environment());
    // The usual 96 dpi is a scale of 1, so 120 / 96 = 1.25.
    EXPECT_EQ(result.out, "log: UI scale: 1.25 (gtk text scale)\ninit: ok, scale 1.25\n");
    EXPECT_EQ(result.status, 0) << result.err;
}

TEST(display_start, a_killed_display_ends_the_loop_with_a_message_and_a_failure_status) {
    display_rig rig;
    REQUIRE_RIG(rig);
    child_process editor({PX_PROBE, "run-loop"}, rig.environment());
    // Killing the server before the loop runs would test a failed start instead of a lost
    // connection.
    ASSERT_TRUE(editor.wait_for_output("running\n", 60000)) << editor.out() << editor.err();
    // SIGKILL cannot be caught, so the server closes nothing in order and the probe just finds its
    // connection gone.
    kill(rig.xvfb(), SIGKILL);
    int const status = editor.finish(60000);
    EXPECT_NE(status, 0);
    // A non-zero status is not enough, as a crash is no success either: the probe has to leave by
    // its own exit, without a signal or a core dump.
    EXPECT_EQ(editor.end_signal(), 0) << "ended by a signal: " << editor.err();
    EXPECT_FALSE(editor.dumped_core());
    // This is the text the quit-with-windows probe prints once its loop has returned. Here the
    // process must end without getting that far.
    EXPECT_EQ(editor.out().find("loop ended"), std::string::npos);
    EXPECT_NE(editor.err().find("lost the connection to the display " + rig.display()), std::string::npos)
        << editor.err();
    EXPECT_FALSE(sanitizer_spoke(editor.err())) << editor.err();
}

TEST(display_start, windows_still_open_when_the_loop_quits_get_one_closed_each) {
    display_rig rig;
    REQUIRE_RIG(rig);
    auto const result = test_support::run_child({PX_PROBE, "quit-with-windows"}, rig.environment());
    // The quit also posts the process's end, and a timed item waits: once
    // the loop has ended neither runs, however the GLib loop turns after.
    EXPECT_EQ(result.out,
              "window 1: 1 closed\nwindow 2: 1 closed\nwindow 3: 1 closed\nloop ended, 0 windows listed\n"
              "the loop turned on\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_FALSE(sanitizer_spoke(result.err)) << result.err;
}

TEST(display_start, frame_ticks_reach_the_handler_on_the_monotonic_clock_until_stopped) {
    display_rig rig;
    REQUIRE_RIG(rig);
    // The probe judges the clock itself and prints a word, not a time, so its output can be
    // compared whole.
    auto const result = test_support::run_child({PX_PROBE, "frame-ticks"}, rig.environment());
    // After the stop the loop runs 300 ms more; a fourth tick would show.
    EXPECT_EQ(result.out, "ticks started: yes\ntick 1: monotonic\ntick 2: monotonic\ntick 3: monotonic\n");
    EXPECT_EQ(result.status, 0) << result.err;
}

}  // namespace
