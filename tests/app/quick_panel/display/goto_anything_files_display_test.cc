// Goto anything over a folder of 100,000 generated files in the editor
// program: ctrl+p lists the folder's files, "target.py:120:5" opens that
// file at line 120, column 5 and Return keeps it as a tab, so what is typed
// next and saved lands there; the arrow keys move the preview and Escape
// goes back to the starting file with its caret. A screenshot of the open
// list is kept for looking at.

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/app/quick_panel/display/drawn_text.h"
#include "tests/support/editor_program_test.h"

namespace {

class goto_anything_files_display : public test_support::editor_program_test {
protected:
    static constexpr int generated_files = 100000;

    void SetUp() override {
        editor_program_test::SetUp();
        if (IsSkipped()) return;
        project = folder.path() + "/proj";
        // 400 folders of 250 empty files each.
        for (int i = 0; i < generated_files; ++i) {
            std::string const dir = project + "/d" + std::to_string(i / 250);
            if (i % 250 == 0) std::filesystem::create_directories(dir);
            int const fd = ::open((dir + "/gen" + std::to_string(i) + ".txt").c_str(), O_CREAT | O_WRONLY, 0644);
            ASSERT_GE(fd, 0);
            ::close(fd);
        }
        std::string lines;
        for (int i = 1; i <= 200; ++i) lines += "line " + std::to_string(i) + "\n";
        numbered = lines;
        target = write("proj/target.py", lines);
        first = write("proj/start.txt", lines);
    }

    static std::string title(std::string const& relative) {
        return relative + " (proj) - Corvane Text" + (geteuid() == 0 ? " (SUDO)" : "");
    }

    void start_on_folder() {
        editor = std::make_unique<test_support::child_process>(
            std::vector<std::string>{program(), "--detached", project, first}, rig.environment());
        ASSERT_TRUE(desktop.wait_for_window("Corvane Text", start_timeout_ms));
        ASSERT_EQ(desktop.wait_for_active_title(title("start.txt"), start_timeout_ms), title("start.txt"))
            << editor->out() << editor->err();
    }
    void screenshot(char const* name) {
        if (test_support::find_program("import").empty()) return;
        std::string id;
        EXPECT_TRUE(desktop.xdotool({"getactivewindow"}, &id));
        while (!id.empty() && id.back() == '\n') id.pop_back();
        char const* kept = getenv("CORVANE_SCREENSHOT_DIR");
        std::string const shot = std::string(kept ? kept : folder.path().c_str()) + "/" + name;
        EXPECT_EQ(rig.run({"import", "-window", id, shot}), 0);
    }
    // The list of 100,000 files is built and filtered on the task pool,
    // which takes a while on a loaded machine. Return before it has rows
    // leaves the overlay open, so it is pressed again until the file opens
    // as a tab and names the window.
    std::string return_until_shown(std::string const& relative) {
        std::string shown;
        for (int tries = 0; tries < start_timeout_ms / 3000 && shown != title(relative); ++tries) {
            if (!desktop.xdotool({"key", "Return"})) return "xdotool failed";
            shown = desktop.wait_for_active_title(title(relative), 3000);
        }
        // Its text drawn, so what is typed next is taken: the right half of
        // the window, beside the side bar's names, where the minimap is.
        if (shown == title(relative) && !test_support::find_program("import").empty()) {
            EXPECT_TRUE(test_support::wait_for_drawn_text(rig, desktop, folder.path(), 0.5, 1, start_timeout_ms))
                << "the text of " << relative << " was never drawn";
        }
        return shown;
    }
    // Once the title has caught up with the save.
    void close_window(std::string const& shown) {
        EXPECT_EQ(desktop.wait_for_active_title(title(shown), start_timeout_ms), title(shown));
        ASSERT_EQ(rig.run({"wmctrl", "-c", title(shown)}), 0);
        EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
        editor.reset();
    }

    std::string project;
    std::string numbered;
    std::string target;
    std::string first;
};

TEST_F(goto_anything_files_display, a_file_line_and_column_open_there_as_a_tab) {
    start_on_folder();
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+p"}));
    ASSERT_TRUE(desktop.xdotool({"type", "--delay", "40", "target"}));
    usleep(500000);
    screenshot("goto_anything_files.png");
    ASSERT_TRUE(desktop.xdotool({"type", "--delay", "40", ".py:120:5"}));
    ASSERT_EQ(return_until_shown("target.py"), title("target.py"));
    ASSERT_TRUE(desktop.xdotool({"type", "--delay", "30", "x"}));
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+s"}));
    std::string expected = numbered;
    expected.insert(numbered.find("line 120\n") + 4, "x");
    EXPECT_EQ(wait_for_text(target, expected), expected) << editor->err();
    EXPECT_EQ(read(first), numbered);
    close_window("target.py");
}

TEST_F(goto_anything_files_display, escape_after_moving_the_preview_goes_back_to_the_start) {
    start_on_folder();
    // Target.py opened once first: the file list is built then, so the
    // arrows and Escape below reach rows, not a list still being made.
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+p"}));
    ASSERT_TRUE(desktop.xdotool({"type", "--delay", "40", "target.py"}));
    ASSERT_EQ(return_until_shown("target.py"), title("target.py"));
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+p"}));
    ASSERT_TRUE(desktop.xdotool({"type", "--delay", "40", "gen1"}));
    usleep(300000);
    ASSERT_TRUE(desktop.xdotool({"key", "Down"}));
    ASSERT_TRUE(desktop.xdotool({"key", "Down"}));
    usleep(300000);
    ASSERT_TRUE(desktop.xdotool({"key", "Escape"}));
    EXPECT_EQ(desktop.wait_for_active_title(title("target.py"), 5000), title("target.py"));
    ASSERT_TRUE(desktop.xdotool({"type", "--delay", "30", "x"}));
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+s"}));
    EXPECT_EQ(wait_for_text(target, "x" + numbered), "x" + numbered) << editor->err();
    EXPECT_EQ(read(first), numbered);
    close_window("target.py");
}

}  // namespace
