// Goto anything in the editor program: ctrl+g opens it with ":", the typed
// line number moves the caret there, Return gives the keyboard back at
// that line, so what is typed next and saved lands on it; Escape goes back
// to where the caret was; ctrl+r and a few letters select a symbol. Keys
// are pressed once the file's text is drawn.

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/app/quick_panel/display/drawn_text.h"
#include "tests/support/editor_program_test.h"

namespace {

class goto_anything_display : public test_support::editor_program_test {
protected:
    static std::string numbered_lines() {
        std::string text;
        for (int i = 1; i <= 200; ++i) text += std::to_string(i) + "\n";
        return text;
    }

    // Started on the file, once its text is drawn (the left half of the
    // window: line numbers and text).
    void start_loaded(std::string const& file) {
        start(file);
        if (test_support::find_program("import").empty()) return;
        EXPECT_TRUE(test_support::wait_for_drawn_text(rig, desktop, folder.path(), 0, 0.5, start_timeout_ms))
            << "the file's text was never drawn";
    }
};

TEST_F(goto_anything_display, ctrl_g_and_a_line_number_move_the_caret_there) {
    std::string const before = numbered_lines();
    std::string const file = write("f.txt", before);
    start_loaded(file);
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+g"}));
    ASSERT_TRUE(desktop.xdotool({"type", "--delay", "30", "120"}));
    ASSERT_TRUE(desktop.xdotool({"key", "Return"}));
    usleep(200000);
    ASSERT_TRUE(desktop.xdotool({"type", "--delay", "30", "x"}));
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+s"}));
    std::string expected = before;
    expected.insert(before.find("\n120\n") + 1, "x");
    EXPECT_EQ(wait_for_text(file, expected), expected) << editor->err();
    close(file);
}

TEST_F(goto_anything_display, escape_goes_back_to_where_the_caret_was) {
    std::string const before = numbered_lines();
    std::string const file = write("f.txt", before);
    start_loaded(file);
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+g"}));
    ASSERT_TRUE(desktop.xdotool({"type", "--delay", "30", "50"}));
    ASSERT_TRUE(desktop.xdotool({"key", "Escape"}));
    usleep(200000);
    ASSERT_TRUE(desktop.xdotool({"type", "--delay", "30", "x"}));
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+s"}));
    EXPECT_EQ(wait_for_text(file, "x" + before), "x" + before) << editor->err();
    close(file);
}

TEST_F(goto_anything_display, ctrl_r_and_a_symbol_name_select_the_symbol) {
    std::string const before = "def alpha():\n    pass\n\n\ndef beta():\n    pass\n";
    std::string const file = write("f.py", before);
    start_loaded(file);
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+r"}));
    ASSERT_TRUE(desktop.xdotool({"type", "--delay", "30", "bet"}));
    ASSERT_TRUE(desktop.xdotool({"key", "Return"}));
    usleep(200000);
    // The symbol's region (Python's symbol list marks the whole "def" line)
    // is selected: typing replaces it.
    ASSERT_TRUE(desktop.xdotool({"type", "--delay", "30", "x"}));
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+s"}));
    std::string const expected = "def alpha():\n    pass\n\n\nx\n    pass\n";
    EXPECT_EQ(wait_for_text(file, expected), expected) << editor->err();
    close(file);
}

}  // namespace
