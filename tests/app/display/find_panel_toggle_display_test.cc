// The option toggles of the find panel in the editor program on a private
// display: a click on a toggle turns its option on, which the next find
// obeys, and the button shows the option's state, also when a key binding
// turns it. The screenshots are left in the build folder to look at.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/app/display/screen_image.h"
#include "tests/support/editor_program_test.h"

namespace {

using test_support::image;

struct box {
    int x = 0, y = 0, width = 0, height = 0;
};

// The pixels of `shot` in `b`, row by row; empty when the shot is.
std::vector<unsigned char> crop(image const& shot, box const& b) {
    std::vector<unsigned char> out;
    if (shot.width <= 0) return out;
    for (int y = b.y; y < b.y + b.height; ++y)
        for (int x = b.x; x < b.x + b.width; ++x) {
            if (x < 0 || y < 0 || x >= shot.width || y >= shot.height) {
                out.insert(out.end(), {0, 0, 0});
                continue;
            }
            unsigned char const* p = &shot.rgb[(size_t(y) * size_t(shot.width) + size_t(x)) * 3];
            out.insert(out.end(), p, p + 3);
        }
    return out;
}

class find_panel_toggles : public test_support::editor_program_test {
protected:
    image screenshot(std::string const& name) {
        std::string const ppm = folder.path() + "/" + name + ".ppm";
        EXPECT_EQ(rig.run({"import", "-window", "root", "-depth", "8", ppm}), 0);
        return test_support::read_ppm(ppm);
    }
    void keep_png(std::string const& name) {
        rig.run({"import", "-window", "root", std::string(CORVANE_BINARY_DIR) + "/" + name + ".png"});
    }
    box active_window() {
        std::string geometry;
        EXPECT_TRUE(desktop.xdotool({"getactivewindow", "getwindowgeometry", "--shell"}, &geometry));
        box b;
        std::istringstream lines(geometry);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("X=", 0) == 0) b.x = std::stoi(line.substr(2));
            if (line.rfind("Y=", 0) == 0) b.y = std::stoi(line.substr(2));
            if (line.rfind("WIDTH=", 0) == 0) b.width = std::stoi(line.substr(6));
            if (line.rfind("HEIGHT=", 0) == 0) b.height = std::stoi(line.substr(7));
        }
        return b;
    }
    // The pixels in `b` once `done` holds for them and the same pixels show
    // in the next shot (the panel drawn in full), or the last ones after
    // about 20 s.
    template <typename done_fn>
    std::vector<unsigned char> wait_for_pixels(box const& b, done_fn done) {
        std::vector<unsigned char> last = crop(screenshot("shot"), b);
        for (int tries = 0; tries < 100; ++tries) {
            std::vector<unsigned char> const now = crop(screenshot("shot"), b);
            if (now == last && done(now)) return now;
            last = now;
            usleep(200000);
        }
        return last;
    }
    void install_keymap(std::string const& keymap) {
        std::filesystem::path const user = home() + "/.config/corvane-text/Packages/User";
        std::filesystem::create_directories(user);
        std::ofstream(user / "Default.corvane-keymap") << keymap;
    }
};

TEST_F(find_panel_toggles, a_click_turns_the_option_on_and_the_button_shows_it) {
    if (test_support::find_program("import").empty()) GTEST_SKIP() << "import is not installed";
    install_keymap(
        "[{\"keys\": [\"alt+r\"], \"command\": \"toggle_regex\"},"
        " {\"keys\": [\"alt+c\"], \"command\": \"toggle_case_sensitive\"},"
        " {\"keys\": [\"alt+w\"], \"command\": \"toggle_whole_word\"}]\n");
    struct toggle_case {
        char const* name;
        // The middle of the toggle's icon from the window's left, in the
        // panel above the status bar.
        int middle;
        char const* key;
        char const* text;
        char const* pattern;
        // "X" typed after one Return and Escape, saved: with the option
        // off the first match and then the second would be chosen.
        char const* saved;
        char const* saved_with_option_off;
    };
    toggle_case const cases[] = {
        {"regex", 30, "alt+r", "o.e one\n", "o.e", "o.e X\n", "X one\n"},
        {"case_sensitive", 57, "alt+c", "one One\n", "one", "X One\n", "one X\n"},
        {"whole_word", 87, "alt+w", "one ones\n", "one", "X ones\n", "one Xs\n"},
    };
    for (toggle_case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string const file = write(std::string(c.name) + ".txt", c.text);
        start(file);
        box const window = active_window();
        box const button{window.x + c.middle - 11, window.y + window.height - 66, 22, 20};
        int const button_x = button.x + button.width / 2, button_y = button.y + button.height / 2;
        std::string const away_x = std::to_string(window.x + window.width / 2),
                          away_y = std::to_string(window.y + window.height / 3);
        ASSERT_TRUE(desktop.xdotool({"mousemove", away_x, away_y}));
        std::vector<unsigned char> const no_panel = wait_for_pixels(button, [](auto const&) { return true; });
        ASSERT_TRUE(desktop.xdotool({"key", "ctrl+f"}));
        std::vector<unsigned char> const off = wait_for_pixels(button, [&](auto const& p) { return p != no_panel; });
        keep_png(std::string("find_toggle_") + c.name + "_off");
        ASSERT_TRUE(off != no_panel) << "the panel does not show";

        ASSERT_TRUE(desktop.xdotool({"mousemove", std::to_string(button_x), std::to_string(button_y), "click", "1",
                                     "mousemove", away_x, away_y}));
        std::vector<unsigned char> const on = wait_for_pixels(button, [&](auto const& p) { return p != off; });
        keep_png(std::string("find_toggle_") + c.name + "_on");
        ASSERT_TRUE(on != off) << "the button does not look pressed";
        // The key binding turns the option off and on again, and the button
        // follows.
        ASSERT_TRUE(desktop.xdotool({"key", c.key}));
        EXPECT_TRUE(wait_for_pixels(button, [&](auto const& p) { return p == off; }) == off)
            << c.key << " leaves the button pressed";
        ASSERT_TRUE(desktop.xdotool({"key", c.key}));
        EXPECT_TRUE(wait_for_pixels(button, [&](auto const& p) { return p == on; }) == on)
            << c.key << " leaves the button unpressed";

        // The focus back in the pattern input, with its text selected.
        ASSERT_TRUE(desktop.xdotool({"key", "ctrl+f"}));
        ASSERT_TRUE(desktop.xdotool({"type", "--delay", "30", c.pattern}));
        ASSERT_TRUE(desktop.xdotool({"key", "Return"}));
        ASSERT_TRUE(desktop.xdotool({"key", "Escape"}));
        ASSERT_TRUE(desktop.xdotool({"type", "--delay", "30", "X"}));
        ASSERT_TRUE(desktop.xdotool({"key", "ctrl+s"}));
        EXPECT_EQ(wait_for_text(file, c.saved), c.saved) << "with the option off: " << c.saved_with_option_off;

        // A second click turns it off again, which the session keeps for
        // the next start.
        ASSERT_TRUE(desktop.xdotool({"key", "ctrl+f"}));
        ASSERT_TRUE(desktop.xdotool({"mousemove", std::to_string(button_x), std::to_string(button_y), "click", "1",
                                     "mousemove", away_x, away_y}));
        EXPECT_TRUE(wait_for_pixels(button, [&](auto const& p) { return p == off; }) == off)
            << "a second click leaves the button pressed";
        ASSERT_TRUE(desktop.xdotool({"key", "Escape"}));
        close(file);
    }
}

}  // namespace
