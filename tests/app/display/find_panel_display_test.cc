// The find panels in the editor program on a private display: the key
// opens its panel with the focus in the pattern input, Return finds the
// typed word in the file and Escape closes the panel, so the next typing
// goes to the text; up in the pattern input brings back an earlier pattern.

#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/support/editor_program_test.h"

namespace {

class find_panel_program : public test_support::editor_program_test {};

TEST_F(find_panel_program, return_selects_the_typed_word_and_escape_gives_the_text_back) {
    struct find_case {
        char const* key;
        int returns;
        // "X" typed after Escape, saved.
        char const* saved;
    };
    // Typing finds the first match from the caret at the file's start (the
    // highlight option is on), each Return the next one, wrapping round.
    // Escape cancels the incremental find back to where it started.
    find_case const cases[] = {
        {"ctrl+f", 1, "two one X\n"},
        {"ctrl+f", 2, "two X one\n"},
        {"ctrl+h", 1, "two one X\n"},
        {"ctrl+i", 1, "Xtwo one one\n"},
    };
    for (find_case const& c : cases) {
        SCOPED_TRACE(std::string(c.key) + ", " + std::to_string(c.returns) + " Return");
        std::string const file = write("f.txt", "two one one\n");
        start(file);
        ASSERT_TRUE(desktop.xdotool({"key", c.key}));
        ASSERT_TRUE(desktop.xdotool({"type", "--delay", "30", "one"}));
        for (int i = 0; i < c.returns; ++i) ASSERT_TRUE(desktop.xdotool({"key", "Return"}));
        ASSERT_TRUE(desktop.xdotool({"key", "Escape"}));
        ASSERT_TRUE(desktop.xdotool({"type", "--delay", "30", "X"}));
        ASSERT_TRUE(desktop.xdotool({"key", "ctrl+s"}));
        EXPECT_EQ(wait_for_text(file, c.saved), c.saved);
        close(file);
    }
}

TEST_F(find_panel_program, up_in_the_find_input_brings_back_an_earlier_pattern) {
    // Each Return keeps its pattern in the history; the panel shows again
    // with the newest selected, which typing replaces, and up shows the one
    // before: "one" again, whose next match after "two" is the second.
    std::string const file = write("h.txt", "two one one\n");
    start(file);
    for (char const* word : {"one", "two"}) {
        ASSERT_TRUE(desktop.xdotool({"key", "ctrl+f"}));
        ASSERT_TRUE(desktop.xdotool({"type", "--delay", "30", word}));
        ASSERT_TRUE(desktop.xdotool({"key", "Return"}));
        ASSERT_TRUE(desktop.xdotool({"key", "Escape"}));
    }
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+f"}));
    ASSERT_TRUE(desktop.xdotool({"key", "Up"}));
    ASSERT_TRUE(desktop.xdotool({"key", "Return"}));
    ASSERT_TRUE(desktop.xdotool({"key", "Escape"}));
    ASSERT_TRUE(desktop.xdotool({"type", "--delay", "30", "X"}));
    ASSERT_TRUE(desktop.xdotool({"key", "ctrl+s"}));
    EXPECT_EQ(wait_for_text(file, "two one X\n"), "two one X\n");
    close(file);
}

}  // namespace
