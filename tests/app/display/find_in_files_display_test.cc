// Find in files in the editor program on a private display, opened on a
// folder: ctrl+shift+f shows the panel with the focus in the Find field,
// the typed word and Return search the folder, the results show in the
// Find Results sheet (or, with "Use Buffer" off, in the output panel), and
// F4 opens the first result, where the next typing lands; the Where text
// searched comes back in the next session. The screenshots (taken as the
// results arrive) are left in the build folder to look at.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/editor_program_test.h"

namespace {

class find_in_files_program : public test_support::editor_program_test {
protected:
    // With a folder, the title names the sheet and the folder.
    static std::string titled(std::string const& name) {
        return name + " (repo) - Corvane Text" + (geteuid() == 0 ? " (SUDO)" : "");
    }
    // The editor on the folder, showing the notes with the focus; "--debug"
    // logs when the plug-ins are loaded, and the commands wait for that.
    void start_on(std::string const& repo, std::string const& notes) {
        editor = std::make_unique<test_support::child_process>(
            std::vector<std::string>{program(), "--detached", "--debug", repo, notes}, rig.environment());
        ASSERT_TRUE(desktop.wait_for_window("Corvane Text", start_timeout_ms));
        ASSERT_EQ(desktop.wait_for_active_title(titled("notes.txt"), start_timeout_ms), titled("notes.txt"))
            << editor->err();
        ASSERT_TRUE(editor->wait_for_output("plugins loaded", start_timeout_ms)) << editor->out();
    }
    // A command handed to the running editor, which runs it before it
    // answers once its plug-ins are loaded: what is typed next reaches
    // what the command showed.
    void hand_command(std::string const& command) {
        test_support::child_result const handed =
            test_support::run_child({program(), "--command", command}, rig.environment());
        ASSERT_EQ(handed.status, 0) << handed.err;
    }
    void screenshot(std::string const& name) {
        if (test_support::find_program("import").empty()) return;
        rig.run({"import", "-window", "root", std::string(CORVANE_BINARY_DIR) + "/" + name + ".png"});
    }
};

// Each case on a desktop and home of its own, so that nothing the last
// editor left (its session, its socket) meets the next.
struct search_case {
    char const* name;
    bool use_buffer;
    // The active sheet's name once the results are shown.
    char const* results_title;
};

class find_in_files_search : public find_in_files_program, public ::testing::WithParamInterface<search_case> {};

TEST_P(find_in_files_search, return_searches_the_folder_and_f4_opens_the_first_result) {
    search_case const& c = GetParam();
    std::string const repo = folder.path() + "/repo";
    std::filesystem::create_directories(repo + "/src");
    std::string const target = write("repo/src/target.c", "int one;\nint two;\n    needle here;\n");
    std::string const notes = write("repo/notes.txt", "nothing to find\n");
    ASSERT_NO_FATAL_FAILURE(start_on(repo, notes));
    if (c.use_buffer) {
        ASSERT_TRUE(desktop.xdotool({"key", "ctrl+shift+f"}));
    } else {
        // The panel's arguments set its options, as a key binding's would.
        ASSERT_NO_FATAL_FAILURE(hand_command(R"(show_panel {"panel": "find_in_files", "use_buffer": false})"));
    }
    ASSERT_TRUE(desktop.xdotool({"type", "--delay", "30", "needle"}));
    ASSERT_TRUE(desktop.xdotool({"key", "Return"}));
    EXPECT_EQ(desktop.wait_for_active_title(titled(c.results_title), start_timeout_ms), titled(c.results_title))
        << editor->out() << editor->err();
    screenshot(std::string("find_in_files_") + c.name);
    // The results reach the view from the main queue after the view is
    // shown: F4 opens the first once it is there.
    std::string opened;
    for (int tries = 0; tries < 30 && opened != titled("src/target.c"); ++tries) {
        ASSERT_TRUE(desktop.xdotool({"key", "F4"}));
        opened = desktop.wait_for_active_title(titled("src/target.c"), 1000);
    }
    ASSERT_EQ(opened, titled("src/target.c"));
    ASSERT_NO_FATAL_FAILURE(type_first_key("X", titled("src/target.c \u2022")));
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+s"}));
    std::string const expected = "int one;\nint two;\nX    needle here;\n";
    EXPECT_EQ(wait_for_text(target, expected), expected);
    EXPECT_EQ(desktop.wait_for_active_title(titled("src/target.c"), start_timeout_ms), titled("src/target.c"));
    ASSERT_EQ(rig.run({"wmctrl", "-c", titled("src/target.c")}), 0);
    EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
    editor.reset();
}

INSTANTIATE_TEST_SUITE_P(results, find_in_files_search,
                         ::testing::Values(search_case{"sheet", true, "Find Results"},
                                           search_case{"panel", false, "notes.txt"}),
                         [](::testing::TestParamInfo<search_case> const& info) { return std::string(info.param.name); });

TEST_F(find_in_files_program, the_where_text_searched_comes_back_in_the_next_session) {
    std::filesystem::remove_all(home() + "/.config/corvane-text/Local");
    std::string const repo = folder.path() + "/repo";
    std::filesystem::create_directories(repo + "/src");
    // Outside the searched folder, and first in the results of the whole
    // folder: F4 opens it when the Where text was lost.
    write("repo/aaa.txt", "needle first\n");
    write("repo/src/target.c", "int one;\n    needle here;\n");
    std::string const notes = write("repo/notes.txt", "nothing to find\n");

    // The first session searches the folder below; closing the window quits,
    // and the session keeps the window.
    ASSERT_NO_FATAL_FAILURE(start_on(repo, notes));
    ASSERT_NO_FATAL_FAILURE(
        hand_command(R"(show_panel {"panel": "find_in_files", "use_buffer": false, "where": ")" + repo + R"(/src"})"));
    ASSERT_TRUE(desktop.xdotool({"type", "--delay", "30", "needle"}));
    ASSERT_TRUE(desktop.xdotool({"key", "Return"}));
    screenshot("find_in_files_first_session");
    ASSERT_EQ(desktop.wait_for_active_title(titled("notes.txt"), start_timeout_ms), titled("notes.txt"));
    ASSERT_EQ(rig.run({"wmctrl", "-c", titled("notes.txt")}), 0);
    ASSERT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();

    // The next session: the panel's fields show the newest pattern and
    // Where text, and Return searches them again.
    editor = std::make_unique<test_support::child_process>(std::vector<std::string>{program(), "--detached"},
                                                           rig.environment());
    ASSERT_TRUE(desktop.wait_for_window("Corvane Text", start_timeout_ms));
    ASSERT_EQ(desktop.wait_for_active_title(titled("notes.txt"), start_timeout_ms), titled("notes.txt"))
        << editor->err();
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+shift+f"}));
    ASSERT_TRUE(desktop.xdotool({"key", "Return"}));
    screenshot("find_in_files_next_session");
    // The first result F4 opens tells which folder was searched.
    std::string opened = titled("notes.txt");
    for (int tries = 0; tries < 30 && opened == titled("notes.txt"); ++tries) {
        ASSERT_TRUE(desktop.xdotool({"key", "F4"}));
        opened = desktop.wait_for_active_title(titled("src/target.c"), 1000);
    }
    EXPECT_EQ(opened, titled("src/target.c"));
    ASSERT_EQ(rig.run({"wmctrl", "-c", opened}), 0);
    EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
    editor.reset();
}

}  // namespace
