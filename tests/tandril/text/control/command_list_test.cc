// The control's command list: every built command found under its own name,
// an input field going without the commands it has no use for, plug-in
// commands coming last so that one named like a built-in replaces it, the
// table rebuilt after clearing, the defaults every command keeps, and the
// fixed order of the hundred names.

#include "tandril/text/view/commands/create_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "plugin/plugin_loader.h"
#include "tandril/text/view/check_text_buffer_selection.h"
#include "tests/tandril/text/control/control_command_rig.h"
#include "ui/commands/command.h"

using namespace command_testing;
using test_support::json;

namespace {

// What an input field's list leaves out.
std::set<std::string> const left_out_of_widgets = {
    "start_record_macro", "stop_record_macro", "toggle_record_macro", "run_macro",       "save_macro",
    "fold_tag_attributes", "set_file_type",    "assign_file_type",    "set_line_ending", "revert",
    "set_encoding",        "reopen",           "toggle_bookmark",     "next_bookmark",   "prev_bookmark",
    "clear_bookmarks",     "select_all_bookmarks", "select_bookmark"};

// Every command of the list, in its order.
std::vector<std::string> const full_order = {
    "insert", "append", "overwrite", "left_delete", "right_delete", "delete_word", "select_all", "invert_selection",
    "move", "move_to", "scroll_lines", "select_lines", "undo", "redo", "soft_undo", "soft_redo", "redo_or_repeat",
    "repeat", "cut", "copy", "copy_as_html", "paste", "paste_and_indent", "expand_selection",
    "split_selection_into_lines", "single_selection", "toggle_overwrite", "start_record_macro", "stop_record_macro",
    "toggle_record_macro", "run_macro", "save_macro", "run_macro_file", "run_inline_macro", "indent", "unindent",
    "reindent", "join_lines", "close_tag", "fold_tag_attributes", "insert_snippet", "expand_snippet", "next_field",
    "prev_field", "clear_fields", "set_setting", "toggle_setting", "set_file_type", "assign_file_type",
    "set_line_ending", "revert", "set_encoding", "reopen", "auto_complete", "commit_completion", "insert_completion",
    "hide_auto_complete", "replace_completion_with_tab", "replace_completion_with_auto_complete",
    "replace_completion_with_next_completion", "replace_completion_with_prev_completion", "auto_complete_open_link",
    "hide_popup", "toggle_bookmark", "next_bookmark", "prev_bookmark", "clear_bookmarks", "select_all_bookmarks",
    "select_bookmark", "context_menu", "drag_select", "paste_selection_clipboard", "correct_spelling", "add_word",
    "ignore_word", "next_misspelling", "prev_misspelling", "mark_undo_groups_for_gluing",
    "maybe_mark_undo_groups_for_gluing", "unmark_undo_groups_for_gluing", "glue_marked_undo_groups",
    "expand_selection_to_paragraph", "wrap_lines", "duplicate_line", "swap_line_up", "swap_line_down",
    "next_modification", "prev_modification", "revert_modification", "revert_hunk", "toggle_inline_diff",
    "trim_trailing_white_space", "ensure_newline_at_eof", "detect_indentation", "open_context_url", "fold",
    "fold_all", "fold_by_level", "unfold", "unfold_all"};

// The completion, popup and pointer rows.
std::vector<std::string> const completion_popup_and_pointer = {
    "auto_complete", "commit_completion", "insert_completion", "hide_auto_complete", "replace_completion_with_tab",
    "replace_completion_with_auto_complete", "replace_completion_with_next_completion",
    "replace_completion_with_prev_completion", "auto_complete_open_link", "hide_popup", "context_menu",
    "drag_select", "open_context_url"};

// Whether `names` is `order` with some names left out.
bool in_order(std::vector<std::string> const& names, std::vector<std::string> const& order) {
    auto at = order.begin();
    for (std::string const& name : names) {
        at = std::find(at, order.end(), name);
        if (at == order.end()) return false;
        ++at;
    }
    return true;
}

std::vector<std::string> built_names(control_command_rig& rig) {
    std::vector<command*> made;
    rig.text_control->create_commands(&made);
    std::vector<std::string> names;
    for (command* c : made) {
        names.push_back(c->name());
        delete c;
    }
    return names;
}

// A plug-in command that only counts its runs.
class counting_command : public command {
public:
    counting_command(char const* name, int* runs) : command_name(name), runs(runs) {}
    char const* name() const override { return command_name; }
    using command::run;
    void run(value const&) override { ++*runs; }

private:
    char const* command_name;
    int* runs;
};

class fake_plugins : public plugin_loader {
public:
    void create_text_commands(text_control_interface& control, std::vector<command*>* out) override {
        asked_for.push_back(&control);
        for (char const* name : names) out->push_back(new counting_command(name, &runs));
    }
    std::vector<char const*> names;
    std::vector<text_control_interface*> asked_for;
    int runs = 0;
};

}  // namespace

TEST(command_list, every_built_command_is_found_under_its_name_once) {
    control_command_rig rig(U"");
    std::vector<std::string> const names = built_names(rig);
    ASSERT_FALSE(names.empty());
    std::set<std::string> const distinct(names.begin(), names.end());
    EXPECT_EQ(distinct.size(), names.size());
    for (std::string const& name : names) {
        command* found = rig.text_control->find_command(name);
        ASSERT_NE(found, nullptr) << name;
        EXPECT_EQ(std::string(found->name()), name);
    }
    EXPECT_EQ(rig.text_control->find_command("no_such_command"), nullptr);
}

TEST(command_list, an_input_field_goes_without_the_editor_only_commands) {
    control_command_rig editor(U"");
    control_command_rig field(U"", {.multi_line = false, .widget = true});
    std::vector<std::string> expected;
    for (std::string const& name : built_names(editor))
        if (!left_out_of_widgets.count(name)) expected.push_back(name);
    EXPECT_EQ(built_names(field), expected);
    for (std::string const& name : left_out_of_widgets) EXPECT_EQ(field.find_command(name.c_str()), nullptr) << name;
}

TEST(command_list, a_plugin_command_named_like_a_built_in_one_replaces_it) {
    fake_plugins plugins;
    plugins.names = {"insert", "plugin_only"};
    control_command_rig rig(U"text", {.plugins = &plugins});
    rig.run("insert", "{\"characters\":\"x\"}");
    EXPECT_EQ(plugins.runs, 1);
    EXPECT_EQ(rig.text(), "text");
    EXPECT_TRUE(rig.undo_groups().empty());
    ASSERT_EQ(plugins.asked_for.size(), 1u);
    EXPECT_EQ(plugins.asked_for[0], static_cast<text_control_interface*>(rig.text_control.get()));
    ASSERT_NE(rig.text_control->find_command("plugin_only"), nullptr);
    // Built-ins without a rival stay.
    rig.run("select_all");
    EXPECT_EQ(rig.view->selection(), SelectionSet(SelectionRegion(0, 4)));

    std::vector<std::string> const names = built_names(rig);
    EXPECT_EQ(std::vector<std::string>(names.end() - 2, names.end()),
              (std::vector<std::string>{"insert", "plugin_only"}));
}

TEST(command_list, clearing_the_table_builds_it_again_on_the_next_lookup) {
    fake_plugins plugins;
    control_command_rig rig(U"text", {.plugins = &plugins});
    ASSERT_NE(rig.text_control->find_command("insert"), nullptr);
    rig.text_control->find_command("move");
    EXPECT_EQ(plugins.asked_for.size(), 1u);
    // Plug-ins loaded later reach the control once its table is rebuilt.
    plugins.names = {"insert"};
    rig.text_control->clear_commands();
    rig.run("insert", "{\"characters\":\"x\"}");
    EXPECT_EQ(plugins.asked_for.size(), 2u);
    EXPECT_EQ(plugins.runs, 1);
    EXPECT_EQ(rig.text(), "text");
}

TEST(command_list, without_plugins_the_built_in_insert_types) {
    control_command_rig rig(U"text");
    rig.run("insert", "{\"characters\":\"x\"}");
    EXPECT_EQ(rig.text(), "xtext");
}

TEST(command_list, a_platform_argument_hides_commands_meant_for_other_systems) {
    struct row {
        char const* args;
        bool visible;
    };
    row const rows[] = {
        {"null", true},
        {"{}", true},
        {"{\"platform\":\"Linux\"}", true},
        {"{\"platform\":\"linux\"}", false},
        {"{\"platform\":\"Windows\"}", false},
        {"{\"platform\":\"\"}", false},
        {"{\"platform\":7}", true},
        {"{\"characters\":\"x\",\"platform\":\"Linux \"}", false},
    };
    // Menu entries shown only for the item their arguments pick, and
    // open_context_url only with an address under an "event".
    std::set<std::string> const shown_only_when_picked = {"select_bookmark", "open_context_url"};
    control_command_rig rig(U"");
    for (std::string const& name : built_names(rig)) {
        command* c = rig.text_control->find_command(name);
        bool const picked = !shown_only_when_picked.count(name);
        for (row const& r : rows)
            EXPECT_EQ(c->is_visible(json(r.args), nullptr), r.visible && picked) << name << " " << r.args;
        EXPECT_FALSE(c->is_checked(json("{}"))) << name;
    }
}

TEST(command_list, captions) {
    struct row {
        char const* name;
        char const* caption;
    };
    row const rows[] = {
        {"insert", "Insert Characters"},
        {"append", "Append Characters"},
        {"overwrite", "Overwrite Characters"},
        {"left_delete", "Left Delete"},
        {"split_selection_into_lines", "Split Selection Into Lines"},
        {"ensure_newline_at_eof", "Ensure Newline At Eof"},
    };
    control_command_rig rig(U"");
    for (row const& r : rows) {
        command* c = rig.text_control->find_command(r.name);
        ASSERT_NE(c, nullptr) << r.name;
        EXPECT_EQ(c->caption(json("{}"), nullptr), r.caption);
    }
}

TEST(command_list, every_command_runs_on_an_empty_buffer_with_any_arguments) {
    char const* const argument_sets[] = {
        "null",
        "{}",
        "[]",
        "\"text\"",
        R"({"characters":"a\n\tb","forward":false,"extend":true,"to":"eof","amount":2})",
        R"({"by":"lines","forward":true,"extend":true})",
        R"({"by":"pages","forward":false})",
        R"({"by":"stops","forward":true,"word_begin":true,"separators":""})",
        R"({"to":"brackets","force_outer":true})",
        R"({"to":"bol","extend":true})",
        R"({"amount":-1e300})",
        R"({"characters":"","force":true,"scroll_to_end":true})",
        R"({"to":"smart","brackets":"]","markup_aware":true})",
        R"({"to":"line_prev","width":-3,"single_line":false,"insert_slash":true})",
        R"({"contents":"${1:x}$0","name":"Packages/none.corvane-snippet","V":"v"})",
        R"({"contents":"${1:x} $2"})",
    };
    for (bool field : {false, true}) {
        control_command_rig rig(U"", {.multi_line = !field, .widget = field});
        for (std::string const& name : built_names(rig)) {
            for (char const* args : argument_sets) {
                rig.run(name.c_str(), args);
                ASSERT_FALSE(rig.view->selection().empty()) << name << " " << args;
                ASSERT_EQ(check_text_buffer_selection(*rig.view->view_selection), "") << name << " " << args;
                ASSERT_FALSE(rig.buffer->has_open_group()) << name << " " << args;
                // Back to an empty buffer for the next command.
                rig.buffer->read_only = false;
                SelectionRegion all(0, rig.buffer->size());
                rig.buffer->erase(all);
                rig.view->edit_selection() = SelectionSet(SelectionRegion(0, 0));
            }
        }
    }
}

TEST(command_list, the_built_commands_follow_the_fixed_order) {
    ASSERT_EQ(full_order.size(), 100u);
    ASSERT_EQ(std::set<std::string>(full_order.begin(), full_order.end()).size(), 100u);
    std::vector<std::string> widget_order;
    for (std::string const& name : full_order)
        if (!left_out_of_widgets.count(name)) widget_order.push_back(name);
    ASSERT_EQ(widget_order.size(), 82u);

    control_command_rig editor(U"");
    control_command_rig field(U"", {.multi_line = false, .widget = true});
    std::vector<std::string> const editor_names = built_names(editor);
    std::vector<std::string> const field_names = built_names(field);
    EXPECT_TRUE(in_order(editor_names, full_order));
    EXPECT_TRUE(in_order(field_names, widget_order));
    for (std::string const& name : field_names) EXPECT_FALSE(left_out_of_widgets.count(name)) << name;
    // What the field lacks is editor-only.
    for (std::string const& name : editor_names) {
        if (std::find(field_names.begin(), field_names.end(), name) == field_names.end()) {
            EXPECT_TRUE(left_out_of_widgets.count(name)) << name;
        }
    }
}

TEST(command_list, completion_popup_and_pointer_commands_are_made_in_both_lists) {
    for (bool widget : {false, true}) {
        control_command_rig rig(U"", {.multi_line = !widget, .widget = widget});
        std::vector<std::string> const names = built_names(rig);
        for (std::string const& name : completion_popup_and_pointer) {
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
            command* found = rig.text_control->find_command(name);
            ASSERT_NE(found, nullptr) << name;
            EXPECT_EQ(std::string(found->name()), name);
        }
    }
}
