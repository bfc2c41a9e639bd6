// The editor program on a private display, as a user meets it: a file given
// on the command line shows in a window under its name, typed text is saved
// by ctrl+s, a second start hands its file to the running editor and ends,
// and closing the last window ends the program; the window is drawn in
// its theme's colours and follows the desktop to dark, the wheel scrolls
// the text and the minimap beside it comes and goes.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdint>
#include <filesystem>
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
    // The same once `done` holds and two shots 0.1 s apart agree, so a
    // smooth scroll has come to rest; after about 4 s it gives up.
    template <class condition>
    screenshot capture_settled(condition done) {
        screenshot before = capture_active_window();
        for (int tries = 0; tries < 40; ++tries) {
            usleep(100000);
            screenshot now = capture_active_window();
            if (!now.pixels.empty() && done(now) && now.pixels == before.pixels) return now;
            before = std::move(now);
        }
        ADD_FAILURE() << "the window never came to rest";
        return before;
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
    static uint32_t most_common_in_row(screenshot const& shot, int y) {
        std::vector<uint32_t> row(shot.pixels.begin() + static_cast<std::ptrdiff_t>(y) * shot.width,
                                  shot.pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * shot.width);
        std::sort(row.begin(), row.end());
        uint32_t best = 0;
        long best_count = 0;
        for (auto run = row.begin(); run != row.end();) {
            auto const end = std::upper_bound(run, row.end(), *run);
            if (end - run > best_count) best = *run, best_count = end - run;
            run = end;
        }
        return best;
    }
    // Pixels that differ between two shots inside [x0, x1) x [y0, y1).
    static int differing(screenshot const& a, screenshot const& b, int x0, int y0, int x1, int y1) {
        if (a.width != b.width || a.height != b.height) return -1;
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                size_t const at = static_cast<size_t>(y) * a.width + x;
                count += a.pixels[at] != b.pixels[at];
            }
        return count;
    }
    // Distinct colours inside [x0, x1) x [y0, y1).
    static size_t colours(screenshot const& shot, int x0, int y0, int x1, int y1) {
        std::vector<uint32_t> seen;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) seen.push_back(shot.pixels[static_cast<size_t>(y) * shot.width + x]);
        std::sort(seen.begin(), seen.end());
        return static_cast<size_t>(std::unique(seen.begin(), seen.end()) - seen.begin());
    }
    std::string user_package() const {
        for (std::string const& change : rig.environment())
            if (change.rfind("HOME=", 0) == 0) return change.substr(5) + "/.config/corvane-text/Packages/User";
        return "";
    }

    // Whether the child is still running after about `ms`, leaving it
    // unreaped for its finish.
    static bool still_running_after(test_support::child_process const& child, int ms) {
        usleep(static_cast<useconds_t>(ms) * 1000);
        siginfo_t info{};
        return waitid(P_PID, static_cast<id_t>(child.process_id()), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
               info.si_pid == 0;
    }
};

TEST_F(corvane_text_editing, a_file_given_is_shown_typed_into_and_saved) {
    std::string const file = write("f.txt", "line\n");
    start(file);
    ASSERT_NO_FATAL_FAILURE(type_first_key("a", title_of(file, true)));
    ASSERT_TRUE(desktop.xdotool({"type", "--delay", "30", "bc"}));
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+s"}));
    std::string const expected = write("expected.txt", "abcline\n");
    // A loaded machine may take a while to type and save.
    for (int tries = 0; tries < 400 && read(file) != read(expected); ++tries) usleep(50000);
    EXPECT_EQ(test_support::run_command({"cmp", file, expected}).exit_status, 0);
    // Nothing unsaved: the window manager's close ends the program.
    close(file);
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
    constexpr uint32_t red = 0xff0000;
    screenshot const before = capture_until([](screenshot const& shot) { return rows_mostly(shot, 0) == 0; });
    EXPECT_EQ(rows_mostly(before, red), 0);
    // The user's copy of the theme joins the shipped one and paints the
    // strip of tabs red.
    std::ofstream(user_package() + "/Default.corvane-theme")
        << R"({"rules": [{"class": "tabset_control", "layer0.tint": [255, 0, 0], "layer0.opacity": 1.0}]})";
    screenshot const after = capture_until([](screenshot const& shot) { return rows_mostly(shot, red) > 0; });
    EXPECT_GT(rows_mostly(after, red), 0) << "the strip of tabs in the saved colour";
    ASSERT_EQ(rig.run({"wmctrl", "-c", title_of(folder.path() + "/f.txt")}), 0);
    EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
    editor.reset();
}

// The colours a shipped scheme gives the text's background, the gutter and
// keywords (its "keyword" rule takes the "--plum" variable).
struct scheme_colours {
    uint32_t background = 0;
    uint32_t gutter = 0;
    uint32_t keyword = 0;
};
scheme_colours read_scheme(std::string const& file) {
    std::string text;
    read_file((test_support::source_dir() + "/packages/Color Scheme - Default/" + file).c_str(), &text, 1 << 20,
              nullptr);
    auto colour = [&text](std::string const& key) -> uint32_t {
        std::string const quoted = "\"" + key + "\": \"#";
        size_t const at = text.find(quoted);
        EXPECT_NE(at, std::string::npos) << key;
        return at == std::string::npos ? 0 : std::stoul(text.substr(at + quoted.size(), 6), nullptr, 16);
    };
    return {colour("--paper"), colour("gutter"), colour("--plum")};
}

// Pixels within a few levels of the colour in every channel: the cores of
// glyphs drawn in it.
int pixels_near(std::vector<uint32_t> const& pixels, uint32_t colour) {
    return static_cast<int>(std::count_if(pixels.begin(), pixels.end(), [colour](uint32_t p) {
        for (int shift : {0, 8, 16})
            if (std::abs(int((p >> shift) & 0xff) - int((colour >> shift) & 0xff)) > 6) return false;
        return true;
    }));
}

int brightness(uint32_t colour) { return int(colour >> 16 & 0xff) + int(colour >> 8 & 0xff) + int(colour & 0xff); }

TEST_F(corvane_text_editing, a_dark_desktop_switches_the_theme_and_the_colour_scheme) {
    for (char const* tool : {"import", "xsettingsd"})
        if (test_support::find_program(tool).empty()) GTEST_SKIP() << tool << " is not installed";
    // The desktop's settings daemon, which GTK follows while it runs.
    std::string const config = write("xsettingsd.conf", "Net/ThemeName \"Adwaita\"\n");
    test_support::child_process desktop_settings({test_support::find_program("xsettingsd"), "-c", config},
                                                 rig.environment());
    ASSERT_TRUE(desktop_settings.started());
    usleep(300000);
    std::string const file = write("some.py", "import os\n\nwhile True:\n    if os.sep:\n        break\n");
    start(file);
    scheme_colours const light = read_scheme("Corvane Light.corvane-color-scheme");
    scheme_colours const dark = read_scheme("Corvane Dark.corvane-color-scheme");
    auto shows = [](screenshot const& shot, scheme_colours const& scheme) {
        return rows_mostly(shot, scheme.background) > 0 && pixels_near(shot.pixels, scheme.gutter) > 100 &&
               pixels_near(shot.pixels, scheme.keyword) > 10;
    };
    screenshot const before = capture_until([&](screenshot const& shot) { return shows(shot, light); });
    EXPECT_TRUE(shows(before, light)) << "Python highlighted in the light scheme";
    EXPECT_EQ(pixels_near(before.pixels, dark.keyword), 0);

    std::ofstream(config) << "Net/ThemeName \"Adwaita-dark\"\n";
    ASSERT_EQ(kill(desktop_settings.process_id(), SIGHUP), 0);
    screenshot const after = capture_until([&](screenshot const& shot) { return shows(shot, dark); });
    EXPECT_TRUE(shows(after, dark)) << "the dark scheme";
    EXPECT_EQ(rows_mostly(after, light.background), 0);
    // The light theme sinks the status bar below the text's background, the
    // dark one lifts it above.
    auto status_bar_lift = [](screenshot const& shot, scheme_colours const& scheme) {
        return brightness(most_common_in_row(shot, shot.height - 14)) - brightness(scheme.background);
    };
    EXPECT_LT(status_bar_lift(before, light), 0) << "the light theme";
    EXPECT_GT(status_bar_lift(after, dark), 0) << "the dark theme";
    close(file);
}

TEST_F(corvane_text_editing, the_wheel_scrolls_the_text_and_toggle_minimap_hides_and_shows_the_minimap) {
    if (test_support::find_program("import").empty()) GTEST_SKIP() << "import is not installed";
    std::filesystem::create_directories(user_package());
    std::ofstream(user_package() + "/Default.corvane-keymap")
        << R"([{"keys": ["ctrl+alt+shift+m"], "command": "toggle_minimap"}])";
    std::string text;
    for (int i = 0; i < 3000; ++i) text += "line " + std::to_string(i) + (i % 7 ? " of the file\n" : " of a long file, longer\n");
    std::string const file = write("long.txt", text);
    start(file);
    screenshot const first = capture_until([](screenshot const& shot) { return rows_mostly(shot, 0) == 0; });
    ASSERT_GT(first.width, 400);
    int const w = first.width, h = first.height;
    // The text's left part, below the tabs and above the status bar.
    int const top = h / 4, bottom = h * 3 / 4;

    ASSERT_EQ(rig.run({"sh", "-c", "w=$(xdotool getactivewindow) && xdotool mousemove --window $w " +
                                       std::to_string(w / 3) + " " + std::to_string(h / 2) +
                                       " click --repeat 5 --delay 40 5"}),
              0);
    screenshot const scrolled = capture_settled([&](screenshot const& shot) {
        return differing(first, shot, 0, top, w / 2, bottom) > 0;
    });
    EXPECT_GT(differing(first, scrolled, 0, top, w / 2, bottom), 0) << "the text moved up";

    // The minimap draws the miniature text and its box at the right edge;
    // hidden, the short lines leave the text's background there.
    int const strip = w - 60;
    size_t const with_minimap = colours(scrolled, strip, top, w - 20, bottom);
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+alt+shift+m"}));
    screenshot const hidden = capture_settled([&](screenshot const& shot) {
        return differing(scrolled, shot, strip, top, w - 20, bottom) > 0;
    });
    size_t const without_minimap = colours(hidden, strip, top, w - 20, bottom);
    EXPECT_LT(without_minimap, with_minimap);
    EXPECT_LE(without_minimap, 2u) << "nothing but the background (and a scroll bar) at the right";
    EXPECT_EQ(differing(scrolled, hidden, 0, top, w / 2, bottom), 0) << "the text stays where it was";

    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+alt+shift+m"}));
    screenshot const shown = capture_settled([&](screenshot const& shot) {
        return differing(hidden, shot, strip, top, w - 20, bottom) > 0;
    });
    EXPECT_EQ(differing(scrolled, shown, strip, top, w - 20, bottom), 0) << "the same minimap again";
    ASSERT_EQ(rig.run({"wmctrl", "-c", title_of(file)}), 0);
    EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
    editor.reset();
}

// Typing and caret moves redraw only the rows they change; whatever they
// leave on the screen must equal a paint of the whole window, which hiding
// and showing the minimap makes.
TEST_F(corvane_text_editing, what_typing_redraws_equals_a_paint_of_the_whole_window) {
    if (test_support::find_program("import").empty()) GTEST_SKIP() << "import is not installed";
    std::filesystem::create_directories(user_package());
    std::ofstream(user_package() + "/Default.corvane-keymap")
        << R"([{"keys": ["ctrl+alt+shift+m"], "command": "toggle_minimap"}])";
    // A caret that never blinks, so that two shots can agree.
    std::ofstream(user_package() + "/Preferences.corvane-settings") << R"({"caret_style": "solid"})";
    std::string text = "#include <stdio.h>\n\n";
    // Lines wider than the view between the functions: a sideways scroll
    // uncovers text, not only the background.
    std::string wide = "//";
    for (int i = 0; i < 40; ++i) wide += " wide" + std::to_string(i);
    for (int i = 0; i < 12; ++i)
        text += "static int twice_" + std::to_string(i) + "(int x) {\n    return 2 * x + " + std::to_string(i) +
                ";\n}\n" + wide + "\n";
    std::string const file = write("typed.c", text);
    start(file);
    screenshot const first = capture_until([](screenshot const& shot) { return rows_mostly(shot, 0) == 0; });
    ASSERT_GT(first.width, 400);
    int const w = first.width, h = first.height;
    struct step {
        char const* what;
        std::vector<std::string> xdotool;
    };
    // Each step starts where the one before left the caret; xdotool chains
    // "key" and "type".
    step const steps[] = {
        {"a word at the start of the file", {"type", "--delay", "30", "abc"}},
        {"down into a function's body", {"key", "--delay", "30", "Down", "Down", "Down", "End"}},
        {"a word before the semicolon", {"key", "--delay", "30", "Left", "type", "--delay", "30", " + y"}},
        {"brackets", {"type", "--delay", "30", " (z)"}},
        {"deleting inside the line", {"key", "--delay", "30", "BackSpace", "BackSpace", "Left", "Delete"}},
        // Touching the brace marks its pair two rows down; the second Left
        // leaves it.
        {"onto a function's opening brace", {"key", "--delay", "30", "Up", "End"}},
        {"off the brace", {"key", "--delay", "30", "Left", "Left"}},
        {"a comment that runs on", {"key", "--delay", "30", "Home", "type", "--delay", "30", "/* "}},
        {"undoing it", {"key", "--delay", "30", "ctrl+z", "ctrl+z"}},
        // Past the right edge every key scrolls sideways; then back, and
        // down and up the file.
        {"typing past the right edge", {"key", "--delay", "30", "End", "type", "--delay", "20", std::string(130, 'w')}},
        {"deleting back from the right edge", {"key", "--delay", "30", "BackSpace", "BackSpace", "BackSpace"}},
        {"back to the line's start", {"key", "--delay", "30", "Home", "Home"}},
        {"to the end of the file", {"key", "--delay", "30", "ctrl+End"}},
        {"back to its start", {"key", "--delay", "30", "ctrl+Home"}},
    };
    screenshot before = first;
    for (step const& s : steps) {
        ASSERT_TRUE(desktop.xdotool(s.xdotool)) << s.what;
        screenshot const typed = capture_settled([&](screenshot const& shot) {
            return differing(before, shot, 0, 0, w, h) > 0;
        });
        ASSERT_TRUE(desktop.xdotool({"key", "ctrl+alt+shift+m"}));
        screenshot const hidden = capture_settled([&](screenshot const& shot) {
            return differing(typed, shot, 0, 0, w, h) > 0;
        });
        ASSERT_TRUE(desktop.xdotool({"key", "ctrl+alt+shift+m"}));
        screenshot const whole = capture_settled([&](screenshot const& shot) {
            return differing(hidden, shot, 0, 0, w, h) > 0;
        });
        EXPECT_EQ(differing(typed, whole, 0, 0, w, h), 0) << s.what;
        before = whole;
    }
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+s"}));
    EXPECT_EQ(desktop.wait_for_active_title(title_of(file), start_timeout_ms), title_of(file));
    ASSERT_EQ(rig.run({"wmctrl", "-c", title_of(file)}), 0);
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

// Sheets close here with their window: the window manager's close.
TEST_F(corvane_text_editing, a_waiting_start_ends_once_its_sheets_closed) {
    std::string const first = write("f.txt", "one\n");
    std::string const waited = write("c.txt", "see\n");
    std::string const also = write("d.txt", "dee\n");
    start(first);
    test_support::child_process waiter({program(), "--new-window", "-w", waited, also}, rig.environment());
    EXPECT_EQ(desktop.wait_for_active_title(title_of(also), start_timeout_ms), title_of(also));
    EXPECT_TRUE(still_running_after(waiter, 500)) << "returned before its sheets closed";
    ASSERT_EQ(rig.run({"wmctrl", "-c", title_of(also)}), 0);
    EXPECT_EQ(waiter.finish(start_timeout_ms), 0) << waiter.err();
    // The first window stays, with its file.
    EXPECT_TRUE(still_running_after(*editor, 300));
    ASSERT_EQ(rig.run({"wmctrl", "-c", title_of(first)}), 0);
    EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
    editor.reset();
}

TEST_F(corvane_text_editing, redirected_standard_input_comes_back_edited_when_its_sheet_closes) {
    std::string const first = write("f.txt", "one\n");
    std::string const out = folder.path() + "/out.txt";
    start(first);
    test_support::child_process piped(
        {"/bin/sh", "-c", "printf 'hi\\n' | '" + program() + "' --new-window - > '" + out + "'"}, rig.environment());
    std::string const stdin_title = std::string("stdin - Corvane Text") + (geteuid() == 0 ? " (SUDO)" : "");
    EXPECT_EQ(desktop.wait_for_active_title(stdin_title, start_timeout_ms), stdin_title) << piped.err();
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+End"}));
    ASSERT_TRUE(desktop.xdotool({"type", "--delay", "30", "yo"}));
    EXPECT_TRUE(still_running_after(piped, 300)) << "returned before its sheet closed";
    // The sheet is scratch: its window closes without asking.
    ASSERT_EQ(rig.run({"wmctrl", "-c", stdin_title}), 0);
    EXPECT_EQ(piped.finish(start_timeout_ms), 0) << piped.err();
    EXPECT_EQ(read(out), "hi\nyo");
    ASSERT_EQ(rig.run({"wmctrl", "-c", title_of(first)}), 0);
    EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
    editor.reset();
}

TEST_F(corvane_text_editing, git_takes_the_commit_message_typed_into_a_waiting_start) {
    std::string const git = test_support::find_program("git");
    if (git.empty()) GTEST_SKIP() << "git is not installed";
    std::string const first = write("f.txt", "one\n");
    std::string const repo = folder.path() + "/repo";
    ASSERT_EQ(test_support::run_command({"git", "init", "-q", repo}).exit_status, 0);
    std::ofstream(repo + "/a.txt") << "a\n";
    ASSERT_EQ(test_support::run_command({"git", "-C", repo, "add", "a.txt"}).exit_status, 0);
    start(first);
    std::string const editor_command = "'" + program() + "' --new-window -w";
    test_support::child_process commit({git, "-C", repo, "-c", "user.name=T", "-c", "user.email=t@example.com",
                                        "-c", "core.editor=" + editor_command, "commit", "-q"},
                                       rig.environment());
    std::string const message_file = title_of(repo + "/.git/COMMIT_EDITMSG");
    ASSERT_EQ(desktop.wait_for_active_title(message_file, start_timeout_ms), message_file) << commit.err();
    std::string const message_path = repo + "/.git/COMMIT_EDITMSG";
    ASSERT_NO_FATAL_FAILURE(type_first_key("T", title_of(message_path, true)));
    ASSERT_TRUE(desktop.xdotool({"type", "--delay", "30", "yped message"}));
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+s"}));
    // A loaded machine may take a while to type and save; a close before
    // the save would leave git an empty message.
    for (int tries = 0; tries < 400 && read(message_path).rfind("Typed message", 0) != 0; ++tries) usleep(50000);
    ASSERT_EQ(read(message_path).rfind("Typed message", 0), 0u) << read(message_path);
    EXPECT_TRUE(still_running_after(commit, 100)) << "git went on before the editor closed";
    // The title loses its unsaved mark only once the save is heard of.
    EXPECT_EQ(desktop.wait_for_active_title(message_file, start_timeout_ms), message_file);
    ASSERT_EQ(rig.run({"wmctrl", "-c", message_file}), 0);
    EXPECT_EQ(commit.finish(start_timeout_ms), 0) << commit.err();
    test_support::child_result const log =
        test_support::run_child({git, "-C", repo, "log", "-1", "--format=%s"}, rig.environment());
    EXPECT_EQ(log.out, "Typed message\n");
    ASSERT_EQ(rig.run({"wmctrl", "-c", title_of(first)}), 0);
    EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
    editor.reset();
}

TEST_F(corvane_text_editing, a_command_given_with_a_file_runs_once_in_it_after_it_loaded) {
    std::string const first = write("f.txt", "one\n");
    std::string const second = write("g.txt", "two\n");
    start(first);
    test_support::child_result const handed = test_support::run_child(
        {program(), "--command", R"(insert {"characters": "added "})", second}, rig.environment());
    EXPECT_EQ(handed.status, 0) << handed.err;
    EXPECT_EQ(desktop.wait_for_active_title(title_of(second, true), start_timeout_ms), title_of(second, true));
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+s"}));
    EXPECT_EQ(wait_for_text(second, "added two\n"), "added two\n");
    desktop.wait_for_active_title(title_of(second), start_timeout_ms);
    ASSERT_EQ(rig.run({"wmctrl", "-c", title_of(second)}), 0);
    EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
    editor.reset();
}

TEST_F(corvane_text_editing, a_multiinstance_start_is_an_editor_of_its_own) {
    std::string const first = write("f.txt", "one\n");
    std::string const second = write("g.txt", "two\n");
    start(first);
    int const windows = desktop.window_count();
    test_support::child_process other({program(), "--multiinstance", second}, rig.environment());
    EXPECT_EQ(desktop.wait_for_active_title(title_of(second), start_timeout_ms), title_of(second));
    EXPECT_EQ(desktop.window_count(), windows + 1);
    // Closing its window ends that process alone.
    ASSERT_EQ(rig.run({"wmctrl", "-c", title_of(second)}), 0);
    EXPECT_EQ(other.finish(start_timeout_ms), 0) << other.err();
    EXPECT_TRUE(still_running_after(*editor, 300));
    ASSERT_EQ(rig.run({"wmctrl", "-c", title_of(first)}), 0);
    EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
    editor.reset();
}

}  // namespace
