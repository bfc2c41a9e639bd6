// The snippet commands through the control's table, over a snippet manager
// holding team-written snippet files: where "insert_snippet" takes its body
// and variables from, "expand_snippet" erasing the trigger only where it was
// typed, and the field commands enabled exactly while there is a field to go
// to.

#include "tandril/text/view/commands/snippet_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tandril/text/lexer/plist_key_table.h"
#include "tandril/text/view/snippet_manager.h"
#include "tests/tandril/text/syntax/completion_test_loader.h"
#include "tests/tandril/text/control/control_command_rig.h"
#include "ui/commands/edit_command_string.h"

using namespace command_testing;

namespace {

// The body sits in a CDATA section, so characters such as < need no escaping, but it must not
// contain "]]>". The trigger is inserted as it is and has to be free of markup.
std::string snippet_file(std::string const& body, std::string const& trigger) {
    return "<snippet><content><![CDATA[" + body + "]]></content><tabTrigger>" + trigger + "</tabTrigger></snippet>";
}

struct snippet_files {
    // Both members are built before this body runs, although they are declared further down, so
    // add can use them here. The plist keys are registered before the first file is added, so they
    // are known whenever one is parsed.
    snippet_files() {
        register_plist_keys();
        add("Packages/Team/wrap.corvane-snippet", "(${1:x}$V)", "wr");
        add("Packages/Team/call.corvane-snippet", "F($1)", "fn");
    }
    void add(std::string const& path, std::string const& body, std::string const& trigger) {
        // The file is stored before the manager hears of its path, because the manager reads
        // through these resources and has to find the contents there.
        resources.files[path] = snippet_file(body, trigger);
        manager.added(path);
    }
    completion_test::loader resources;
    // The manager keeps a pointer to resources, so it has to stay declared after them: it is then
    // built later and destroyed earlier.
    SnippetManager manager{&resources};
};

}  // namespace

// Each row runs the command at two carets in "ab" and gives the text expected afterwards. Rows
// that insert nothing still expect the run to answer true and must leave no undo group.
TEST(snippet_commands, insert_snippet_takes_a_path_or_a_body_and_string_variables) {
    struct row {
        char const* args;
        bool with_manager;
        char const* text_after;
    };
    row const rows[] = {
        {R"({"contents":"<$1>"})", true, "a<>b<>"},
        {R"({"contents":"$WHO-$X","WHO":"me","X":"x"})", true, "ame-xbme-x"},
        // "platform" and members that are not strings are no variables.
        {R"({"contents":"[$platform]","platform":"Linux"})", true, "a[]b[]"},
        {R"({"contents":"<$N>","N":5})", true, "a<>b<>"},
        {R"({"name":"Packages/Team/wrap.corvane-snippet","V":"v"})", true, "a(xv)b(xv)"},
        // A path wins over a body, even one that names no snippet.
        {R"({"name":"Packages/Team/wrap.corvane-snippet","contents":"zzz"})", true, "a(x)b(x)"},
        {R"({"name":"Packages/Team/missing.corvane-snippet","contents":"zzz"})", true, "ab"},
        {R"({"name":5,"contents":"c"})", true, "acbc"},
        {R"({"contents":7})", true, "ab"},
        {"{}", true, "ab"},
        {"null", true, "ab"},
        {R"("<$1>")", true, "ab"},
        // Without a snippet manager only a body can be inserted.
        {R"({"name":"Packages/Team/wrap.corvane-snippet"})", false, "ab"},
        {R"({"contents":"c"})", false, "acbc"},
    };
    for (row const& r : rows) {
        snippet_files files;
        // The context points into files, which is declared first and so outlives the rig. A null
        // manager stands for a control that has no snippets.
        control_command_rig rig(U"ab", {.context = {.snippets = r.with_manager ? &files.manager : nullptr}});
        // One caret is after the a and one after the b, so an inserted body shows up twice: "<$1>"
        // gives "a<>b<>", with the unfilled field empty.
        rig.view->edit_selection() = SelectionSet(std::vector<SelectionRegion>{{1, 1}, {2, 2}});
        ASSERT_TRUE(rig.run("insert_snippet", r.args)) << r.args;
        EXPECT_EQ(rig.text(), r.text_after) << r.args;
        bool const changed = rig.text() != "ab";
        // The group is expected under the command's name together with its arguments, written by
        // the same formatter, so the row's arguments need not match that formatter's spacing.
        std::vector<std::string> const groups = {
            format_edit_command_string("insert_snippet", test_support::json(r.args))};
        // Two insertions make one group, and a run without an effect adds none.
        EXPECT_EQ(rig.undo_groups(), changed ? groups : std::vector<std::string>{}) << r.args;
        if (!changed) continue;
        // A single undo has to take back the insertions at both carets.
        rig.buffer->undo(rig.view.get());
        EXPECT_EQ(rig.text(), "ab") << r.args;
    }
}

// The trigger "fn" expands to "F($1)", which reads "F()" once the empty field is in place. For "x
// fn" with the caret at 4, the two characters before it are erased and the result is "x F()".
TEST(snippet_commands, expand_snippet_erases_the_trigger_only_where_it_was_typed) {
    struct row {
        char const* name;
        std::u32string text;
        std::vector<SelectionRegion> carets;
        bool with_manager;
        char const* text_after;
    };
    row const rows[] = {
        {"one caret", U"x fn", {{4, 4}}, true, "x F()"},
        {"both carets after the trigger", U"fn fn", {{2, 2}, {5, 5}}, true, "F() F()"},
        // The caret after "y" has no trigger: it gets the snippet and keeps
        // its "y".
        {"two carets, one trigger", U"x fn\ny", {{4, 4}, {6, 6}}, true, "x F()\nyF()"},
        {"two carets, the other first", U"y\nx fn", {{1, 1}, {6, 6}}, true, "yF()\nx F()"},
        {"no trigger", U"x y", {{3, 3}}, true, "x y"},
        {"trigger inside a word", U"xfn", {{3, 3}}, true, "xfn"},
        {"no snippet manager", U"x fn", {{4, 4}}, false, "x fn"},
    };
    for (row const& r : rows) {
        snippet_files files;
        control_command_rig rig(r.text, {.context = {.snippets = r.with_manager ? &files.manager : nullptr}});
        rig.view->edit_selection() = SelectionSet(r.carets);
        // The run answers true also in the rows where nothing expands; the text and the undo
        // groups tell the cases apart.
        ASSERT_TRUE(rig.run("expand_snippet")) << r.name;
        EXPECT_EQ(rig.text(), r.text_after) << r.name;
        // The rig gives its text as UTF-8 while the row holds UTF-32, so the row is converted
        // before the comparison.
        bool const changed = rig.text() != convert_utf32_to_utf8(u32substring(r.text));
        EXPECT_EQ(rig.undo_groups(),
                  changed ? std::vector<std::string>{"expand_snippet"} : std::vector<std::string>{})
            << r.name;
        if (!changed) continue;
        rig.buffer->undo(rig.view.get());
        EXPECT_EQ(rig.text(), convert_utf32_to_utf8(u32substring(r.text))) << r.name;
        // Undo brings back the carets as well as the text, for instance 2 and 5 for "fn fn",
        // though the replacement had moved them.
        EXPECT_EQ(rig.view->selection(), SelectionSet(r.carets)) << r.name;
    }
}

TEST(snippet_commands, field_commands_are_enabled_while_there_is_a_field_to_go_to) {
    snippet_files files;
    control_command_rig rig(U"", {.context = {.snippets = &files.manager}});
    // Asks the command itself whether it is enabled, with a null value for arguments, so that no
    // field is moved by asking.
    auto enabled = [&](char const* name) { return rig.text_control->find_command(name)->is_enabled(value(), nullptr); };
    struct expected_state {
        bool next, prev, clear;
        SelectionRegion selection;
    };
    // Compares the three enabled states and the selection in one go; the label names the step in a
    // failure message.
    auto expect_state = [&](char const* after, expected_state const& state) {
        EXPECT_EQ(enabled("next_field"), state.next) << after;
        EXPECT_EQ(enabled("prev_field"), state.prev) << after;
        EXPECT_EQ(enabled("clear_fields"), state.clear) << after;
        EXPECT_EQ(rig.view->selection(), SelectionSet(state.selection)) << after;
    };
    expect_state("nothing inserted", {false, false, false, {0, 0}});
    // A command that is not enabled answers false when run, and the test relies on this again
    // further down.
    EXPECT_FALSE(rig.run("next_field"));
    EXPECT_FALSE(rig.run("clear_fields"));

    // "a b " with the fields a, b and the final caret after them.
    rig.run("insert_snippet", R"({"contents":"${1:a} ${2:b} $0"})");
    ASSERT_EQ(rig.text(), "a b ");
    // The fields lie at 0 to 1 and 2 to 3, and the final caret at 4. Insertion selects the first
    // field, so there is one to go on to and none to go back to.
    expect_state("inserted", {true, false, true, {0, 1}});
    EXPECT_FALSE(rig.run("prev_field"));
    ASSERT_TRUE(rig.run("next_field"));
    expect_state("next", {true, true, true, {2, 3}});
    ASSERT_TRUE(rig.run("prev_field"));
    expect_state("back", {true, false, true, {0, 1}});
    ASSERT_TRUE(rig.run("clear_fields"));
    // Clearing forgets the fields but keeps the text and the selected "a"; afterwards no field
    // command is enabled.
    expect_state("cleared", {false, false, false, {0, 1}});
    EXPECT_FALSE(rig.run("next_field"));
    EXPECT_EQ(rig.text(), "a b ");
}

TEST(snippet_commands, next_field_past_the_last_field_ends_the_snippet) {
    snippet_files files;
    control_command_rig rig(U"", {.context = {.snippets = &files.manager}});
    // The text becomes "a .", with the field at 0 to 1 and the final caret at 2, before the dot.
    rig.run("insert_snippet", R"({"contents":"${1:a} $0."})");
    ASSERT_TRUE(rig.run("next_field"));
    // Arriving at the final caret ends the snippet by itself, so neither going on nor clearing
    // finds anything to do below.
    EXPECT_EQ(rig.view->selection(), SelectionSet(SelectionRegion(2, 2)));
    EXPECT_FALSE(rig.run("next_field"));
    EXPECT_FALSE(rig.run("clear_fields"));
}
