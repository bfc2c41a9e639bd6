// The edit around every text command: one undo group named by the command
// string, merging as typing merges, nothing left behind by a command that
// changes nothing, nested commands joining the outer group, the view held
// for the whole run, and the adapters.

#include "tandril/text/view/commands/text_command.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tandril/text/view/commands/bound_text_command.h"
#include "tandril/text/view/commands/xbound_command.h"
#include "tests/tandril/text/control/control_command_rig.h"

using namespace command_testing;
using test_support::json;

namespace {

// A text command with a body the test gives.
class probe_command : public text_command {
public:
    // The name is held as a bare pointer, so the string passed in must outlive the probe; the
    // tests pass literals. The body receives only the view, so run_text drops the arguments, and
    // they can show up only in the name of the undo group.
    probe_command(text_control_interface& control, char const* name, function<void(SP<TextBufferView> const&)> body,
                  bool keep_unchanged = false)
        : text_command(control), command_name(name), body(std::move(body)), keep_unchanged(keep_unchanged) {}
    char const* name() const override { return command_name; }
    void run_text(SP<TextBufferView> const& view, value const&) override { body(view); }
    bool keeps_unchanged_edit() const override { return keep_unchanged; }

private:
    char const* command_name;
    function<void(SP<TextBufferView> const&)> body;
    bool keep_unchanged;
};

// The real control counting its redraws; it may be switched to another
// view.
class counting_control : public rig_text_control {
public:
    using rig_text_control::rig_text_control;
    // Counts first, then forwards, so the real redraw still happens and a test can compare the
    // count before and after a run.
    void invalidate() override {
        ++redraws;
        rig_text_control::invalidate();
    }
    // Both branches are lvalues, so the returned reference is to a stored pointer and not to a
    // temporary. Setting switched in the middle of a run changes what the next call returns.
    SP<TextBufferView> const& current_view() override {
        return switched ? switched : rig_text_control::current_view();
    }

    int redraws = 0;
    // Null means that the control answers with its own view.
    SP<TextBufferView> switched;
};

struct counting_rig : control_command_rig {
    // The base is built first, so the text and its view exist by the time show_in creates the
    // control that the reference is bound to.
    explicit counting_rig(std::u32string const& text)
        : control_command_rig(text), control(show_in<counting_control>()) {}
    counting_control& control;
};

// Changes the selection and leaves the text alone. On a non-empty buffer with a plain caret that
// is already a change, enough for the edit to keep its undo group.
auto const select_everything = [](SP<TextBufferView> const& view) {
    view->edit_selection() = SelectionSet(SelectionRegion(0, view->buffer->size()));
};

// Sends one insert command per character and moves the shared clock forward before each, so
// pause_ms is the gap that merging sees. Characters go into the JSON unescaped, so the text must
// hold no quotes or backslashes.
void type(counting_rig& rig, std::string const& text, int64_t pause_ms) {
    for (char c : text) {
        clock_ms += pause_ms;
        rig.run("insert", (std::string("{\"characters\":\"") + c + "\"}").c_str());
    }
}

}  // namespace

TEST(text_command, typing_quickly_groups_by_word_and_slowly_by_key) {
    struct row {
        int64_t pause_ms;
        std::vector<std::string> after_each_undo;
    };
    // Each list holds the text after each successive undo, so its length is also the expected
    // group count. At 10 ms the five keys make two groups: the first undo removes " cd" and the
    // second "ab". At 2500 ms each key stands alone, giving five.
    row const rows[] = {
        {10, {"ab", ""}},
        {2500, {"ab c", "ab ", "ab", "a", ""}},
    };
    for (row const& r : rows) {
        counting_rig rig(U"");
        type(rig, "ab cd", r.pause_ms);
        EXPECT_EQ(rig.text(), "ab cd");
        EXPECT_EQ(rig.undo_groups().size(), r.after_each_undo.size()) << r.pause_ms;
        for (std::string const& expected : r.after_each_undo) {
            rig.buffer->undo(rig.view.get());
            EXPECT_EQ(rig.text(), expected) << r.pause_ms;
        }
    }
}

TEST(text_command, the_edit_is_named_by_the_command_string) {
    struct row {
        char const* args;
        char const* group;
    };
    // An empty object stays in the name, unlike in the general printer; the
    // arguments are written in the compact form, ", " and ": " between items.
    row const rows[] = {
        {"null", "insert"},
        {"{}", "insert {}"},
        {"{\"forward\":true,\"n\":2}", "insert {\"forward\": true, \"n\": 2}"},
        {"[1,\"a\"]", "insert [1, \"a\"]"},
    };
    for (row const& r : rows) {
        counting_rig rig(U"some text");
        // The body has to change something, since an edit without changes would leave no group
        // whose name could be read.
        probe_command probe(rig.control, "insert", select_everything);
        probe.run(json(r.args), nullptr);
        EXPECT_EQ(rig.undo_groups(), std::vector<std::string>{r.group}) << r.args;
    }
    // The same naming holds for a real command that gets its arguments through the rig, not just
    // for the probe.
    counting_rig rig(U"");
    rig.run("insert", "{\"characters\":\"x\"}");
    EXPECT_EQ(rig.undo_groups(), std::vector<std::string>{"insert {\"characters\": \"x\"}"});
}

TEST(text_command, repeats_merge_unless_the_command_forbids_it) {
    struct row {
        char const* name;
        char const* args;
        size_t groups_after_three_runs;
    };
    // Direction makes no difference to select_lines: each run keeps its own group. The moves
    // collapse into one, even when they extend the selection.
    row const rows[] = {
        {"select_lines", "{}", 3},
        {"select_lines", "{\"forward\":false}", 3},
        {"move", "{\"by\":\"characters\",\"forward\":true}", 1},
        {"move", "{\"by\":\"lines\",\"forward\":true,\"extend\":true}", 1},
    };
    for (row const& r : rows) {
        counting_rig rig(U"one\ntwo\nthree\nfour\nfive\nsix\nseven");
        // Offset 16 lies inside "four", the middle line, with three lines above and three below.
        // Three runs in either direction therefore each have a line to reach, and none is lost as
        // an unchanged edit.
        rig.view->edit_selection() = SelectionSet(SelectionRegion(16, 16));
        for (int n = 0; n < 3; ++n) rig.run(r.name, r.args);
        EXPECT_EQ(rig.undo_groups().size(), r.groups_after_three_runs) << r.name << " " << r.args;
    }
}

TEST(text_command, three_select_lines_are_taken_back_one_at_a_time) {
    counting_rig rig(U"a\nb\nc\nd\ne");
    for (int n = 0; n < 3; ++n) rig.run("select_lines", "{}");
    // One caret to start with plus one for each run makes four. The loop below counts down from
    // that, so a wrong number here ends the test.
    ASSERT_EQ(rig.view->selection().size(), 4u);
    // The counter is unsigned, but the loop stops when it reaches 0, so it never wraps.
    for (size_t carets = 3; carets >= 1; --carets) {
        rig.buffer->soft_undo(rig.view.get());
        EXPECT_EQ(rig.view->selection().size(), carets);
    }
}

TEST(text_command, a_body_that_changes_nothing_leaves_no_group_unless_kept) {
    for (bool keep : {false, true}) {
        counting_rig rig(U"text");
        probe_command probe(rig.control, "probe", [](SP<TextBufferView> const&) {}, keep);
        probe.run(value(), nullptr);
        EXPECT_EQ(rig.undo_groups().size(), keep ? 1u : 0u);
        // Checked for both values of keep: dropping an unchanged group must close it just as
        // keeping it does.
        EXPECT_FALSE(rig.buffer->has_open_group());
        // The edit was closed: the next command has a group of its own.
        rig.run("insert", "{\"characters\":\"x\"}");
        EXPECT_EQ(rig.undo_groups().size(), keep ? 2u : 1u);
    }
}

// Typing leaves the redraw to the buffer's listeners, which redraw only
// the rows it changed; every other run redraws the whole control.
TEST(text_command, every_run_redraws_the_whole_control_unless_it_only_types) {
    struct case_ {
        char const* name;
        char const* args;
        bool redraws_all;
    };
    case_ const cases[] = {
        {"append", "{\"characters\":\"x\"}", true}, {"append", "{}", true},  {"append", "null", true},
        {"left_delete", "{}", true},                {"insert", "{\"characters\":\"x\"}", false}, {"insert", "{}", false},
    };
    // All cases share this rig and its text keeps changing, so each one is measured against the
    // count taken just before its own run.
    counting_rig rig(U"text");
    for (case_ const& c : cases) {
        int const before = rig.control.redraws;
        rig.run(c.name, c.args);
        EXPECT_EQ(rig.control.redraws > before, c.redraws_all) << c.name << " " << c.args;
    }
}

TEST(text_command, commands_run_by_a_command_join_its_group) {
    counting_rig rig(U"a\nb\nc");
    // Traced from a caret at 0: "x " gives "x a" with the caret at column 2. select_lines adds a
    // caret on the next line, which has one character, so it lands after "b". Then "y" goes in at
    // both carets, giving "x ya" and "by", while "c" is untouched.
    probe_command outer(rig.control, "outer", [&rig](SP<TextBufferView> const&) {
        rig.run("insert", "{\"characters\":\"x \"}");
        rig.run("select_lines", "{}");
        rig.run("insert", "{\"characters\":\"y\"}");
    });
    outer.run(json("{}"), nullptr);
    EXPECT_EQ(rig.text(), "x ya\nby\nc");
    EXPECT_EQ(rig.undo_groups(), std::vector<std::string>{"outer {}"});
    EXPECT_FALSE(rig.buffer->has_open_group());
    // A single undo takes back both inserts and the added caret's edit, since the inner commands
    // opened no groups of their own.
    rig.buffer->undo(rig.view.get());
    EXPECT_EQ(rig.text(), "a\nb\nc");
}

TEST(text_command, the_view_is_kept_when_the_control_switches_views) {
    counting_rig rig(U"first");
    counting_rig other(U"second");
    // The switch comes before the insert, so the edit has to be closed on the view it was opened
    // on. Asking the control again at the end would find the other view and leave this buffer's
    // group open.
    probe_command probe(rig.control, "probe", [&](SP<TextBufferView> const& view) {
        rig.control.switched = other.view;
        view->buffer->insert(0, U">", true, true);
    });
    probe.run(value(), nullptr);
    // Releases the pointer to the other rig's view, which would otherwise be held past the end of
    // that rig, as it is destroyed first.
    rig.control.switched = nullptr;
    EXPECT_EQ(rig.text(), ">first");
    EXPECT_EQ(other.text(), "second");
    EXPECT_FALSE(rig.buffer->has_open_group());
    EXPECT_FALSE(other.buffer->has_open_group());
    EXPECT_EQ(rig.undo_groups(), std::vector<std::string>{"probe"});
    EXPECT_TRUE(other.undo_groups().empty());
}

TEST(text_command, bound_commands_ignore_their_arguments_and_name_the_edit) {
    counting_rig rig(U"text");
    bound_text_command bound(rig.control, "select_text", select_everything);
    bound.run(json("{\"a\":1}"), nullptr);
    EXPECT_EQ(rig.view->selection(), SelectionSet(SelectionRegion(0, 4)));
    EXPECT_EQ(rig.undo_groups(), std::vector<std::string>{"select_text {\"a\": 1}"});
    // The caption is made from the name: underscores become spaces and each word gets a capital.
    EXPECT_EQ(bound.caption(value()), "Select Text");
}

TEST(text_command, xbound_commands_open_no_edit_and_redraw) {
    counting_rig rig(U"text");
    int calls = 0;
    xbound_command unbound(rig.control, "mark_something", [&](SP<TextBufferView> const& view) {
        ++calls;
        EXPECT_EQ(view, rig.view);
        // Has to be checked inside the body, because a group opened for the run could already be
        // closed again once run returns.
        EXPECT_FALSE(rig.buffer->has_open_group());
        select_everything(view);
    });
    int const redraws = rig.control.redraws;
    unbound.run(json("{}"), nullptr);
    EXPECT_EQ(calls, 1);
    // Exactly one redraw, so the selection change made by the body adds none to the count.
    EXPECT_EQ(rig.control.redraws, redraws + 1);
    EXPECT_EQ(rig.view->selection(), SelectionSet(SelectionRegion(0, 4)));
    // The selection did change, yet nothing was recorded, so undo has no step for it.
    EXPECT_TRUE(rig.undo_groups().empty());
}
