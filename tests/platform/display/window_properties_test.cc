// Native windows of the probe read back with xprop and xwininfo.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/display_rig.h"

namespace {

using test_support::child_process;
using test_support::display_rig;

// Starts the probe program as a child process on a display rig, waits until its window has the
// focus, then compares what xprop or xwininfo prints about that window with the expected text.
// Each test creates the rig first and the probe_window after it; the probe is therefore closed
// with an Escape key press while the display still exists. The requirement check is a macro
// because GTEST_SKIP returns from the function it stands in, which has to be the test body itself.
#define REQUIRE_RIG(rig)                                                                              \
    do {                                                                                              \
        if (!(rig).error().empty()) GTEST_SKIP() << (rig).error();                                    \
        if (test_support::find_program("xprop").empty()) GTEST_SKIP() << "xprop is not installed";    \
    } while (false)

// A probe window, open until the test ends.
struct probe_window {
    // Waiting for focus_in means the window is mapped before its properties are read. The check is
    // an EXPECT because a fatal gtest assertion cannot be used in a constructor.
    probe_window(display_rig const& rig, std::vector<std::string> const& args) : rig(rig), probe(with_program(args), rig.environment()) {
        EXPECT_TRUE(probe.wait_for_output("focus_in\n", 20000)) << probe.out() << probe.err();
    }
    // The key goes to whichever window holds the focus, so this relies on the constructor's wait
    // as well.
    ~probe_window() {
        rig.run({"xdotool", "key", "Escape"});
        probe.finish(20000);
    }
    // xprop matches the whole title, so callers pass it with the application name included.
    std::string xprop(std::string const& title, std::string const& property) const {
        std::string out;
        rig.run({"xprop", "-name", title, property}, &out);
        return out;
    }
    // Taken by value so that the program's path can go in front: {"0", "48", "Doc"} becomes the
    // path followed by those three. It is static because the constructor calls it while the
    // members are still being initialised.
    static std::vector<std::string> with_program(std::vector<std::string> args) {
        args.insert(args.begin(), PX_WINDOW_PROBE);
        return args;
    }
    // Only a reference: the rig has to outlive this object, whose destructor still runs xdotool on
    // it.
    display_rig const& rig;
    child_process probe;
};

TEST(window_properties, title_and_marks_reach_the_window_manager) {
    display_rig rig;
    REQUIRE_RIG(rig);
    // 48 is 16 + 32, two bits of the second argument, and the title is expected to carry two
    // marks.
    probe_window window(rig, {"0", "48", "Doc"});
    EXPECT_EQ(window.xprop("Doc - Corvane Text (SAFE MODE / SUDO)", "_NET_WM_NAME"),
              "_NET_WM_NAME(UTF8_STRING) = \"Doc - Corvane Text (SAFE MODE / SUDO)\"\n");
    // In the EWMH hint 2 asks the compositor not to stop redirecting this window, where 1 would
    // ask for the opposite.
    EXPECT_EQ(window.xprop("Doc - Corvane Text (SAFE MODE / SUDO)", "_NET_WM_BYPASS_COMPOSITOR"),
              "_NET_WM_BYPASS_COMPOSITOR(CARDINAL) = 2\n");
}

TEST(window_properties, an_empty_text_gives_the_application_name_alone) {
    display_rig rig;
    REQUIRE_RIG(rig);
    // With no text the " - " separator must vanish too, not just the text before it.
    probe_window window(rig, {"0", "0", ""});
    EXPECT_EQ(window.xprop("Corvane Text", "_NET_WM_NAME"), "_NET_WM_NAME(UTF8_STRING) = \"Corvane Text\"\n");
}

TEST(window_properties, creation_flags_set_type_state_and_size_hints) {
    display_rig rig;
    REQUIRE_RIG(rig);
    // Dialog (bit 0), fixed size (bit 1), modal (bit 2), keep above (bit 5).
    probe_window window(rig, {"39", "0", "Flags"});
    // 39 is 1 + 2 + 4 + 32, and the checks below look for a trace of each of the four bits.
    std::string const title = "Flags - Corvane Text";
    EXPECT_NE(window.xprop(title, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos);
    std::string const state = window.xprop(title, "_NET_WM_STATE");
    EXPECT_NE(state.find("_NET_WM_STATE_ABOVE"), std::string::npos) << state;
    EXPECT_NE(state.find("_NET_WM_STATE_MODAL"), std::string::npos) << state;
    std::string const hints = window.xprop(title, "WM_NORMAL_HINTS");
    // A fixed size shows as equal minimum and maximum hints, which leave the window manager no
    // room to resize.
    EXPECT_NE(hints.find("program specified minimum size: 300 by 200"), std::string::npos) << hints;
    EXPECT_NE(hints.find("program specified maximum size: 300 by 200"), std::string::npos) << hints;
}

// The counterpart of the test above: it shows that the dialog type, the two states and the maximum
// size come from the flags and not from the window manager's defaults.
TEST(window_properties, plain_window_has_none_of_the_flags) {
    display_rig rig;
    REQUIRE_RIG(rig);
    probe_window window(rig, {"0", "0", "Plain"});
    std::string const title = "Plain - Corvane Text";
    EXPECT_EQ(window.xprop(title, "_NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG"), std::string::npos);
    std::string const state = window.xprop(title, "_NET_WM_STATE");
    EXPECT_EQ(state.find("_NET_WM_STATE_ABOVE"), std::string::npos) << state;
    EXPECT_EQ(state.find("_NET_WM_STATE_MODAL"), std::string::npos) << state;
    EXPECT_EQ(window.xprop(title, "WM_NORMAL_HINTS").find("maximum size"), std::string::npos);
}

// std::stoi skips the blanks after the label and stops at the first character that is no digit. A
// label missing from both texts would give a difference of 0, which matches neither expected
// position.
int read_number_after(std::string const& text, std::string const& label) {
    std::size_t const at = text.find(label);
    return at == std::string::npos ? -99999 : std::stoi(text.substr(at + label.size()));
}

TEST(window_properties, a_position_set_before_realisation_applies_at_realisation) {
    display_rig rig;
    REQUIRE_RIG(rig);
    if (test_support::find_program("xwininfo").empty()) GTEST_SKIP() << "xwininfo is not installed";
    probe_window window(rig, {"0", "0", "Placed", "at", "123", "87"});
    std::string info;
    ASSERT_EQ(rig.run({"xwininfo", "-name", "Placed - Corvane Text"}, &info), 0) << info;
    // The frame's corner (client position less the decoration offset).
    EXPECT_EQ(read_number_after(info, "Absolute upper-left X:") - read_number_after(info, "Relative upper-left X:"),
              123)
        << info;
    // With a title bar 20 pixels high, for instance, an absolute 107 less a relative 20 gives 87.
    EXPECT_EQ(read_number_after(info, "Absolute upper-left Y:") - read_number_after(info, "Relative upper-left Y:"),
              87)
        << info;
}

}  // namespace
