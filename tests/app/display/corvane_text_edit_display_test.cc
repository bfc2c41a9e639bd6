// The editor program on a private display, as a user meets it: a file given
// on the command line shows in a window under its name, typed text is saved
// by ctrl+s, a second start hands its file to the running editor and ends,
// and closing the last window ends the program; the window is drawn in
// its theme's colours.

#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/editor_program_test.h"

namespace {

class corvane_text_editing : public test_support::editor_program_test {
protected:
    // The window's pixels as the screen shows them, 0xRRGGBB, top row first.
    struct screenshot {
        int width = 0;
        int height = 0;
        std::vector<uint32_t> pixels;
    };
    screenshot capture_active_window() {
        std::string id;
        EXPECT_TRUE(desktop.xdotool({"getactivewindow"}, &id));
        while (!id.empty() && id.back() == '\n') id.pop_back();
        std::string const ppm = folder.path() + "/window.ppm";
        EXPECT_EQ(rig.run({"import", "-window", id, "-depth", "8", "ppm:" + ppm}), 0);
        std::ifstream in(ppm, std::ios::binary);
        std::string magic;
        int depth = 0;
        screenshot shot;
        in >> magic >> shot.width >> shot.height >> depth;
        in.get();
        EXPECT_EQ(magic, "P6");
        EXPECT_EQ(depth, 255);
        std::string bytes(static_cast<size_t>(shot.width) * shot.height * 3, '\0');
        in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        EXPECT_TRUE(in) << "a whole picture";
        for (size_t i = 0; i + 2 < bytes.size(); i += 3)
            shot.pixels.push_back(uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 |
                                  uint8_t(bytes[i + 2]));
        return shot;
    }

    // The active window once `done` holds for it, or after about 4 s.
    template <class condition>
    screenshot capture_until(condition done) {
        screenshot shot = capture_active_window();
        for (int tries = 0; tries < 40 && (shot.pixels.empty() || !done(shot)); ++tries) {
            usleep(100000);
            shot = capture_active_window();
        }
        EXPECT_FALSE(shot.pixels.empty());
        return shot;
    }
    // Rows of which more than half the pixels have the colour.
    static int rows_mostly(screenshot const& shot, uint32_t colour) {
        int rows = 0;
        for (int y = 0; y < shot.height; ++y) {
            auto const row = shot.pixels.begin() + static_cast<std::ptrdiff_t>(y) * shot.width;
            rows += std::count(row, row + shot.width, colour) * 2 > shot.width;
        }
        return rows;
    }
    std::string user_package() const {
        for (std::string const& change : rig.environment())
            if (change.rfind("HOME=", 0) == 0) return change.substr(5) + "/.config/corvane-text/Packages/User";
        return "";
    }
};

TEST_F(corvane_text_editing, a_file_given_is_shown_typed_into_and_saved) {
    std::string const file = write("f.txt", "line\n");
    start(file);
    ASSERT_TRUE(desktop.xdotool({"type", "--delay", "30", "abc"}));
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+s"}));
    std::string const expected = write("expected.txt", "abcline\n");
    for (int tries = 0; tries < 100 && read(file) != read(expected); ++tries) usleep(50000);
    EXPECT_EQ(test_support::run_command({"cmp", file, expected}).exit_status, 0);
    // Nothing unsaved: the window manager's close ends the program.
    ASSERT_EQ(rig.run({"wmctrl", "-c", title_of(file)}), 0);
    EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
    editor.reset();
}

TEST_F(corvane_text_editing, a_second_start_hands_its_file_to_the_running_editor) {
    std::string const first = write("f.txt", "one\n");
    std::string const second = write("g.txt", "two\n");
    start(first);
    int const windows = desktop.window_count();
    auto const began = std::chrono::steady_clock::now();
    test_support::child_result const handed = test_support::run_child({program(), second}, rig.environment());
    auto const took = std::chrono::steady_clock::now() - began;
    EXPECT_EQ(handed.status, 0) << handed.out << handed.err;
    EXPECT_LT(took, std::chrono::seconds(5));
    EXPECT_EQ(desktop.wait_for_active_title(title_of(second), start_timeout_ms), title_of(second));
    EXPECT_EQ(desktop.window_count(), windows);
    ASSERT_EQ(rig.run({"wmctrl", "-c", title_of(second)}), 0);
    EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
    editor.reset();
}

TEST_F(corvane_text_editing, the_window_is_drawn_in_the_colours_of_its_theme) {
    if (test_support::find_program("import").empty()) GTEST_SKIP() << "import is not installed";
    start(write("f.txt", "line\n"));
    // Without a theme the strip of tabs is drawn black from side to side:
    // no row may be mostly black, once the first frames have come.
    screenshot const shot = capture_until([](screenshot const& shot) { return rows_mostly(shot, 0) == 0; });
    EXPECT_EQ(rows_mostly(shot, 0), 0) << shot.width << " x " << shot.height;
    ASSERT_EQ(rig.run({"wmctrl", "-c", title_of(folder.path() + "/f.txt")}), 0);
    EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
    editor.reset();
}

TEST_F(corvane_text_editing, a_saved_theme_file_restyles_the_running_window) {
    if (test_support::find_program("import").empty()) GTEST_SKIP() << "import is not installed";
    start(write("f.txt", "line\n"));
    uint32_t const red = 0xff0000;
    screenshot const before = capture_until([](screenshot const& shot) { return rows_mostly(shot, 0) == 0; });
    EXPECT_EQ(rows_mostly(before, red), 0);
    // The user's copy of the theme joins the shipped one and paints the
    // strip of tabs red.
    std::ofstream(user_package() + "/Default.corvane-theme")
        << R"({"rules": [{"class": "tabset_control", "layer0.tint": [255, 0, 0], "layer0.opacity": 1.0}]})";
    screenshot const after = capture_until([red](screenshot const& shot) { return rows_mostly(shot, red) > 0; });
    EXPECT_GT(rows_mostly(after, red), 0) << "the strip of tabs in the saved colour";
    ASSERT_EQ(rig.run({"wmctrl", "-c", title_of(folder.path() + "/f.txt")}), 0);
    EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
    editor.reset();
}

TEST_F(corvane_text_editing, new_window_opens_a_second_window_in_the_running_editor) {
    std::string const first = write("f.txt", "one\n");
    std::string const second = write("g.txt", "two\n");
    start(first);
    int const windows = desktop.window_count();
    test_support::child_result const handed =
        test_support::run_child({program(), "--new-window", second}, rig.environment());
    EXPECT_EQ(handed.status, 0) << handed.out << handed.err;
    EXPECT_EQ(desktop.wait_for_active_title(title_of(second), start_timeout_ms), title_of(second));
    EXPECT_EQ(desktop.window_count(), windows + 1);
    // Closing both windows ends the one program.
    ASSERT_EQ(rig.run({"wmctrl", "-c", title_of(second)}), 0);
    ASSERT_EQ(rig.run({"wmctrl", "-c", title_of(first)}), 0);
    EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
    editor.reset();
}

}  // namespace
