// The editor program with the real runner: a region set a plug-in adds
// with an HTML annotation is drawn beside its line, a phantom below it, and
// clicking the link in either calls the plug-in's callback with the link's
// target. The screenshot is left in the build folder to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tests/app/display/plugin_program_test.h"
#include "tests/app/display/screen_image.h"

namespace {

// Drives the editor on a private display and judges it by both its debug output and the pixels on
// screen. Each step waits for a printed line or a window title before the next, since key presses
// and clicks go to whatever is ready at that moment. Screenshots are read back as pixels: a
// tolerant count tells when the two coloured blocks have been drawn, and an exact-colour bounding
// box then tells where to click.
constexpr unsigned magenta = 0xff00ff;
constexpr unsigned cyan = 0x00ffff;

struct box {
    int left = 0, top = 0, right = -1, bottom = -1;
};

// The bounds of the pixels of exactly that colour.
box bounds_of(test_support::image const& shot, unsigned colour) {
    // Starts inverted so the first match sets all four edges. With no match, left stays at the
    // width and right at -1, which fails the caller's width check.
    box found{shot.width, shot.height, -1, -1};
    for (int y = 0; y < shot.height; ++y) {
        for (int x = 0; x < shot.width; ++x) {
            unsigned char const* p = &shot.rgb[(size_t(y) * size_t(shot.width) + size_t(x)) * 3];
            // Packs the bytes as 0xRRGGBB, so ff 00 ff equals magenta. Unlike count_colour, which
            // accepts 40 off per channel, blended edge pixels are left out.
            if (((unsigned(p[0]) << 16) | (unsigned(p[1]) << 8) | p[2]) != colour) continue;
            found = {std::min(found.left, x), std::min(found.top, y), std::max(found.right, x), std::max(found.bottom, y)};
        }
    }
    return found;
}

class plugin_regions : public test_support::plugin_program_test {
protected:
    test_support::image screenshot(std::string const& name) {
        std::string const ppm = folder.path() + "/" + name + ".ppm";
        EXPECT_EQ(rig.run({"import", "-window", "root", "-depth", "8", ppm}), 0);
        // A second, separate capture whose result is not checked; only the PPM is judged.
        rig.run({"import", "-window", "root", std::string(CORVANE_BINARY_DIR) + "/" + name + ".png"});
        return test_support::read_ppm(ppm);
    }
};

TEST_F(plugin_regions, an_annotated_region_from_a_plugin_is_drawn) {
    if (test_support::find_program("import").empty()) GTEST_SKIP() << "import is not installed";
    install_packages({"e2e_regions.py"}, "[{\"keys\": [\"ctrl+alt+r\"], \"command\": \"e2e_regions\"}]\n");
    std::string const file = write("f.txt", "word and more words\nsecond line\n");
    editor = std::make_unique<test_support::child_process>(
        std::vector<std::string>{program(), "--detached", "--debug", file}, rig.environment());
    ASSERT_TRUE(desktop.wait_for_window("Corvane Text", start_timeout_ms));
    ASSERT_EQ(desktop.wait_for_active_title(title_of(file), start_timeout_ms), title_of(file));
    // The key binding runs a plug-in's command, so the key must wait until plug-ins are loaded.
    ASSERT_TRUE(editor->wait_for_output("plugins loaded", start_timeout_ms)) << editor->out();
    test_support::image before = screenshot("plugin_region_before");
    ASSERT_GT(before.width, 0);
    // A zero baseline, so magenta counted later comes from the region.
    EXPECT_EQ(test_support::count_colour(before, magenta, 0, before.width), 0);
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+alt+r"}));
    ASSERT_TRUE(editor->wait_for_output("e2e_regions added 1", start_timeout_ms)) << editor->out() << editor->err();
    test_support::image after = screenshot("plugin_region_display");
    for (int tries = 0; tries < 40 && test_support::count_colour(after, magenta, 0, after.width) < 100; ++tries)
        after = screenshot("plugin_region_display");
    // May replace the shot that satisfied the magenta loop, so the checks below need both colours
    // in one final picture.
    for (int tries = 0; tries < 40 && test_support::count_colour(after, cyan, 0, after.width) < 100; ++tries)
        after = screenshot("plugin_region_display");
    EXPECT_GE(test_support::count_colour(after, magenta, 0, after.width), 100) << "no annotation drawn";
    EXPECT_GE(test_support::count_colour(after, cyan, 0, after.width), 100) << "no phantom drawn";
    EXPECT_TRUE(editor->wait_for_output("e2e_regions phantom at [Region(4, 4)]", start_timeout_ms)) << editor->out();
    // The links' text starts at the left of each block.
    struct link_case {
        unsigned colour;
        char const* printed;
    } const links[] = {{cyan, "e2e_regions phantom link phantom"}, {magenta, "e2e_regions annotation link note"}};
    for (link_case const& link : links) {
        box const at = bounds_of(after, link.colour);
        // Also ensures the click, 12 pixels in, lands inside: left 100 needs right above 120, and
        // the click is at 112. Both boxes come from the same picture, so the first click must not
        // shift the layout.
        ASSERT_GT(at.right, at.left + 20) << link.printed;
        ASSERT_TRUE(desktop.xdotool({"mousemove", std::to_string(at.left + 12), std::to_string((at.top + at.bottom) / 2),
                                     "click", "1"}));
        EXPECT_TRUE(editor->wait_for_output(link.printed, start_timeout_ms)) << editor->out() << editor->err();
    }
    ASSERT_EQ(rig.run({"wmctrl", "-c", title_of(file)}), 0);
    EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
    editor.reset();
}

}  // namespace
