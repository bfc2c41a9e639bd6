// The editor program with a plug-in package: a text command of the package
// given with --command runs once the plug-ins are loaded, in the view of
// the file, a key binding runs it again, and what it inserted is saved by
// ctrl+s.

#include <gtest/gtest.h>

#include <string>

#include "tests/app/display/plugin_program_test.h"

namespace {

class plugin_commands : public test_support::plugin_program_test {
protected:
    void install_packages() {
        plugin_program_test::install_packages({"e2e.py"},
                                              "[{\"keys\": [\"ctrl+alt+h\"], \"command\": \"e2e_insert\"}]\n");
    }
};

TEST_F(plugin_commands, a_plugin_text_command_runs_from_the_command_line_and_from_its_key_binding) {
    install_packages();
    std::string const file = write("f.txt", "line\n");
    editor = std::make_unique<test_support::child_process>(
        std::vector<std::string>{program(), "--detached", "--debug", "--command", "e2e_insert", file},
        rig.environment());
    ASSERT_TRUE(desktop.wait_for_window("Corvane Text", start_timeout_ms));
    // The command marks the file unsaved once it has run.
    EXPECT_EQ(desktop.wait_for_active_title(title_of(file, true), start_timeout_ms), title_of(file, true))
        << editor->out() << editor->err();
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+s"}));
    EXPECT_EQ(wait_for_text(file, "helloline\n"), "helloline\n");
    // A key binding reaches the plug-in command like a built-in one; the
    // caret stands behind the first insertion.
    EXPECT_EQ(desktop.wait_for_active_title(title_of(file), start_timeout_ms), title_of(file));
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+alt+h"}));
    EXPECT_EQ(desktop.wait_for_active_title(title_of(file, true), start_timeout_ms), title_of(file, true));
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+s"}));
    EXPECT_EQ(wait_for_text(file, "hellohelloline\n"), "hellohelloline\n");
    EXPECT_EQ(desktop.wait_for_active_title(title_of(file), start_timeout_ms), title_of(file));
    ASSERT_EQ(rig.run({"wmctrl", "-c", title_of(file)}), 0);
    EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
    // The log's line and the plug-in's share the editor's standard output.
    std::string const out = editor->out();
    size_t const loaded = out.find("plugins loaded");
    size_t const ran = out.find("e2e_insert ran");
    ASSERT_NE(loaded, std::string::npos) << out;
    ASSERT_NE(ran, std::string::npos) << out;
    EXPECT_LT(loaded, ran);
    editor.reset();
}

}  // namespace
