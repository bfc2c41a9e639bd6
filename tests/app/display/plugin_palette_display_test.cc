// The editor program with a plug-in package whose text command asks for its
// arguments in the command palette: the palette offers it (and not the
// package's hidden command), walks its two input steps, a list and a text,
// and runs it with both values; what it inserted is saved by ctrl+s.

#include <gtest/gtest.h>

#include <string>

#include "tests/app/display/plugin_program_test.h"

namespace {

class plugin_palette : public test_support::plugin_program_test {
protected:
    void screenshot(std::string const& name) {
        if (!test_support::find_program("import").empty())
            rig.run({"import", "-window", "root", std::string(CORVANE_BINARY_DIR) + "/" + name + ".png"});
    }
    void type(std::string const& text) { ASSERT_TRUE(desktop.xdotool({"type", "--delay", "20", text})); }
    void key(std::string const& name) { ASSERT_TRUE(desktop.xdotool({"key", name})); }
};

TEST_F(plugin_palette, a_plugin_command_takes_its_arguments_through_the_palettes_steps) {
    install_packages({"e2e_input.py", "Default.corvane-commands"}, "[]\n");
    std::string const file = write("f.txt", "line\n");
    editor = std::make_unique<test_support::child_process>(
        std::vector<std::string>{program(), "--detached", "--debug", file}, rig.environment());
    ASSERT_TRUE(desktop.wait_for_window("Corvane Text", start_timeout_ms));
    ASSERT_EQ(desktop.wait_for_active_title(title_of(file), start_timeout_ms), title_of(file));
    ASSERT_TRUE(editor->wait_for_output("plugins loaded", start_timeout_ms)) << editor->out();

    // The hidden command is not offered, so choosing its caption runs nothing.
    key("ctrl+shift+p");
    type("E2E Hidden");
    key("Return");
    key("Escape");

    key("ctrl+shift+p");
    type("E2E Pick");
    key("Return");
    ASSERT_TRUE(editor->wait_for_output("e2e_pick asks for a word", start_timeout_ms)) << editor->out();
    screenshot("plugin_palette_list_step");
    type("beta");
    key("Return");
    ASSERT_TRUE(editor->wait_for_output("e2e_pick asks for a suffix after B", start_timeout_ms)) << editor->out();
    type("!");
    key("Return");
    ASSERT_TRUE(editor->wait_for_output("e2e_pick ran with B !", start_timeout_ms)) << editor->out() << editor->err();
    EXPECT_EQ(desktop.wait_for_active_title(title_of(file, true), start_timeout_ms), title_of(file, true));
    key("ctrl+s");
    EXPECT_EQ(wait_for_text(file, "B!line\n"), "B!line\n");
    close(file);
}

}  // namespace
