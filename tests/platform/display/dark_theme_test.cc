// The theme's darkness as a probe window sees it, and the change callback.

#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/child_process.h"
#include "tests/support/display_rig.h"

namespace {

using test_support::child_process;
using test_support::display_rig;

// Drives one probe window through nine function keys and compares the lines it prints with a
// transcript built from the same list of theme names. The key presses go out in a single xdotool
// call that ends with Escape, and the output is compared only after the probe has finished. The
// expected text carries the last darkness along, so a change line appears just where that value
// flips.
TEST(dark_theme, theme_names_and_one_callback_per_change) {
    display_rig rig;
    if (!rig.error().empty()) GTEST_SKIP() << rig.error();
    if (test_support::find_program("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    // F1 dark, F2 a second window, then a theme name and the answer on each
    // key.
    std::vector<std::string> argv = {PX_WINDOW_PROBE, "0", "0", "Theme", "do", "dark", "do", "window"};
    char const* const names[] = {"Yaru-dark", "Yaru", "Yaru-light", "Yaru-Dark", "Arc-Dark", "HighContrast", "Adwaita"};
    for (char const* name : names) argv.insert(argv.end(), {"do", "theme", name, "dark"});
    child_process probe(argv, rig.environment());
    ASSERT_TRUE(probe.wait_for_output("focus_in\n", 20000)) << probe.err();
    std::vector<std::string> keys = {"xdotool", "key", "--delay", "50"};
    for (int n = 1; n <= 2 + int(std::size(names)); ++n) keys.push_back("F" + std::to_string(n));
    keys.push_back("Escape");
    EXPECT_EQ(rig.run(keys), 0);
    EXPECT_EQ(probe.finish(20000), 0) << probe.err();
    std::string expected = "dark 0\nwindow made\n";
    bool dark = false;
    for (char const* name : names) {
        // Case matters here: Yaru-Dark is expected to be light, while Arc-Dark is expected to be
        // dark.
        bool const now = std::string(name) == "Yaru-dark" || std::string(name) == "Arc-Dark";
        expected += "theme set\n";
        // The callback's line comes before the command's own, hence the insert in front of it.
        // Yaru-dark turns false into true and gives "theme changed", "theme set", "dark 1";
        // Yaru-light after Yaru adds no change line.
        if (now != dark) expected.insert(expected.size() - std::string("theme set\n").size(), "theme changed\n");
        expected += now ? "dark 1\n" : "dark 0\n";
        dark = now;
    }
    std::string lines;
    std::size_t at = 0;
    std::string const& out = probe.out();
    // Only the lines of the commands and the callback.
    while (at < out.size()) {
        std::size_t const end = out.find('\n', at);
        std::string const line = out.substr(at, end - at);
        if (line.rfind("dark", 0) == 0 || line.rfind("theme", 0) == 0 || line == "window made") lines += line + "\n";
        at = end == std::string::npos ? out.size() : end + 1;
    }
    EXPECT_EQ(lines, expected);
}

}  // namespace
