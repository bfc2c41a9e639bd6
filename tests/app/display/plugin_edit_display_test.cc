// The editor program with the real runner: a plug-in text command's three
// edits undo as one step, and edits under a token that is not the running
// command's own (unknown, or the one of a run that ended) change nothing
// and answer 0.

#include <gtest/gtest.h>

#include <string>

#include "tests/app/display/plugin_program_test.h"

namespace {

class plugin_edits : public test_support::plugin_program_test {};

TEST_F(plugin_edits, a_commands_edits_undo_as_one_step_and_foreign_tokens_change_nothing) {
    install_packages({"e2e_edits.py"}, "[{\"keys\": [\"ctrl+alt+e\"], \"command\": \"e2e_edits\"}]\n");
    std::string const file = write("f.txt", "line\n");
    editor = std::make_unique<test_support::child_process>(
        std::vector<std::string>{program(), "--detached", "--debug", "--command", "e2e_edits", file},
        rig.environment());
    ASSERT_TRUE(desktop.wait_for_window("Corvane Text", start_timeout_ms));
    EXPECT_EQ(desktop.wait_for_active_title(title_of(file, true), start_timeout_ms), title_of(file, true))
        << editor->out() << editor->err();
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+s"}));
    EXPECT_EQ(wait_for_text(file, "<LINE>\n"), "<LINE>\n");
    EXPECT_EQ(desktop.wait_for_active_title(title_of(file), start_timeout_ms), title_of(file));
    // One undo takes back all three edits.
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+z"}));
    EXPECT_EQ(desktop.wait_for_active_title(title_of(file, true), start_timeout_ms), title_of(file, true));
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+s"}));
    EXPECT_EQ(wait_for_text(file, "line\n"), "line\n");
    EXPECT_EQ(desktop.wait_for_active_title(title_of(file), start_timeout_ms), title_of(file));
    // The second run also tries the first run's token.
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+alt+e"}));
    EXPECT_EQ(desktop.wait_for_active_title(title_of(file, true), start_timeout_ms), title_of(file, true));
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+s"}));
    EXPECT_EQ(wait_for_text(file, "<LINE>\n"), "<LINE>\n");
    EXPECT_EQ(desktop.wait_for_active_title(title_of(file), start_timeout_ms), title_of(file));
    ASSERT_EQ(rig.run({"wmctrl", "-c", title_of(file)}), 0);
    EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
    std::string const out = editor->out();
    EXPECT_NE(out.find("e2e_edits inserted 1 unknown 0 earlier -1"), std::string::npos) << out;
    EXPECT_NE(out.find("e2e_edits inserted 1 unknown 0 earlier 0"), std::string::npos) << out;
    editor.reset();
}

}  // namespace
