// The command palette in the editor program, as a user meets it: ctrl+shift+p
// opens it over the file, typed letters narrow the shipped entries, Return
// runs the first one on the file and gives the keyboard back, so ctrl+s
// saves what it did; Escape closes it without running anything. A
// screenshot of the open palette is kept for looking at.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/support/editor_program_test.h"

namespace {

using command_palette_display = test_support::editor_program_test;

TEST_F(command_palette_display, typed_letters_choose_an_entry_and_return_runs_it_on_the_file) {
    std::string const file = write("f.txt", "line\n");
    start(file);
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+shift+p"}));
    ASSERT_TRUE(desktop.xdotool({"type", "--delay", "30", "dupli"}));
    usleep(300000);
    if (!test_support::find_program("import").empty()) {
        std::string id;
        EXPECT_TRUE(desktop.xdotool({"getactivewindow"}, &id));
        while (!id.empty() && id.back() == '\n') id.pop_back();
        char const* kept = getenv("CORVANE_SCREENSHOT_DIR");
        std::string const shot = std::string(kept ? kept : folder.path().c_str()) + "/command_palette.png";
        EXPECT_EQ(rig.run({"import", "-window", id, shot}), 0);
    }
    ASSERT_TRUE(desktop.xdotool({"key", "Return"}));
    // The keyboard is back in the file: saving keeps the duplicated line.
    usleep(200000);
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+s"}));
    EXPECT_EQ(wait_for_text(file, "line\nline\n"), "line\nline\n") << editor->err();
    close(file);
}

TEST_F(command_palette_display, escape_closes_it_without_running_anything) {
    std::string const file = write("f.txt", "line\n");
    start(file);
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+shift+p"}));
    ASSERT_TRUE(desktop.xdotool({"type", "--delay", "30", "dupli"}));
    ASSERT_TRUE(desktop.xdotool({"key", "Escape"}));
    usleep(200000);
    // Typing goes to the file again.
    ASSERT_TRUE(desktop.xdotool({"type", "--delay", "30", "x"}));
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+s"}));
    EXPECT_EQ(wait_for_text(file, "xline\n"), "xline\n") << editor->err();
    close(file);
}

}  // namespace
