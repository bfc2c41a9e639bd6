// The undo, redo and repeat commands through the control's command table:
// captions naming the command undone or repeated, the status shown before
// undoing, the choice between redo and repeat, repetition counts, the logs
// of unrepeatable changes, and the gluing commands.

#include "tandril/text/view/commands/undo_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/command_string.h"
#include "core/notification_manager.h"
#include "tests/support/log_lines.h"
#include "tests/tandril/text/control/control_command_rig.h"

using namespace command_testing;
using test_support::json;

namespace {

// Runs the history commands by name through the control's command table and compares text,
// captions, status and log. The fixture installs a fresh notification manager before each test,
// because undo and redo put their status there, and destroys it afterwards. Tests build a history
// with type(), with move_right() or with single commands, then walk it. type() moves the clock on
// by a little for each letter so that a word becomes one group, while move_right() adds a caret
// step that undo passes over but soft_undo does not.
struct UndoCommands : ::testing::Test {
    UndoCommands() { set_notification_manager(new NotificationManager(true)); }
    ~UndoCommands() override { destroy_notification_manager(); }

    static std::string status() { return notification_manager()->current_status(); }

    // Asks for the caption with no arguments and an empty context. The command found is used at
    // once, so the name has to be one in the table.
    static std::string caption(control_command_rig& rig, char const* name) {
        value_map const context;
        return rig.text_control->find_command(name)->caption(value(), &context);
    }

    static bool enabled(control_command_rig& rig, char const* name) {
        return rig.text_control->find_command(name)->is_enabled(value(), nullptr);
    }

    // Quick typing, merged into one group per word.
    static void type(control_command_rig& rig, std::string const& text) {
        for (char c : text) {
            clock_ms += 10;
            // The letter goes into the JSON without escaping, so a quote, a backslash or a control
            // character cannot be typed this way.
            rig.run("insert", (std::string("{\"characters\":\"") + c + "\"}").c_str());
        }
    }

    static void move_right(control_command_rig& rig) { rig.run("move", R"({"by":"characters","forward":true})"); }
};

}  // namespace

TEST_F(UndoCommands, undo_names_the_typing_in_its_caption_and_status) {
    control_command_rig rig(U"");
    type(rig, "abc");
    EXPECT_EQ(caption(rig, "undo"), "Undo Insert Characters");
    EXPECT_EQ(caption(rig, "repeat"), "Repeat Insert Characters");
    // Nothing has been undone yet, so there is no command to name and the caption stays bare.
    // After the undo below it names the typing.
    EXPECT_EQ(caption(rig, "redo"), "Redo");
    ASSERT_TRUE(rig.run("undo"));
    EXPECT_EQ(status(), "Undo: Insert Characters");
    EXPECT_EQ(rig.text(), "");
    EXPECT_EQ(caption(rig, "redo"), "Redo Insert Characters");
    EXPECT_EQ(caption(rig, "redo_or_repeat"), "Redo Insert Characters");
    ASSERT_TRUE(rig.run("redo"));
    EXPECT_EQ(status(), "Redo: Insert Characters");
    EXPECT_EQ(rig.text(), "abc");
}

TEST_F(UndoCommands, undo_goes_back_over_caret_moves_to_the_last_text_change) {
    control_command_rig rig(U"xy");
    type(rig, "ab");
    move_right(rig);
    EXPECT_EQ(caption(rig, "undo"), "Undo Insert Characters");
    // The newest step is the caret move. soft_undo would take back just that, while undo already
    // names the typing behind it.
    EXPECT_EQ(caption(rig, "soft_undo"), "Undo Move");
    ASSERT_TRUE(rig.run("soft_undo"));
    // Only the caret went back; the typed letters are still there for the undo that follows.
    EXPECT_EQ(rig.text(), "abxy");
    ASSERT_TRUE(rig.run("undo"));
    EXPECT_EQ(rig.text(), "xy");
    // Both steps are now undone, and the next one forward is the typing, since it came before the
    // move.
    EXPECT_EQ(caption(rig, "soft_redo"), "Redo Insert Characters");
}

TEST_F(UndoCommands, a_fresh_buffer_has_nothing_to_undo_redo_or_repeat) {
    control_command_rig rig(U"text");
    for (char const* name : {"undo", "redo", "soft_undo", "soft_redo", "redo_or_repeat", "repeat"})
        EXPECT_FALSE(enabled(rig, name)) << name;
    EXPECT_EQ(caption(rig, "undo"), "Undo");
    EXPECT_EQ(caption(rig, "soft_undo"), "Soft Undo");
    EXPECT_EQ(caption(rig, "soft_redo"), "Soft Redo");
    EXPECT_EQ(caption(rig, "repeat"), "Repeat");
    // With neither a redo nor a repeat to offer, the combined command falls back on the redo
    // caption.
    EXPECT_EQ(caption(rig, "redo_or_repeat"), "Redo");
}

TEST_F(UndoCommands, redo_or_repeat_repeats_unless_something_was_undone) {
    struct row {
        char const* what;
        bool undo_first;
        bool move_after_undo;
        char const* caption;
        char const* text_after;
    };
    // Repeating inserts the whole merged word again, so ab becomes abab. After an undo the text is
    // empty and the command brings ab back once. The last row makes sure that a caret move after
    // the undo does not throw away the redo.
    row const rows[] = {
        {"nothing undone: repeats", false, false, "Repeat Insert Characters", "abab"},
        {"right after an undo: redoes", true, false, "Redo Insert Characters", "ab"},
        {"undo then a caret move: still redoes", true, true, "Redo Insert Characters", "ab"},
    };
    for (row const& r : rows) {
        control_command_rig rig(U"");
        type(rig, "ab");
        if (r.undo_first) rig.run("undo");
        if (r.move_after_undo) move_right(rig);
        EXPECT_EQ(caption(rig, "redo_or_repeat"), r.caption) << r.what;
        ASSERT_TRUE(rig.run("redo_or_repeat")) << r.what;
        EXPECT_EQ(rig.text(), r.text_after) << r.what;
    }
}

TEST_F(UndoCommands, after_undoing_everything_redo_or_repeat_has_nothing_to_do) {
    control_command_rig rig(U"");
    type(rig, "ab");
    rig.run("undo");
    // The redo uses up the only undone step, so nothing is left to redo, and a step that was just
    // redone is not offered for repeating.
    rig.run("redo");
    // The last step restored text: repeating it now would not be what was asked.
    EXPECT_FALSE(enabled(rig, "redo_or_repeat"));
}

TEST_F(UndoCommands, repeat_runs_a_merged_change_as_often_as_it_was_merged) {
    struct row {
        char const* command;
        char const* text_after_two_runs;
        char const* text_after_repeat;
    };
    // Two runs of duplicate_line turn one line into three, and a repeat of both adds two more,
    // making five. Running the command just once would stop at four. indent goes from two tabs to
    // four in the same way.
    row const rows[] = {
        {"duplicate_line", "x\nx\nx\n", "x\nx\nx\nx\nx\n"},
        {"indent", "\t\tx\n", "\t\t\t\tx\n"},
    };
    for (row const& r : rows) {
        control_command_rig rig(U"x\n");
        rig.run(r.command);
        rig.run(r.command);
        undo_command_record const last = rig.buffer->last_modifying_command();
        ASSERT_EQ(last.command, r.command);
        // The two runs must have been recorded as one command with a count of 2. Otherwise the
        // repeat below would say nothing about counts.
        ASSERT_EQ(last.repeat, 2u) << r.command;
        ASSERT_EQ(rig.text(), r.text_after_two_runs) << r.command;
        ASSERT_TRUE(rig.run("repeat")) << r.command;
        EXPECT_EQ(rig.text(), r.text_after_repeat) << r.command;
        // The repetition is a group of its own, so one undo takes back just it.
        rig.run("undo");
        EXPECT_EQ(rig.text(), r.text_after_two_runs) << r.command;
    }
}

TEST_F(UndoCommands, unrepeatable_changes_are_logged) {
    struct row {
        char const* command_string;
        char const* log;
    };
    // The first string fails to parse as a command with arguments, so the whole of it is logged.
    // The second parses well but names no command, and only the name is logged.
    row const rows[] = {
        {"insert {broken", "Unable to parse command insert {broken"},
        {"no_such_command {\"a\": 1}", "Unknown command no_such_command"},
    };
    for (row const& r : rows) {
        control_command_rig rig(U"abc");
        // An edit under a name the table cannot run, as a plug-in may leave.
        rig.buffer->begin_edit(r.command_string);
        rig.buffer->insert(0, U"z", true, true);
        rig.buffer->end_edit(rig.view.get(), true, false);
        test_support::log_lines log;
        // The repeat command itself counts as run even though it could repeat nothing; the failure
        // shows only in the log, and the text keeps its single z.
        ASSERT_TRUE(rig.run("repeat")) << r.command_string;
        EXPECT_TRUE(log.has(r.log)) << r.command_string;
        EXPECT_EQ(rig.text(), "zabc") << r.command_string;
        // No caption can be found for such a command, so the undo caption does without a name.
        EXPECT_EQ(caption(rig, "undo"), "Undo") << r.command_string;
    }
}

TEST_F(UndoCommands, maybe_mark_keeps_an_earlier_mark_and_mark_moves_it) {
    struct row {
        char const* second_mark;
        std::vector<std::string> group_names_after_glue;
        char const* text_after_one_undo;
    };
    // The first mark comes before typing "a", the second after it; then "b"
    // is typed and the line indented.
    row const rows[] = {
        {"maybe_mark_undo_groups_for_gluing", {"sequence"}, ""},
        {"mark_undo_groups_for_gluing", {"insert", "sequence"}, "a"},
    };
    // With maybe_mark the first mark stays, so a, b and the indent are glued together and one undo
    // empties the buffer. With mark the start moves behind a, which stays a group of its own; only
    // b and the indent are glued, and one undo leaves a.
    for (row const& r : rows) {
        control_command_rig rig(U"");
        rig.run("maybe_mark_undo_groups_for_gluing");
        type(rig, "a");
        rig.run(r.second_mark);
        type(rig, "b");
        rig.run("indent");
        rig.run("glue_marked_undo_groups");
        std::vector<std::string> names;
        for (std::string const& group : rig.undo_groups()) {
            substring name;
            value args;
            // A group is stored as a full command string, so the name has to be parsed out of it
            // before it can be compared.
            ASSERT_TRUE(parse_command_string(substring(group), &name, &args)) << group;
            names.push_back(name.str());
        }
        EXPECT_EQ(names, r.group_names_after_glue) << r.second_mark;
        rig.run("undo");
        EXPECT_EQ(rig.text(), r.text_after_one_undo) << r.second_mark;
    }
}

TEST_F(UndoCommands, glued_groups_form_one_sequence_that_parses_and_undoes_at_once) {
    control_command_rig rig(U"x\n");
    rig.run("mark_undo_groups_for_gluing");
    rig.run("indent");
    type(rig, "ab");
    rig.run("glue_marked_undo_groups");
    std::vector<std::string> const groups = rig.undo_groups();
    // The indent and the typed word were two groups before. Gluing must leave one, whose string,
    // with both commands inside, still parses.
    ASSERT_EQ(groups.size(), 1u);
    substring name;
    value args;
    ASSERT_TRUE(parse_command_string(substring(groups[0]), &name, &args)) << groups[0];
    EXPECT_EQ(name.str(), "sequence");
    rig.run("undo");
    EXPECT_EQ(rig.text(), "x\n");
}

TEST_F(UndoCommands, the_history_commands_leave_no_group_of_their_own) {
    control_command_rig rig(U"");
    type(rig, "ab");
    // The marks are removed before the glue command runs, so it has nothing to join and the typed
    // word stays as it was.
    for (char const* name : {"mark_undo_groups_for_gluing", "maybe_mark_undo_groups_for_gluing",
                             "unmark_undo_groups_for_gluing", "glue_marked_undo_groups"})
        rig.run(name);
    std::vector<std::string> const before = rig.undo_groups();
    rig.run("undo");
    rig.run("redo");
    // Undo followed by redo must give back the same list; a group recorded by either of them would
    // show up here.
    EXPECT_EQ(rig.undo_groups(), before);
    // The comparison above would also pass if the marking commands had added groups before the
    // list was taken, so the count is checked as well.
    EXPECT_EQ(before.size(), 1u);
}
