// Committing a completion through a text command named "insert_completion"
// over the commit body: the typed text each caret replaces, must_insert, a
// keep_prefix command completion that reverts only for the live query,
// snippets at every caret, one undo group and one macro step, and arguments
// that must insert nothing.

#include "tandril/text/view/auto_complete/completion_commit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/json_writer.h"
#include "core/notification_manager.h"
#include "core/string_buffer.h"
#include "plugin/plugin_loader.h"
#include "tandril/text/view/commands/text_command.h"
#include "tandril/text/view/macro_store.h"
#include "tests/tandril/text/control/control_command_rig.h"

using namespace command_testing;

namespace {

// A thin shell round run_insert_completion, so that a commit goes through the control's command
// table and gets its undo group and macro step there.
class insert_completion_command : public text_command {
public:
    using text_command::text_command;
    char const* name() const override { return "insert_completion"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override {
        run_insert_completion(control, *view, args);
    }
};

// A plain command that command completions run.
class remember_command : public command {
public:
    explicit remember_command(std::vector<std::string>* runs) : runs(runs) {}
    char const* name() const override { return "remember"; }
    // The arguments are kept as JSON text in the writer's own spacing, so {"n":1} in a completion
    // is compared as {"n": 1}.
    void run(value const& args) override {
        string_buffer out;
        write_value(args, &out);
        runs->push_back(out.str());
    }

private:
    std::vector<std::string>* runs;
};

class completion_commands : public plugin_loader {
public:
    void create_text_commands(text_control_interface& control, std::vector<command*>* out) override {
        out->push_back(new insert_completion_command(control));
        out->push_back(new remember_command(&runs));
    }
    std::vector<std::string> runs;
};

// The real control answering for the live query's change id, when the test
// gives one.
class query_control : public rig_text_control {
public:
    using rig_text_control::rig_text_control;
    // Without a live query, out is left untouched and only the false result counts.
    bool auto_complete_query_change_id(undo_change_id* out) override {
        if (!live_query) return false;
        *out = *live_query;
        return true;
    }
    std::optional<undo_change_id> live_query;
};

struct commit_rig {
    explicit commit_rig(std::u32string const& text)
        : rig(text, {.plugins = &commands}), control(rig.show_in<query_control>()) {}

    void set_carets(std::vector<int64_t> const& carets) {
        std::vector<SelectionRegion> regions;
        for (int64_t c : carets) regions.emplace_back(c, c);
        rig.view->edit_selection() = SelectionSet(regions);
    }
    std::vector<int64_t> carets() const {
        std::vector<int64_t> out;
        for (SelectionRegion const& r : rig.view->selection()) out.push_back(r.b);
        return out;
    }
    // Turns an entry into the command's arguments and runs them by name, as a macro or key binding
    // could. An empty completion stands for the trigger: commit("foobar", "") inserts "foobar".
    // The result is what run_command reports.
    bool commit(std::string const& trigger, std::string const& completion, uint8_t format, bool must_insert = false,
                uint8_t flags = 0, undo_change_id query = {}) {
        completion_entry entry;
        entry.format = format;
        entry.flags = flags;
        EXPECT_TRUE(set_completion_texts(&entry, {trigger, {}, {}, completion, {}}, &arena));
        value const args = insert_completion_arguments(entry, must_insert, query);
        return rig.text_control->run_command("insert_completion", args, nullptr);
    }
    // The clock moves on 10000 ms before each insert, so the calls lie well apart in time. The
    // characters go into the JSON as they are, so a quote or backslash would have to come escaped.
    void type(char const* characters) {
        clock_ms += 10000;
        rig.run("insert", (std::string(R"({"characters":")") + characters + "\"}").c_str());
    }

    // The order of these members matters: the rig takes the address of commands, and control
    // refers to what show_in makes in the rig. It also destroys commands after the rig, whose
    // remember command writes to runs.
    completion_commands commands;
    control_command_rig rig;
    query_control& control;
    memory_arena arena;
};

}  // namespace

TEST(CompletionCommit, TheTriggerReplacesWhatItCoversAtEveryCaret) {
    struct row {
        char const* name;
        std::u32string text;
        std::vector<int64_t> carets;
        char const* trigger;
        char const* completion;
        bool must_insert;
        char const* expected;
        std::vector<int64_t> carets_after;
    };
    // Carets after a commit are offsets in the new text: in the first row the second word starts
    // at 6 + 3 = 9 and ends at 15. With must_insert the text after the caret decides. In "bar" at
    // 2 the "r" continues the trigger, so "ba" stays and "ba" + "bar" + "r" results; in "bax" the
    // "x" does not, so "ba" is erased and "bar" + "x" is left.
    row const rows[] = {
        {"two carets after one word", U"fo x fo", {2, 7}, "foobar", "", false, "foobar x foobar", {6, 15}},
        {"a completion of its own", U"fo x fo", {2, 7}, "foobar", "foo_bar()", false, "foo_bar() x foo_bar()",
         {9, 21}},
        {"only the part after the dot", U"foo.ba", {6}, "bar", "", false, "foo.bar", {7}},
        {"the token ends at a bracket", U"(ba", {3}, "bar", "", false, "(bar", {4}},
        {"a trigger covered whole", U"bar", {3}, "bar", "", false, "bar", {3}},
        // must_insert: the word was empty when the list was asked for.
        {"must_insert keeps a trigger typed whole", U"bar", {3}, "bar", "", true, "barbar", {6}},
        {"must_insert keeps text the rest continues", U"bar", {2}, "bar", "", true, "babarr", {5}},
        {"must_insert erases when the rest differs", U"bax", {2}, "bar", "", true, "barx", {3}},
    };
    for (row const& r : rows) {
        commit_rig rig(r.text);
        rig.set_carets(r.carets);
        ASSERT_TRUE(rig.commit(r.trigger, r.completion, completion_format_text, r.must_insert)) << r.name;
        EXPECT_EQ(rig.rig.text(), r.expected) << r.name;
        EXPECT_EQ(rig.carets(), r.carets_after) << r.name;
    }
}

TEST(CompletionCommit, ASnippetCompletionExpandsAtEveryCaret) {
    commit_rig rig(U"pr\nx pr");
    rig.set_carets({2, 7});
    ASSERT_TRUE(rig.commit("print", "print(${1:what})", completion_format_snippet));
    EXPECT_EQ(rig.rig.text(), "print(what)\nx print(what)");
    std::vector<SelectionRegion> const fields(rig.rig.view->selection().begin(), rig.rig.view->selection().end());
    // The placeholder "what" ends up selected in each copy. The first is at 6 to 10; the second
    // line starts at 12 and "x print(" takes 8 more, which gives 20 to 24.
    EXPECT_EQ(fields, (std::vector<SelectionRegion>{{6, 10}, {20, 24}}));
}

TEST(CompletionCommit, ACommitIsOneUndoGroupNamedByItsArguments) {
    commit_rig rig(U"fo x fo");
    rig.set_carets({2, 7});
    ASSERT_TRUE(rig.commit("foobar", "", completion_format_text));
    std::vector<std::string> const groups = rig.rig.undo_groups();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_EQ(groups[0].rfind("insert_completion {", 0), 0u) << groups[0];
    // One undo restores both words, so the edits at the two carets share the group.
    rig.rig.buffer->undo(rig.rig.view.get());
    EXPECT_EQ(rig.rig.text(), "fo x fo");
}

TEST(CompletionCommit, ACommitIsOneMacroStep) {
    set_notification_manager(new NotificationManager(true));
    // The macro store is shared between rigs, so it is cleared before and after to keep macros
    // from passing between tests. The inner block ends both rigs before the notification manager
    // is destroyed.
    macro_store().clear();
    {
        commit_rig rig(U"fo");
        rig.set_carets({2});
        rig.rig.run("start_record_macro");
        ASSERT_TRUE(rig.commit("foobar", "", completion_format_text));
        rig.rig.run("stop_record_macro");
        string_buffer recorded;
        write_value(api_get_macro(), &recorded);
        // The recorded arguments are already resolved: the completion was given empty and appears
        // as the trigger's "foobar". No query_change_id is recorded, as keep_prefix is false.
        EXPECT_EQ(recorded.str(),
                  R"([{"args": {"completion": "foobar", "format": "text", "keep_prefix": false, "must_insert": false, )"
                  R"("trigger": "foobar"}, "command": "insert_completion"}])");
        // Played back elsewhere, the step completes that caret's word.
        commit_rig other(U"x fo");
        other.set_carets({4});
        // The step holds no position and works from the caret of the control that plays it, so
        // here the "fo" from 2 to 4 becomes "foobar".
        ASSERT_TRUE(other.rig.run("run_macro"));
        EXPECT_EQ(other.rig.text(), "x foobar");
    }
    macro_store().clear();
    destroy_notification_manager();
}

TEST(CompletionCommit, AKeepPrefixCommandRevertsOnlyForTheLiveQuery) {
    struct row {
        char const* name;
        bool keep_prefix;
        bool live;
        bool live_is_this_query;
        char const* expected;
    };
    // The rows all end in "ab " because the covered "cd" is also all that was typed since the
    // query, so a revert and an erase leave the same text. The next test tells the two apart.
    row const rows[] = {
        {"the live query reverts what was typed since", true, true, true, "ab "},
        {"a stale query erases the covered text", true, true, false, "ab "},
        {"no live list erases the covered text", true, false, false, "ab "},
        {"without keep_prefix the covered text goes", false, true, true, "ab "},
    };
    for (row const& r : rows) {
        commit_rig rig(U"");
        rig.type("ab ");
        undo_change_id const query = rig.rig.buffer->change_id();
        rig.type("c");
        rig.type("d");
        ASSERT_EQ(rig.rig.text(), "ab cd") << r.name;
        // A live id taken now, after "cd", differs from the query's and so plays a list asked for
        // later.
        if (r.live) rig.control.live_query = r.live_is_this_query ? query : rig.rig.buffer->change_id();
        ASSERT_TRUE(rig.commit("cdef", R"(remember {"n":1})", completion_format_command, false,
                               r.keep_prefix ? completion_keep_prefix : 0, query))
            << r.name;
        EXPECT_EQ(rig.rig.text(), r.expected) << r.name;
        EXPECT_EQ(rig.commands.runs, std::vector<std::string>{R"({"n": 1})"}) << r.name;
    }
}

// The revert takes back every edit since the query, not just the covered
// word: only the live query may do it.
TEST(CompletionCommit, OnlyTheLiveQueryRevertsEditsBeyondTheWord) {
    // With the live query the commit goes back to the id taken after "ab ", so "x c" goes as a
    // whole. Otherwise only the "c" that the trigger covers is erased, and "ab x " stays.
    for (bool live : {false, true}) {
        commit_rig rig(U"");
        rig.type("ab ");
        undo_change_id const query = rig.rig.buffer->change_id();
        rig.type("x");
        rig.type(" ");
        rig.type("c");
        ASSERT_EQ(rig.rig.text(), "ab x c");
        if (live) rig.control.live_query = query;
        ASSERT_TRUE(rig.commit("cdef", "remember", completion_format_command, false, completion_keep_prefix, query));
        EXPECT_EQ(rig.rig.text(), live ? "ab " : "ab x ") << live;
    }
}

TEST(CompletionCommit, BadArgumentsInsertNothingTheUserDidNotChoose) {
    struct row {
        char const* name;
        char const* args;
        char const* expected;
        size_t runs;
    };
    // An expected "x " means the covered "fo" was erased, even where the command could not run; "x
    // fo" means the arguments were turned down before any edit. In the last row the bad id rules
    // out the revert, yet the covered text goes and the command runs once.
    row const rows[] = {
        {"a command that does not parse", R"({"trigger":"fob","completion":"remember {bad","format":"command"})",
         "x ", 0},
        {"a command nobody has", R"({"trigger":"fob","completion":"no_such_command","format":"command"})", "x ", 0},
        {"no trigger", R"({"completion":"fob"})", "x fo", 0},
        {"a trigger that is no string", R"({"trigger":5,"completion":"fob"})", "x fo", 0},
        {"no completion", R"({"trigger":"fob"})", "x fo", 0},
        {"an unknown format inserts text", R"({"trigger":"fob","completion":"fob","format":"rich"})", "x fob", 0},
        {"a change id that is no id", R"({"trigger":"fob","completion":"remember","format":"command",)"
                                      R"("keep_prefix":true,"query_change_id":"now"})", "x ", 1},
    };
    for (row const& r : rows) {
        commit_rig rig(U"x fo");
        rig.set_carets({4});
        // With a live query set, the last row is decided by its bad id and not by the lack of a
        // live list.
        rig.control.live_query = rig.rig.buffer->change_id();
        rig.rig.run("insert_completion", r.args);
        EXPECT_EQ(rig.rig.text(), r.expected) << r.name;
        EXPECT_EQ(rig.commands.runs.size(), r.runs) << r.name;
    }
}

TEST(CompletionCommit, AReadOnlyBufferIsLeftAlone) {
    commit_rig rig(U"fo");
    rig.set_carets({2});
    rig.rig.buffer->read_only = true;
    // Results are not checked here; what counts is that neither the text nor the snippet format
    // changes the buffer.
    rig.commit("foobar", "", completion_format_text);
    rig.commit("foobar", "f($1)", completion_format_snippet);
    EXPECT_EQ(rig.rig.text(), "fo");
}

TEST(CompletionCommit, ArgumentsNameTheFormatAndKeepTheChangeIdOnlyForKeepPrefix) {
    completion_entry entry;
    memory_arena arena;
    ASSERT_TRUE(set_completion_texts(&entry, {"pri", {}, {}, {}, {}}, &arena));
    // The index is the format's number, so the order matters; 3 has no name and gives an empty
    // string.
    std::string const formats[] = {"text", "snippet", "command", ""};
    for (uint8_t format = 0; format < 4; ++format) {
        entry.format = format;
        for (uint8_t flags : {uint8_t(0), completion_keep_prefix}) {
            entry.flags = flags;
            // The value of the change id plays no part: only the presence of its key is checked,
            // which depends on completion_keep_prefix.
            value const args = insert_completion_arguments(entry, true, {2, 7, 1});
            std::string text;
            ASSERT_TRUE(args.get_member("format", &text));
            EXPECT_EQ(text, formats[format]);
            ASSERT_TRUE(args.get_member("completion", &text));
            EXPECT_EQ(text, "pri");
            EXPECT_EQ(args.has_member("query_change_id"), flags != 0);
        }
    }
}
