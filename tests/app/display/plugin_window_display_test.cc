// The editor program with the real runner: a plug-in opens a file at an
// encoded position, makes a new file, splits the window into two columns,
// focuses the second group and moves a sheet into it; the window's answers
// to the plug-in's queries after each step show the state it reached.

#include <gtest/gtest.h>

#include <string>

#include "tests/app/display/plugin_program_test.h"

namespace {

class plugin_windows : public test_support::plugin_program_test {};

TEST_F(plugin_windows, a_plugin_opens_files_splits_the_window_and_moves_sheets) {
    install_packages({"e2e_windows.py"}, "[{\"keys\": [\"ctrl+alt+w\"], \"command\": \"e2e_windows_caret\"}]\n");
    std::string const file = write("f.txt", "start\n");
    std::string const other = write("g.txt", "one\ntwo two\n");
    std::vector<std::string> environment = rig.environment();
    environment.push_back("E2E_WINDOWS_FILE=" + other);
    editor = std::make_unique<test_support::child_process>(
        std::vector<std::string>{program(), "--detached", "--debug", "--command", "e2e_windows", file}, environment);
    ASSERT_TRUE(desktop.wait_for_window("Corvane Text", start_timeout_ms));
    EXPECT_TRUE(editor->wait_for_output("e2e_windows moved to ", start_timeout_ms)) << editor->out() << editor->err();
    // The opened file's sheet, moved to the focused second group, shows
    // its caret at row 2, column 3 of "one\ntwo two\n" (point 6) once
    // loaded; until then the caret is still at the start.
    std::string const caret = "e2e_windows caret 6 in group 1";
    for (int tries = 0; tries < 100; ++tries) {
        ASSERT_TRUE(desktop.xdotool({"key", "ctrl+alt+w"}));
        if (editor->wait_for_output(caret, 300)) break;
    }
    std::string const out = editor->out();
    for (char const* line : {"e2e_windows opened active True", "e2e_windows new file active True", caret.c_str(),
                             "e2e_windows groups 2 active 1", "e2e_windows moved to 1,0 group 1 holds 1"})
        EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out << editor->err();
    // Nothing is unsaved: the window closes without a question.
    ASSERT_EQ(rig.run({"wmctrl", "-c", "Corvane Text"}), 0);
    EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
    editor.reset();
}

}  // namespace
