// The editor program with the real runner: a plug-in's quick panel whose
// items carry details, annotations and kind badges shows them in its rows,
// typed letters narrow the rows and Return hands the chosen item's index
// to the plug-in. The screenshot is left in the build folder to look at.

#include <gtest/gtest.h>

#include <string>

#include "tests/app/display/plugin_program_test.h"
#include "tests/app/display/screen_image.h"

namespace {

class plugin_quick_panel : public test_support::plugin_program_test {
protected:
    // The panel draws on the main loop's next turns: the screen is kept
    // once two shots in a row agree.
    void keep_settled_screen(std::string const& name) {
        if (test_support::find_program("import").empty()) return;
        std::string const ppm = folder.path() + "/" + name + ".ppm";
        test_support::image last;
        for (int tries = 0; tries < 40; ++tries) {
            ASSERT_EQ(rig.run({"import", "-window", "root", "-depth", "8", ppm}), 0);
            test_support::image now = test_support::read_ppm(ppm);
            if (tries > 0 && now.rgb == last.rgb) break;
            last = std::move(now);
        }
        rig.run({"import", "-window", "root", std::string(CORVANE_BINARY_DIR) + "/" + name + ".png"});
    }
};

TEST_F(plugin_quick_panel, rows_show_their_extras_and_return_chooses) {
    install_packages({"e2e_quick_panel.py"}, "[{\"keys\": [\"ctrl+alt+q\"], \"command\": \"e2e_quick_panel\"}]\n");
    std::string const file = write("f.txt", "text\n");
    editor = std::make_unique<test_support::child_process>(
        std::vector<std::string>{program(), "--detached", "--debug", file}, rig.environment());
    ASSERT_TRUE(desktop.wait_for_window("Corvane Text", start_timeout_ms));
    ASSERT_EQ(desktop.wait_for_active_title(title_of(file), start_timeout_ms), title_of(file));
    ASSERT_TRUE(editor->wait_for_output("plugins loaded", start_timeout_ms)) << editor->out();
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+alt+q"}));
    ASSERT_TRUE(editor->wait_for_output("e2e_quick_panel shown", start_timeout_ms)) << editor->out() << editor->err();
    keep_settled_screen("plugin_quick_panel_display");
    ASSERT_TRUE(desktop.xdotool({"type", "--delay", "30", "beta"}));
    keep_settled_screen("plugin_quick_panel_filtered");
    ASSERT_TRUE(desktop.xdotool({"key", "Return"}));
    EXPECT_TRUE(editor->wait_for_output("e2e_quick_panel chose 1", start_timeout_ms)) << editor->out()
                                                                                        << editor->err();
    ASSERT_EQ(rig.run({"wmctrl", "-c", title_of(file)}), 0);
    EXPECT_EQ(editor->finish(start_timeout_ms), 0) << editor->err();
    editor.reset();
}

}  // namespace
