// The about and indexing status windows with the real program on a private
// display: opened by commands handed over from a second start, raised
// rather than doubled, closed by Escape, restyled with the editor window
// when the user's preferences choose a dark scheme and theme (pictures of
// both left in the build folder), and gone with the program.

#include <unistd.h>

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/app/display/screen_image.h"
#include "tests/support/editor_program_test.h"

namespace {

struct screen_shares {
    double dark = -1;
    double red = -1;
};

std::ostream& operator<<(std::ostream& out, screen_shares const& s) {
    return out << "dark " << s.dark << ", red " << s.red;
}

class secondary_windows : public test_support::editor_program_test {
protected:
    // The platform puts the application's name after a window's title; the
    // editor windows alone add their marks.
    static std::string indexing_title() { return "Indexing Status - Corvane Text"; }
    static std::string about_title() { return "Corvane Text"; }
    void set_preferences(std::string const& json) {
        std::string const user = home() + "/.config/corvane-text/Packages/User";
        test_support::run_command({"mkdir", "-p", user});
        std::ofstream(user + "/Preferences.corvane-settings") << json;
    }
    void hand_over(std::string const& command) {
        test_support::child_result const handed =
            test_support::run_child({program(), "--command", command}, rig.environment());
        EXPECT_EQ(handed.status, 0) << handed.out << handed.err;
    }
    // What the window manager lists, for a failure's message.
    std::string listing() const {
        std::string listed;
        rig.run({"wmctrl", "-l"}, &listed);
        return listed;
    }
    // The ids of the windows whose whole title is `name`.
    std::vector<std::string> windows_named(std::string const& name) const {
        std::string pattern = "^";
        for (char c : name) {
            if (std::string_view(".()[]{}*+?^$|\\").find(c) != std::string_view::npos) pattern += '\\';
            pattern += c;
        }
        std::string listed;
        rig.run({"xdotool", "search", "--onlyvisible", "--name", pattern + "$"}, &listed);
        std::vector<std::string> ids;
        for (size_t at = 0, end; (end = listed.find('\n', at)) != std::string::npos; at = end + 1)
            ids.push_back(listed.substr(at, end - at));
        return ids;
    }
    // The shares of a window's pixels that are dark (each channel below
    // 96) and red, from a screenshot of it; -1 when none could be taken.
    // Where another window covers it the picture is black, which no theme
    // paints: those pixels do not count.
    screen_shares shares(std::string const& id) const {
        std::string const ppm = folder.path() + "/" + id + ".ppm";
        if (rig.run({"import", "-window", id, "-depth", "8", "ppm:" + ppm}) != 0) return {};
        test_support::image const shot = test_support::read_ppm(ppm);
        size_t dark = 0, red = 0, shown = 0;
        for (size_t i = 0; i + 2 < shot.rgb.size(); i += 3) {
            unsigned char const r = shot.rgb[i], g = shot.rgb[i + 1], b = shot.rgb[i + 2];
            if (r == 0 && g == 0 && b == 0) continue;
            ++shown;
            dark += r < 96 && g < 96 && b < 96;
            red += r > 200 && g < 60 && b < 60;
        }
        if (!shown) return {};
        return {double(dark) / double(shown), double(red) / double(shown)};
    }
    // The window's picture, left in the build folder to look at.
    void keep_picture(std::string const& id, std::string const& name) const {
        rig.run({"import", "-window", id, std::string(CORVANE_BINARY_DIR) + "/" + name + ".png"});
    }
    // The shares once `holds` accepts them, or the last ones after about 20 s.
    template <class condition>
    screen_shares wait_for_shares(std::string const& id, condition holds) const {
        screen_shares found = shares(id);
        for (int waited = 0; !holds(found) && waited < 20000; waited += 100) {
            usleep(100000);
            found = shares(id);
        }
        return found;
    }
    // True once the window has the focus. A window just mapped may not be
    // managed yet, and activating it then fails: it is asked again for about
    // 20 s.
    bool activate(std::string const& id) const {
        for (int waited = 0; waited < 20000; waited += 100) {
            if (desktop.xdotool({"windowactivate", "--sync", id})) return true;
            usleep(100000);
        }
        return false;
    }
    // The ids once there are `count` of them, or what there is after about
    // `timeout_ms`.
    std::vector<std::string> wait_for_windows(std::string const& name, size_t count, int timeout_ms = 20000) const {
        std::vector<std::string> ids = windows_named(name);
        for (int waited = 0; ids.size() != count && waited < timeout_ms; waited += 50) {
            usleep(50000);
            ids = windows_named(name);
        }
        return ids;
    }
};

TEST_F(secondary_windows, a_handed_over_command_opens_the_about_window_and_escape_closes_it) {
    std::string const file = write("notes.txt", "notes\n");
    start(file);
    hand_over("show_about_window");
    std::vector<std::string> const about = wait_for_windows(about_title(), 1);
    ASSERT_EQ(about.size(), 1u) << listing() << editor->out() << editor->err();
    // Its three lines and title bar, not the toolkit's default height for a
    // window that cannot be resized.
    std::string geometry;
    rig.run({"xdotool", "getwindowgeometry", "--shell", about.front()}, &geometry);
    size_t const height_at = geometry.find("HEIGHT=");
    ASSERT_NE(height_at, std::string::npos) << geometry;
    EXPECT_LT(std::stoi(geometry.substr(height_at + 7)), 200) << geometry;
    // Opened again it is another window, as the menu item does.
    hand_over("show_about_window");
    ASSERT_EQ(wait_for_windows(about_title(), 2).size(), 2u);

    for (size_t open = 2; open > 0; --open) {
        std::string const id = windows_named(about_title()).front();
        ASSERT_TRUE(activate(id)) << listing();
        ASSERT_TRUE(desktop.xdotool({"key", "Escape"}));
        EXPECT_EQ(wait_for_windows(about_title(), open - 1).size(), open - 1);
    }
    EXPECT_EQ(desktop.wait_for_active_title(title_of(file), start_timeout_ms), title_of(file))
        << "the editor window stays";
}

TEST_F(secondary_windows, the_indexing_status_window_is_raised_rather_than_doubled_and_goes_with_the_program) {
    set_preferences(R"({"index_files": false})");
    std::string const file = write("notes.txt", "notes\n");
    start(file);
    hand_over("show_progress_window");
    std::vector<std::string> const first = wait_for_windows(indexing_title(), 1);
    ASSERT_EQ(first.size(), 1u) << listing() << editor->out() << editor->err();

    // The editor takes the focus; the command again raises the same window.
    std::vector<std::string> const editors = windows_named(title_of(file));
    ASSERT_EQ(editors.size(), 1u) << listing();
    ASSERT_TRUE(activate(editors.front()));
    ASSERT_EQ(desktop.wait_for_active_title(title_of(file), start_timeout_ms), title_of(file));
    hand_over("show_progress_window");
    EXPECT_EQ(desktop.wait_for_active_title(indexing_title(), start_timeout_ms), indexing_title());
    EXPECT_EQ(wait_for_windows(indexing_title(), 1), first);

    // Closing the last editor window ends the program, and the status window
    // goes with it.
    ASSERT_EQ(rig.run({"wmctrl", "-c", title_of(file)}), 0);
    EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
    editor.reset();
    EXPECT_TRUE(windows_named(indexing_title()).empty());
}

// The user's own theme, extending the dark one, paints the small windows'
// content red: a window still holding the theme it opened with would not be.
TEST_F(secondary_windows, a_dark_scheme_and_theme_in_the_preferences_restyle_the_status_window_with_the_editor) {
    if (test_support::find_program("import").empty()) GTEST_SKIP() << "import is not installed";
    set_preferences(R"({"index_files": false})");
    std::ofstream(home() + "/.config/corvane-text/Packages/User/Red Dialogs.corvane-theme")
        << R"({"extends": "Default Dark.corvane-theme",
               "rules": [{"class": "dialog", "layer0.tint": [255, 0, 0], "layer0.opacity": 1.0}]})";
    std::string const file = write("notes.txt", "notes\n");
    start(file);
    std::vector<std::string> const editors = windows_named(title_of(file));
    ASSERT_EQ(editors.size(), 1u) << listing();
    hand_over("show_progress_window");
    std::vector<std::string> const status = wait_for_windows(indexing_title(), 1);
    ASSERT_EQ(status.size(), 1u) << listing() << editor->out() << editor->err();
    auto light = [](screen_shares s) { return s.dark >= 0 && s.dark < 0.5 && s.red < 0.02; };
    EXPECT_PRED1(light, wait_for_shares(status.front(), light)) << "the status window starts light";
    EXPECT_PRED1(light, wait_for_shares(editors.front(), light)) << "the editor window starts light";
    keep_picture(status.front(), "indexing_status_light");

    set_preferences(R"({"index_files": false,
        "color_scheme": "Packages/Color Scheme - Default/Corvane Dark.corvane-color-scheme",
        "theme": "Red Dialogs.corvane-theme"})");
    auto dark = [](screen_shares s) { return s.dark > 0.5; };
    // The red around the dark messages and bar, about a fifth of the window.
    auto red = [](screen_shares s) { return s.red > 0.1; };
    EXPECT_PRED1(dark, wait_for_shares(editors.front(), dark)) << "the editor window follows the preferences";
    EXPECT_PRED1(red, wait_for_shares(status.front(), red)) << "and the open status window takes the new theme";
    keep_picture(status.front(), "indexing_status_dark");
}

}  // namespace
