/*
 * Builds a text control's command list by walking one constant table, in which each row pairs a
 * command name with a function that allocates the command. Some makers construct a command class
 * of their own, others wrap a plain function or a buffer step in a generic bound command, and a
 * null maker marks a row that yields nothing. Whether the control currently shows an input field
 * is decided once, before the walk, and filters out the rows flagged for that case. The table's
 * order becomes the output order, and the plug-in loader then appends to the same vector. Every
 * command keeps a reference to the control or works through it, so the control has to outlive the
 * whole list.
 */
#include "tandril/text/view/commands/create_commands.h"

#include "plugin/plugin_loader.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/commands/bound_text_command.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "tandril/text/view/commands/completion_commands.h"
#include "tandril/text/view/commands/expansion_commands.h"
#include "tandril/text/view/commands/line_commands.h"
#include "tandril/text/view/commands/macro_commands.h"
#include "tandril/text/view/commands/macro_recording.h"
#include "tandril/text/view/commands/movement_commands.h"
#include "tandril/text/view/commands/pointer_commands.h"
#include "tandril/text/view/commands/selection_commands.h"
#include "tandril/text/view/commands/snippet_commands.h"
#include "tandril/text/view/commands/typing_commands.h"
#include "tandril/text/view/commands/undo_commands.h"
#include "tandril/text/view/commands/xbound_command.h"
#include "tandril/text/view/fold_tag_attributes.h"
#include "tandril/text/view/indent_lines.h"
#include "tandril/text/view/join_lines.h"
#include "tandril/text/view/single_selection.h"
#include "tandril/text/view/split_selection_into_lines.h"
#include "ui/commands/bound_command.h"

namespace {

using maker = command* (*)(text_control_interface& control, char const* name);

// The maker for commands that have a class of their own. The name parameter is there only to match
// the maker signature: such a class is built from the control alone and reports its own name().
// The table's name and the class's name() are thus two separate strings that have to be kept equal
// by hand. The row "duplicate_line", for example, uses duplicate_selections_command, whose name()
// returns "duplicate_line" although the class is called something else.
template <class T>
command* make(text_control_interface& control, char const*) {
    return new T(control);
}

// A bound_text_command running `operation` on the view.
template <void (*operation)(TextBufferView&)>
command* bind(text_control_interface& control, char const* name) {
    // The operation is a template argument and not a captured value, so each instantiation of bind
    // is an ordinary function that fits the maker pointer in the table, and the lambda needs no
    // capture. The name has to be passed on here because, unlike the classes used with make, the
    // generic command cannot know which row it serves.
    return new bound_text_command(control, name, [](SP<TextBufferView> const& view) { operation(*view); });
}

// Fixes the second argument of indent_lines to a single tab, since bind accepts only functions
// whose sole parameter is the view.
void indent_with_tab(TextBufferView& view) { indent_lines(view, U"\t"); }
// Reaches the buffer through the view, because bind calls functions on the view while this
// operation is a member of the buffer.
void ensure_newline_at_eof_of(TextBufferView& view) { view.buffer->ensure_newline_at_eof(); }

// An xbound_command running a gluing step on the view's buffer.
template <void (TextBuffer::*step)()>
command* glue(text_control_interface& control, char const* name) {
    // The unary star binds tighter than the member-pointer operator, so the buffer is dereferenced
    // first and the step is then applied to it. The parentheses around the whole expression are
    // required, because a call would otherwise bind to `step` itself and fail to compile.
    return new xbound_command(control, name, [](SP<TextBufferView> const& view) { (*view->buffer.*step)(); });
}

// Built on bound_command, which hands its function no view, so the lambda has to find the view
// itself.
command* make_start_record_macro(text_control_interface& control, char const* name) {
    return new bound_command(name, [&control] {
        // The view is looked up on each run and not when the command is made, so the command acts
        // on whichever view is current at that moment and does nothing when there is none. Holding
        // the pointer by value keeps the view alive until the call returns.
        if (SP<TextBufferView> const view = control.current_view()) start_macro_recording(*view);
    });
}

// The counterpart of make_start_record_macro, with the same lookup at run time. Both rows carry
// the flag that leaves them out of widgets, as does "toggle_record_macro", so an input field gets
// none of the three.
command* make_stop_record_macro(text_control_interface& control, char const* name) {
    return new bound_command(name, [&control] {
        if (SP<TextBufferView> const view = control.current_view()) stop_macro_recording(*view);
    });
}

command* make_toggle_overwrite(text_control_interface& control, char const* name) {
    // The overwrite state is switched through the control, so the view handed to the lambda goes
    // unused and the control has to be captured instead.
    return new bound_text_command(control, name, [&control](SP<TextBufferView> const&) { control.toggle_overwrite(); });
}

// One row of the table. A row may be present without a maker, which reserves the command's place
// in the order: once the maker is filled in, the command appears between its neighbours without
// moving them.
struct command_slot {
    char const* name;
    // Matters only when the current view is a widget; for other views the row is built whatever
    // this says.
    bool left_out_of_widgets;
    maker make;  // null while the command is not built yet
};

// Every command of the list, in its order; a command that is not built yet
// has no maker and is skipped until its row is filled in.
command_slot const command_order[] = {
    {"insert", false, make<insert_command>},
    {"append", false, make<append_command>},
    {"overwrite", false, make<overwrite_command>},
    {"left_delete", false, make<left_delete_command>},
    {"right_delete", false, make<right_delete_command>},
    {"delete_word", false, make<delete_word_command>},
    {"select_all", false, make<select_all_command>},
    {"invert_selection", false, make<invert_selection_command>},
    {"move", false, make<move_command>},
    {"move_to", false, make<move_to_command>},
    {"scroll_lines", false, make<scroll_lines_command>},
    {"select_lines", false, make<select_lines_command>},
    {"undo", false, make<undo_command>},
    {"redo", false, make<redo_command>},
    {"soft_undo", false, make<soft_undo_command>},
    {"soft_redo", false, make<soft_redo_command>},
    {"redo_or_repeat", false, make<redo_or_repeat_command>},
    {"repeat", false, make<repeat_command>},
    {"cut", false, nullptr},
    {"copy", false, nullptr},
    {"copy_as_html", false, nullptr},
    {"paste", false, nullptr},
    {"paste_and_indent", false, nullptr},
    {"expand_selection", false, make<expand_selection_command>},
    {"split_selection_into_lines", false, bind<split_selection_into_lines>},
    {"single_selection", false, bind<single_selection>},
    {"toggle_overwrite", false, make_toggle_overwrite},
    {"start_record_macro", true, make_start_record_macro},
    {"stop_record_macro", true, make_stop_record_macro},
    {"toggle_record_macro", true, make<toggle_record_macro_command>},
    {"run_macro", true, make<run_macro_command>},
    {"save_macro", true, nullptr},
    {"run_macro_file", false, make<run_macro_file_command>},
    {"run_inline_macro", false, make<run_inline_macro_command>},
    {"indent", false, bind<indent_with_tab>},
    {"unindent", false, bind<unindent_lines>},
    {"reindent", false, make<reindent_command>},
    {"join_lines", false, bind<join_lines>},
    {"close_tag", false, make<close_tag_command>},
    {"fold_tag_attributes", true, bind<fold_tag_attributes>},
    {"insert_snippet", false, make<insert_snippet_command>},
    {"expand_snippet", false, make<expand_snippet_command>},
    {"next_field", false, make<next_field_command>},
    {"prev_field", false, make<prev_field_command>},
    {"clear_fields", false, make<clear_fields_command>},
    {"set_setting", false, nullptr},
    {"toggle_setting", false, nullptr},
    {"set_file_type", true, nullptr},
    {"assign_file_type", true, nullptr},
    {"set_line_ending", true, nullptr},
    {"revert", true, nullptr},
    {"set_encoding", true, nullptr},
    {"reopen", true, nullptr},
    {"auto_complete", false, make<auto_complete_command>},
    {"commit_completion", false, make<commit_completion_command>},
    {"insert_completion", false, make<insert_completion_command>},
    {"hide_auto_complete", false, make<hide_auto_complete_command>},
    {"replace_completion_with_tab", false, make<replace_completion_with_tab_command>},
    {"replace_completion_with_auto_complete", false, make<replace_completion_with_auto_complete_command>},
    {"replace_completion_with_next_completion", false, make<replace_completion_with_next_completion_command>},
    {"replace_completion_with_prev_completion", false, make<replace_completion_with_prev_completion_command>},
    {"auto_complete_open_link", false, make<auto_complete_open_link_command>},
    {"hide_popup", false, make<hide_popup_command>},
    {"toggle_bookmark", true, nullptr},
    {"next_bookmark", true, nullptr},
    {"prev_bookmark", true, nullptr},
    {"clear_bookmarks", true, nullptr},
    {"select_all_bookmarks", true, nullptr},
    {"select_bookmark", true, nullptr},
    {"context_menu", false, make<context_menu_command>},
    {"drag_select", false, make<drag_select_command>},
    {"paste_selection_clipboard", false, nullptr},
    {"correct_spelling", false, nullptr},
    {"add_word", false, nullptr},
    {"ignore_word", false, nullptr},
    {"next_misspelling", false, nullptr},
    {"prev_misspelling", false, nullptr},
    {"mark_undo_groups_for_gluing", false, glue<&TextBuffer::mark_undo_groups_for_gluing>},
    {"maybe_mark_undo_groups_for_gluing", false, glue<&TextBuffer::maybe_mark_undo_groups_for_gluing>},
    {"unmark_undo_groups_for_gluing", false, glue<&TextBuffer::unmark_undo_groups_for_gluing>},
    {"glue_marked_undo_groups", false, glue<&TextBuffer::glue_marked_undo_groups>},
    {"expand_selection_to_paragraph", false, make<expand_selection_to_paragraph_command>},
    {"wrap_lines", false, make<wrap_lines_command>},
    {"duplicate_line", false, make<duplicate_selections_command>},
    {"swap_line_up", false, make<swap_line_up_command>},
    {"swap_line_down", false, make<swap_line_down_command>},
    {"next_modification", false, nullptr},
    {"prev_modification", false, nullptr},
    {"revert_modification", false, nullptr},
    {"revert_hunk", false, nullptr},
    {"toggle_inline_diff", false, nullptr},
    {"trim_trailing_white_space", false, nullptr},
    {"ensure_newline_at_eof", false, bind<ensure_newline_at_eof_of>},
    {"detect_indentation", false, nullptr},
    {"open_context_url", false, make<open_context_url_command>},
    {"fold", false, nullptr},
    {"fold_all", false, nullptr},
    {"fold_by_level", false, nullptr},
    {"unfold", false, nullptr},
    {"unfold_all", false, nullptr},
};

}  // namespace

// The list suits the view that is current at the time of the call. If the control later shows a
// view of the other sort, the list does not change by itself and has to be built again.
void create_commands(text_control_interface& control, std::vector<command*>* out) {
    SP<TextBufferView> const& view = control.current_view();
    // The null test comes first because is_widget needs a real view. A control without a current
    // view counts as not being a widget and so gets the full list.
    bool const widget = view && is_widget(*view);
    for (command_slot const& slot : command_order) {
        // The two tests are independent. "save_macro" has no maker and is skipped for any view,
        // "run_macro" is skipped only in a widget, and "insert" is built in both cases.
        if (!slot.make || (widget && slot.left_out_of_widgets)) continue;
        // Appends without clearing, so entries the caller already had in the vector stay in front
        // of the built-in commands.
        out->push_back(slot.make(control, slot.name));
    }
    // This has to follow the loop: a later entry replaces an earlier one of the same name, so
    // running the plug-ins first would let the built-in commands win. Without a plug-in handler
    // the list ends with the built-in commands.
    if (plugin_loader* plugins = control.plugin_handler()) plugins->create_text_commands(control, out);
}
