// The input method between typing commands of the text control: a commit
// joins the typing before the mark, a cancel undoes to it, and glued runs of
// edits undo as one sequence or are taken back whole.

#include "tandril/text/control/input/input_method_text.h"

#include <gtest/gtest.h>

#include "tests/tandril/text/control/control_command_rig.h"

namespace {

using command_testing::control_command_rig;

// The "y" typed inside the composition joins the "x" before it, so one undo removes both. Were the
// commit a group of its own, the undo would stop at "axb".
TEST(InputMethodTypingTest, CommitJoinsTheTypingBeforeTheMark) {
    control_command_rig rig(U"ab");
    rig.view->edit_selection() = SelectionSet(SelectionRegion(1, 1));
    ASSERT_TRUE(rig.run("insert", R"({"characters": "x"})"));
    ASSERT_TRUE(begin_composition(*rig.view));
    ASSERT_TRUE(rig.run("insert", R"({"characters": "y"})"));
    commit_composition(*rig.view);
    EXPECT_EQ(rig.text(), "axyb");
    ASSERT_TRUE(rig.run("undo"));
    EXPECT_EQ(rig.text(), "ab");
}

// The second mark replaces the first, so the text holds "ka" and not "kka". Cancelling needs no
// unmark_text first, and the "x" typed before begin_composition stays.
TEST(InputMethodTypingTest, CancelUndoesToTheMark) {
    control_command_rig rig(U"ab");
    rig.view->edit_selection() = SelectionSet(SelectionRegion(1, 1));
    ASSERT_TRUE(rig.run("insert", R"({"characters": "x"})"));
    ASSERT_TRUE(begin_composition(*rig.view));
    set_marked_text(*rig.view, "k", 1, 1);
    set_marked_text(*rig.view, "ka", 2, 2);
    EXPECT_EQ(rig.text(), "axkab");
    cancel_composition(*rig.view);
    EXPECT_EQ(rig.text(), "axb");
}

TEST(InputMethodTypingTest, GluedEditsUndoAsOneSequence) {
    control_command_rig rig(U"");
    ASSERT_TRUE(rig.run("insert", R"({"characters": "a"})"));
    begin_glued_edits(*rig.view);
    ASSERT_TRUE(rig.run("insert", R"({"characters": "b"})"));
    // The clock jumps between two inserts of the same run. One undo still takes back both, so the
    // glue holds however long the pause between keys, while the "a" typed before it keeps its own
    // step.
    command_testing::clock_ms += 10000;
    ASSERT_TRUE(rig.run("insert", R"({"characters": "c"})"));
    end_glued_edits(*rig.view);
    EXPECT_EQ(rig.text(), "abc");
    // Only the leading word of the group's name is compared, so the rest of the name may change
    // freely.
    EXPECT_EQ(rig.buffer->last_command().command.substr(0, 8), "sequence");
    ASSERT_TRUE(rig.run("undo"));
    EXPECT_EQ(rig.text(), "a");
}

TEST(InputMethodTypingTest, CancelledGlueUndoesTheRun) {
    control_command_rig rig(U"");
    ASSERT_TRUE(rig.run("insert", R"({"characters": "a"})"));
    begin_glued_edits(*rig.view);
    ASSERT_TRUE(rig.run("insert", R"({"characters": "b"})"));
    // Cancelling takes the run back by itself, with no undo command, and stops at the text as
    // begin_glued_edits found it.
    cancel_glued_edits(*rig.view);
    EXPECT_EQ(rig.text(), "a");
}

}  // namespace
