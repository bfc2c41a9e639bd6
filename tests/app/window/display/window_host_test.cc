// The editor window end to end: window_host shows a file in a native
// window with its title, takes typed keys, saves, and closes sheets and
// windows only after asking about unsaved text.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/path_functions.h"
#include "core/read_file.h"
#include "render/decode_image.h"
#include "tests/support/child_process.h"
#include "tests/support/desktop_actions.h"
#include "tests/support/display_rig.h"
#include "tests/support/oracle.h"
#include "tests/support/temporary_folder.h"

namespace {

std::string const packages = CORVANE_SOURCE_DIR "/packages";

struct window_host_rig : ::testing::Test {
    void SetUp() override {
        rig = std::make_unique<test_support::display_rig>();
        if (!rig->error().empty()) GTEST_SKIP() << rig->error();
        for (char const* program : {"xdotool", "wmctrl"})
            if (test_support::find_program(program).empty()) GTEST_SKIP() << program << " is not installed";
    }
    void TearDown() override {
        if (host) host->finish(5000);
    }

    std::string write(std::string const& name, std::string const& text) {
        std::string const path = folder.path() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // Starts the host on the files and waits until its window has the focus.
    void start(std::vector<std::string> const& files) {
        std::vector<std::string> argv{WINDOW_HOST, packages};
        argv.insert(argv.end(), files.begin(), files.end());
        host = std::make_unique<test_support::child_process>(argv, rig->environment());
        ASSERT_TRUE(host->wait_for_output("ready\n", 20000)) << host->out() << host->err();
    }

    void xdotool(std::vector<std::string> steps) {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), steps.begin(), steps.end());
        std::string output;
        ASSERT_EQ(rig->run(argv, &output), 0) << output;
    }

    // One answer of the host to a report key: the rest of its line after
    // "WORD N: ", N counting that word's answers.
    std::string answer(char const* key, std::string const& word, int* count) {
        std::string const head = word + " " + std::to_string(++*count) + ": ";
        xdotool({"key", key});
        if (!host->wait_for_output(head, 20000)) return "(no answer)";
        std::string const& out = host->out();
        size_t const at = out.find(head) + head.size();
        size_t const end = out.find('\n', at);
        if (end == std::string::npos) return "(cut)";
        return out.substr(at, end - at);
    }
    // "tabs T modified M".
    std::string report() { return answer("ctrl+alt+shift+p", "report", &reports); }
    // "sel A-B folds F y Y" of the active text sheet.
    std::string view() { return answer("ctrl+alt+shift+v", "view", &views); }

    // Top-level windows the window manager lists.
    int window_count() {
        std::string listed;
        rig->run({"wmctrl", "-l"}, &listed);
        int lines = 0;
        for (char c : listed) lines += c == '\n';
        return lines;
    }

    // Waits until the window manager lists that many windows.
    bool windows_become(int n) {
        for (int tries = 0; tries < 100; ++tries) {
            if (window_count() == n) return true;
            usleep(50000);
        }
        return false;
    }

    std::string active_title() {
        std::string title;
        rig->run({"xdotool", "getactivewindow", "getwindowname"}, &title);
        while (!title.empty() && title.back() == '\n') title.pop_back();
        return title;
    }

    // The active window's pixels, through ImageMagick's import.
    bool screenshot(char const* name, std::vector<uint32_t>* pixels, int32_t* width, int32_t* height) {
        std::string const png = folder.path() + "/" + name;
        std::string output;
        if (!test_support::desktop_actions(*rig).screenshot_active_window(png, 10000, &output)) {
            ADD_FAILURE() << "no screenshot: " << output;
            return false;
        }
        std::string const bytes = read(png);
        return decode_image(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size(), pixels, width,
                            height);
    }

    static std::string read(std::string const& path) {
        std::string bytes;
        read_file(path.c_str(), &bytes, 1 << 20, nullptr);
        return bytes;
    }

    std::unique_ptr<test_support::display_rig> rig;
    test_support::temporary_folder folder;
    std::unique_ptr<test_support::child_process> host;
    int reports = 0;
    int views = 0;
};

TEST_F(window_host_rig, shows_the_file_under_its_title) {
    std::string const file = write("a.c", "int main() {\n    return 0;\n}\n");
    start({file});
    std::string const expected =
        display_path(file) + " - Corvane Text" + (geteuid() == 0 ? " (SUDO)" : "");
    std::string title;
    for (int tries = 0; tries < 50 && title != expected; ++tries) {
        if (tries) usleep(50000);
        title = active_title();
    }
    EXPECT_EQ(title, expected);
    EXPECT_EQ(report(), "tabs 1 modified 0");

    if (test_support::find_program("import").empty()) return;
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
    ASSERT_TRUE(screenshot("shot.png", &pixels, &width, &height));
    // Not one colour: the text, the tab and the gutter drew.
    size_t differing = 0;
    for (uint32_t p : pixels) differing += p != pixels[0];
    EXPECT_GT(differing, pixels.size() / 200);
    // Nothing unsaved: the window manager's close ends the program at once.
    ASSERT_EQ(rig->run({"wmctrl", "-c", title}), 0);
    EXPECT_EQ(host->finish(20000), 0) << host->err();
    host.reset();
}

TEST_F(window_host_rig, typed_text_is_saved_by_ctrl_s) {
    std::string const file = write("a.c", "int x;\n");
    start({file});
    xdotool({"type", "--delay", "30", "// hi"});
    xdotool({"key", "--delay", "30", "Return", "ctrl+s"});
    std::string const expected = write("expected.c", "// hi\nint x;\n");
    for (int tries = 0; tries < 100 && read(file) != read(expected); ++tries) usleep(50000);
    EXPECT_EQ(test_support::run_command({"cmp", file, expected}).exit_status, 0);
    EXPECT_EQ(report(), "tabs 1 modified 0");
}

TEST_F(window_host_rig, ctrl_w_on_unsaved_text_asks_and_cancel_keeps_it) {
    std::string const file = write("a.c", "int x;\n");
    start({file});
    int const alone = window_count();
    xdotool({"type", "--delay", "30", "y"});
    EXPECT_EQ(report(), "tabs 1 modified 1");
    xdotool({"key", "ctrl+w"});
    ASSERT_TRUE(windows_become(alone + 1));
    xdotool({"key", "Escape"});
    ASSERT_TRUE(windows_become(alone));
    EXPECT_EQ(report(), "tabs 1 modified 1");
    // Closing without saving leaves the file as it was.
    xdotool({"key", "ctrl+w"});
    ASSERT_TRUE(windows_become(alone + 1));
    xdotool({"key", "alt+w"});
    ASSERT_TRUE(windows_become(alone));
    EXPECT_EQ(report(), "tabs 0 modified 0");
    EXPECT_EQ(read(file), "int x;\n");
}

TEST_F(window_host_rig, closing_the_window_asks_first_and_the_last_window_ends_the_program) {
    std::string const file = write("a.c", "int x;\n");
    std::string const other = write("b.c", "int y;\n");
    start({file, other});
    int const alone = window_count();
    xdotool({"type", "--delay", "30", "z"});
    // The title marks the typed text unsaved a little after the key; the
    // window manager is asked by the full title.
    std::string title;
    for (int tries = 0; tries < 100 && title.find("\u2022") == std::string::npos; ++tries) {
        if (tries) usleep(50000);
        title = active_title();
    }
    ASSERT_NE(title.find("\u2022"), std::string::npos) << title;
    ASSERT_EQ(rig->run({"wmctrl", "-c", title}), 0);
    ASSERT_TRUE(windows_become(alone + 1));
    xdotool({"key", "Escape"});
    ASSERT_TRUE(windows_become(alone));
    EXPECT_EQ(report(), "tabs 2 modified 1");
    ASSERT_EQ(rig->run({"wmctrl", "-c", title}), 0);
    ASSERT_TRUE(windows_become(alone + 1));
    xdotool({"key", "alt+w"});
    EXPECT_EQ(host->finish(20000), 0) << host->err();
    EXPECT_NE(host->out().find("loop ended"), std::string::npos);
    host.reset();
    EXPECT_EQ(read(other), "int y;\n");
}

TEST_F(window_host_rig, a_drag_selects_and_fold_folds) {
    std::string text;
    for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + " of the file\n";
    start({write("long.txt", text)});
    EXPECT_EQ(view(), "sel 0-0 folds 0 y 0");
    // From the start of the third row across most of the fifth.
    std::string output;
    ASSERT_EQ(rig->run({"sh", "-c",
                        "w=$(xdotool getactivewindow) && xdotool mousemove --window $w 70 80 mousedown 1 "
                        "mousemove --window $w 200 120 sleep 0.2 mouseup 1"},
                       &output),
              0)
        << output;
    std::string const selected = view();
    EXPECT_EQ(selected.find("sel 0-0"), std::string::npos) << selected;

    xdotool({"key", "ctrl+Home", "shift+Down", "shift+Down", "ctrl+shift+bracketleft"});
    std::string const folded = view();
    EXPECT_NE(folded.find("folds 1"), std::string::npos) << folded;

}

TEST_F(window_host_rig, a_panel_shows_under_the_text_and_the_side_bar_slides_in_beside_it) {
    std::string const file = write("a.c", "int main() {\n    return 0;\n}\n");
    start({file});
    if (test_support::find_program("import").empty()) GTEST_SKIP() << "import is not installed";
    std::vector<uint32_t> before, after;
    int32_t width = 0, height = 0;
    // Where the text's own background begins on a row below the text: the
    // gutter's edge. Ink is not looked at, since the host draws no side bar
    // rows and the gutter's numbers may leave traces there while it slides.
    auto text_left = [&](std::vector<uint32_t> const& pixels, uint32_t text_background) {
        int32_t const y = height / 2;
        for (int32_t x = 0; x < width; ++x) {
            if (pixels[size_t(y) * size_t(width) + size_t(x)] == text_background) return x;
        }
        return width;
    };
    // The share of pixels that changed in a rectangle.
    auto changed = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
        size_t differing = 0, all = 0;
        for (int32_t y = y0; y < y1; ++y) {
            for (int32_t x = x0; x < x1; ++x) {
                size_t const i = size_t(y) * size_t(width) + size_t(x);
                differing += before[i] != after[i];
                ++all;
            }
        }
        return double(differing) / double(all);
    };
    // "ready" may come before the text is first drawn: then the middle of
    // the window is not yet the text's background beside the gutter.
    uint32_t text_background = 0;
    for (int tries = 0; tries < 100; ++tries) {
        if (tries) usleep(100000);
        ASSERT_TRUE(screenshot("before.png", &before, &width, &height));
        text_background = before[size_t(height / 2) * size_t(width) + size_t(width / 2)];
        if (text_left(before, text_background) > 0) break;
    }
    ASSERT_GT(text_left(before, text_background), 0);
    int shown = 0;
    EXPECT_EQ(answer("ctrl+alt+shift+b", "panels", &shown), "shown");
    // The side bar slides in over a fraction of a second, longer under load.
    auto settled = [&] {
        return text_left(after, text_background) - text_left(before, text_background) >= 100 &&
               changed(0, height - height / 8, width, height - 30) > 0.05;
    };
    for (int tries = 0; tries < 100; ++tries) {
        if (tries) usleep(100000);
        int32_t w2 = 0, h2 = 0;
        ASSERT_TRUE(screenshot("after.png", &after, &w2, &h2));
        ASSERT_EQ(w2, width);
        ASSERT_EQ(h2, height);
        if (settled()) break;
    }
    // The side bar slid in along the left edge and the text moved right
    // beside it.
    EXPECT_GE(text_left(after, text_background) - text_left(before, text_background), 100);
    // The panel with its entry lies above the status bar.
    EXPECT_GT(changed(0, height - height / 8, width, height - 30), 0.05);
    // The window stays the same; the text's first rows moved over but drew.
    EXPECT_EQ(report(), "tabs 1 modified 0");
}

TEST_F(window_host_rig, leaving_full_screen_through_the_window_manager_leaves_distraction_free_mode) {
    start({write("a.c", "int x;\n")});
    int modes = 0;
    auto mode = [&] { return answer("ctrl+alt+shift+m", "mode", &modes); };
    EXPECT_EQ(mode(), "free 0 full 0 status 1");
    xdotool({"key", "ctrl+alt+shift+d"});
    std::string now;
    for (int tries = 0; tries < 50 && now != "free 1 full 1 status 0"; ++tries) {
        if (tries) usleep(100000);
        now = mode();
    }
    ASSERT_EQ(now, "free 1 full 1 status 0");
    ASSERT_EQ(rig->run({"wmctrl", "-r", ":ACTIVE:", "-b", "remove,fullscreen"}), 0);
    for (int tries = 0; tries < 50 && now != "free 0 full 0 status 1"; ++tries) {
        usleep(100000);
        now = mode();
    }
    EXPECT_EQ(now, "free 0 full 0 status 1");
}

TEST_F(window_host_rig, full_screen_toggled_in_distraction_free_mode_leaves_both) {
    start({write("a.c", "int x;\n")});
    int modes = 0;
    auto mode_becomes = [&](std::string const& wanted) {
        std::string now;
        for (int tries = 0; tries < 50 && now != wanted; ++tries) {
            if (tries) usleep(100000);
            now = answer("ctrl+alt+shift+m", "mode", &modes);
        }
        return now;
    };
    xdotool({"key", "ctrl+alt+shift+d"});
    ASSERT_EQ(mode_becomes("free 1 full 1 status 0"), "free 1 full 1 status 0");
    xdotool({"key", "F11"});
    EXPECT_EQ(mode_becomes("free 0 full 0 status 1"), "free 0 full 0 status 1");
}

TEST_F(window_host_rig, resize_window_without_arguments_gives_800_by_450) {
    start({write("a.c", "int x;\n")});
    auto size = [&] {
        std::string geometry;
        rig->run({"xdotool", "getactivewindow", "getwindowgeometry", "--shell"}, &geometry);
        std::string width, height;
        std::istringstream lines(geometry);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("WIDTH=", 0) == 0) width = line.substr(6);
            if (line.rfind("HEIGHT=", 0) == 0) height = line.substr(7);
        }
        return width + "x" + height;
    };
    std::string const before = size();
    ASSERT_NE(before, "800x450") << "the window must start at another size";
    xdotool({"key", "ctrl+alt+shift+r"});
    std::string now = before;
    for (int tries = 0; tries < 100 && now != "800x450"; ++tries) {
        usleep(50000);
        now = size();
    }
    EXPECT_EQ(now, "800x450") << "from " << before;
}

// The menu bar hiding and showing again moves the panes by its height;
// the text scrolls by as much, so its lines stay where they were on screen,
// whether it was scrolled by opening at a line or by keys that leave the
// caret near the bottom, where the key that hides the menu bar moves it.
TEST_F(window_host_rig, the_text_stays_on_its_screen_rows_while_the_menu_bar_hides_and_shows) {
    if (test_support::find_program("import").empty()) GTEST_SKIP() << "import is not installed";
    std::string text;
    for (int line = 1; line <= 400; ++line) text += "line " + std::to_string(line) + " of the text\n";
    start({"--auto-hide-menu", write("long.txt", text) + ":200"});
    int menus = 0;
    auto menu = [&] { return answer("ctrl+alt+shift+h", "menu", &menus); };
    std::string const shown = menu();
    int height = 0;
    ASSERT_EQ(std::sscanf(shown.c_str(), "shown 1 height %d", &height), 1) << shown;
    ASSERT_GT(height, 0);
    // The viewport's top in the "view" answer: "... y Y".
    auto top = [&] {
        std::string const v = view();
        size_t const at = v.rfind(" y ");
        return at == std::string::npos ? -1 : std::stoi(v.substr(at + 3));
    };
    // The top once a scroll's animation has ended.
    auto settled_top = [&] {
        int last = top();
        for (int tries = 0; tries < 50; ++tries) {
            usleep(100000);
            int const now = top();
            if (now == last) return now;
            last = now;
        }
        return -1;
    };
    // A key pressed a quarter second after the last motion hides the menu
    // bar; motion shows it again.
    auto set_menu_shown = [&](bool on) {
        std::string now = menu();
        for (int tries = 0; tries < 50 && now.rfind(on ? "shown 1" : "shown 0", 0) != 0; ++tries) {
            if (on) {
                xdotool({"getactivewindow", "mousemove", "--window", "%1", std::to_string(400 + tries), "300"});
            } else {
                xdotool({"key", "Right"});
            }
            now = menu();
        }
        return now.rfind(on ? "shown 1" : "shown 0", 0) == 0;
    };
    // The text opens scrolled to line 200, where a hide and show leaves it.
    int const opened = top();
    ASSERT_TRUE(set_menu_shown(false));
    ASSERT_TRUE(set_menu_shown(true));
    EXPECT_EQ(settled_top(), opened);

    struct scrolled_by {
        char const* name;
        std::vector<std::string> keys;
    };
    scrolled_by const cases[] = {
        {"opening", {}},
        {"keys", {"ctrl+End", "Prior"}},
    };
    for (scrolled_by const& c : cases) {
        SCOPED_TRACE(c.name);
        for (std::string const& key : c.keys) xdotool({"key", key});
        ASSERT_TRUE(set_menu_shown(true));
        int const y_shown = settled_top();
        ASSERT_GT(y_shown, height) << "the text is scrolled down far enough to move up";
        std::string const name = c.name;
        std::vector<uint32_t> before, after;
        int32_t width = 0, window_height = 0, w2 = 0, h2 = 0;
        ASSERT_TRUE(screenshot((name + "_shown.png").c_str(), &before, &width, &window_height));
        // The share of pixels that differ in the middle third of the
        // text's rows, where only the caret may have changed (the minimap
        // at the right shows the taller view).
        auto differing = [&] {
            size_t count = 0, all = 0;
            for (int32_t y = window_height / 3; y < 2 * window_height / 3; ++y) {
                for (int32_t x = 0; x < width * 3 / 4; ++x) {
                    size_t const i = size_t(y) * size_t(width) + size_t(x);
                    count += before[i] != after[i];
                    ++all;
                }
            }
            return double(count) / double(all);
        };

        ASSERT_TRUE(set_menu_shown(false));
        EXPECT_EQ(settled_top(), y_shown - height);
        ASSERT_TRUE(screenshot((name + "_hidden.png").c_str(), &after, &w2, &h2));
        ASSERT_EQ(w2, width);
        ASSERT_EQ(h2, window_height);
        EXPECT_LT(differing(), 0.02);

        ASSERT_TRUE(set_menu_shown(true));
        EXPECT_EQ(settled_top(), y_shown);
        ASSERT_TRUE(screenshot((name + "_shown_again.png").c_str(), &after, &w2, &h2));
        EXPECT_LT(differing(), 0.02);
    }
}

}  // namespace
