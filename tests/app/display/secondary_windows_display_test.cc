// The about and indexing status windows with the real program on a private
// display: opened by commands handed over from a second start, raised
// rather than doubled, closed by Escape, following a theme change, and gone
// with the program.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/app/display/screen_image.h"
#include "tests/support/editor_program_test.h"

namespace {

class secondary_windows : public test_support::editor_program_test {
protected:
    std::string home() const {
        for (std::string const& change : rig.environment())
            if (change.rfind("HOME=", 0) == 0) return change.substr(5);
        return "";
    }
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
    // The ids of the windows named exactly `name`.
    std::vector<std::string> windows_named(std::string const& name) const {
        std::string listed;
        rig.run({"xdotool", "search", "--onlyvisible", "--name", "^" + name + "$"}, &listed);
        std::vector<std::string> ids;
        for (size_t at = 0, end; (end = listed.find('\n', at)) != std::string::npos; at = end + 1)
            ids.push_back(listed.substr(at, end - at));
        return ids;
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
    // The window's picture, as import takes it.
    test_support::image shot(std::string const& id) const {
        std::string const path = folder.path() + "/shot.ppm";
        if (rig.run({"import", "-window", id, path}) != 0) return {};
        return test_support::read_ppm(path);
    }
    // The mean brightness of a picture's pixels, 0 to 255.
    static double brightness(test_support::image const& picture) {
        if (picture.rgb.empty()) return -1;
        double sum = 0;
        for (unsigned char c : picture.rgb) sum += c;
        return sum / double(picture.rgb.size());
    }
    // The window's brightness once it is on the side of 128 asked for, or
    // the last one seen after about `timeout_ms`.
    double wait_for_brightness(std::string const& id, bool dark, int timeout_ms = 20000) const {
        double seen = brightness(shot(id));
        for (int waited = 0; (seen < 0 || (seen < 128) != dark) && waited < timeout_ms; waited += 100) {
            usleep(100000);
            seen = brightness(shot(id));
        }
        return seen;
    }
};

TEST_F(secondary_windows, a_handed_over_command_opens_the_about_window_and_escape_closes_it) {
    std::string const file = write("notes.txt", "notes\n");
    start(file);
    hand_over("show_about_window");
    std::vector<std::string> const about = wait_for_windows("Corvane Text", 1);
    ASSERT_EQ(about.size(), 1u) << editor->err();
    // Opened again it is another window, as the menu item does.
    hand_over("show_about_window");
    ASSERT_EQ(wait_for_windows("Corvane Text", 2).size(), 2u);

    for (size_t open = 2; open > 0; --open) {
        std::string const id = windows_named("Corvane Text").front();
        ASSERT_TRUE(desktop.xdotool({"windowactivate", "--sync", id}));
        ASSERT_TRUE(desktop.xdotool({"key", "--window", id, "Escape"}));
        EXPECT_EQ(wait_for_windows("Corvane Text", open - 1).size(), open - 1);
    }
    EXPECT_EQ(desktop.wait_for_active_title(title_of(file), start_timeout_ms), title_of(file))
        << "the editor window stays";
}

TEST_F(secondary_windows, the_indexing_status_window_is_raised_rather_than_doubled_and_follows_the_theme) {
    set_preferences(R"({"theme": "Default.corvane-theme", "index_files": false})");
    std::string const file = write("notes.txt", "notes\n");
    start(file);
    hand_over("show_progress_window");
    std::vector<std::string> const first = wait_for_windows("Indexing Status", 1);
    ASSERT_EQ(first.size(), 1u) << editor->err();
    double const light = wait_for_brightness(first[0], false);
    EXPECT_GE(light, 128) << "the light theme";

    // The editor takes the focus; the command again raises the same window.
    std::string editor_window;
    ASSERT_EQ(rig.run({"xdotool", "search", "--name", "^" + title_of(file) + "$"}, &editor_window), 0);
    ASSERT_TRUE(desktop.xdotool({"windowactivate", "--sync", editor_window.substr(0, editor_window.find('\n'))}));
    ASSERT_EQ(desktop.wait_for_active_title(title_of(file), start_timeout_ms), title_of(file));
    hand_over("show_progress_window");
    EXPECT_EQ(desktop.wait_for_active_title("Indexing Status", start_timeout_ms), "Indexing Status");
    EXPECT_EQ(wait_for_windows("Indexing Status", 1), first);

    set_preferences(R"({"theme": "Default Dark.corvane-theme", "index_files": false})");
    EXPECT_LT(wait_for_brightness(first[0], true), 128) << "the dark theme reached the open window";

    // Closing the last editor window ends the program, and the status window
    // goes with it.
    ASSERT_EQ(rig.run({"wmctrl", "-c", title_of(file)}), 0);
    EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
    editor.reset();
    EXPECT_TRUE(windows_named("Indexing Status").empty());
}

}  // namespace
