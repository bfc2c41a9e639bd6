// The control's built-in commands come in their fixed order, an input field
// going without the eighteen editor-only ones, and the completion, popup and
// pointer commands are all there.

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tandril/text/view/commands/create_commands.h"
#include "tests/tandril/text/view/command_rig.h"

using namespace command_testing;

namespace {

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

std::set<std::string> const editor_only = {
    "start_record_macro", "stop_record_macro", "toggle_record_macro", "run_macro",       "save_macro",
    "fold_tag_attributes", "set_file_type",    "assign_file_type",    "set_line_ending", "revert",
    "set_encoding",        "reopen",           "toggle_bookmark",     "next_bookmark",   "prev_bookmark",
    "clear_bookmarks",     "select_all_bookmarks", "select_bookmark"};

std::vector<std::string> const completion_popup_and_pointer = {
    "auto_complete", "commit_completion", "insert_completion", "hide_auto_complete", "replace_completion_with_tab",
    "replace_completion_with_auto_complete", "replace_completion_with_next_completion",
    "replace_completion_with_prev_completion", "auto_complete_open_link", "hide_popup", "context_menu",
    "drag_select", "open_context_url"};

std::vector<std::string> built_names(command_rig& rig) {
    std::vector<command*> made;
    rig.control->create_commands(&made);
    std::vector<std::string> names;
    for (command* c : made) {
        names.push_back(c->name());
        delete c;
    }
    return names;
}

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

}  // namespace

TEST(command_order, the_built_commands_follow_the_fixed_order) {
    ASSERT_EQ(full_order.size(), 100u);
    ASSERT_EQ(std::set<std::string>(full_order.begin(), full_order.end()).size(), 100u);
    std::vector<std::string> widget_order;
    for (std::string const& name : full_order)
        if (!editor_only.count(name)) widget_order.push_back(name);
    ASSERT_EQ(widget_order.size(), 82u);

    command_rig editor(U"");
    command_rig field(U"", {.multi_line = false, .widget = true});
    std::vector<std::string> const editor_names = built_names(editor);
    std::vector<std::string> const field_names = built_names(field);
    EXPECT_TRUE(in_order(editor_names, full_order));
    EXPECT_TRUE(in_order(field_names, widget_order));
    for (std::string const& name : field_names) EXPECT_FALSE(editor_only.count(name)) << name;
    // What the field lacks is editor-only.
    for (std::string const& name : editor_names) {
        if (std::find(field_names.begin(), field_names.end(), name) == field_names.end()) {
            EXPECT_TRUE(editor_only.count(name)) << name;
        }
    }
}

TEST(command_order, completion_popup_and_pointer_commands_are_made_in_both_lists) {
    for (bool widget : {false, true}) {
        command_rig rig(U"", {.multi_line = !widget, .widget = widget});
        std::vector<std::string> const names = built_names(rig);
        for (std::string const& name : completion_popup_and_pointer) {
            EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
            command* found = rig.control->find_command(name);
            ASSERT_NE(found, nullptr) << name;
            EXPECT_EQ(std::string(found->name()), name);
        }
    }
}
