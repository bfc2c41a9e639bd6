// Pointer buttons and the wheel, pressed with xdotool (XTEST) over a probe
// window.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/display_rig.h"

namespace {

using test_support::child_process;
using test_support::display_rig;

TEST(window_pointer, click_counts_button_numbers_and_wheel_notches) {
    display_rig rig;
    if (!rig.error().empty()) GTEST_SKIP() << rig.error();
    if (test_support::find_program("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    child_process probe({PX_WINDOW_PROBE, "0", "0", "Pointer", "at", "100", "100"}, rig.environment());
    ASSERT_TRUE(probe.wait_for_output("focus_in\n", 20000)) << probe.err();
    std::string output;
    // Well inside the content, then four quick presses, the two other
    // buttons (GDK's 3 is the editor's 2) and a notch down and one left.
    ASSERT_EQ(rig.run({"xdotool", "mousemove", "250", "220", "sleep", "0.2", "click", "--repeat", "4", "--delay",
                       "60", "1", "click", "3", "click", "2", "click", "5", "click", "6", "key", "Escape"},
                      &output),
              0)
        << output;
    EXPECT_EQ(probe.finish(20000), 0) << probe.err();
    std::string lines;
    std::string const& out = probe.out();
    for (std::size_t at = 0; at < out.size();) {
        std::size_t const end = out.find('\n', at);
        std::string const line = out.substr(at, end - at);
        if (line.rfind("button", 0) == 0 || line.rfind("scroll", 0) == 0) lines += line + "\n";
        at = end == std::string::npos ? out.size() : end + 1;
    }
    EXPECT_EQ(lines,
              "button 1 clicks 1 0x0\nbutton 1 clicks 0 0x0\n"
              "button 1 clicks 2 0x0\nbutton 1 clicks 0 0x0\n"
              "button 1 clicks 3 0x0\nbutton 1 clicks 0 0x0\n"
              "button 1 clicks 1 0x0\nbutton 1 clicks 0 0x0\n"
              // Released, a button's own bit is in the state GDK reports.
              "button 2 clicks 1 0x0\nbutton 2 clicks 0 0x2\n"
              "button 3 clicks 1 0x0\nbutton 3 clicks 0 0x4\n"
              "scroll dx 0 dy 1 sx 0 sy 3 smooth 0\n"
              "scroll dx -1 dy 0 sx -3 sy 0 smooth 0\n");
}

}  // namespace
