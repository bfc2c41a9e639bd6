/*
 * Types, appends, overwrites and deletes in the view that text_command::run passes in. The three
 * typing commands get their text from typed_characters and change nothing when it yields none. The
 * deleting commands share left_delete and right_delete, and deleting by word only sets the
 * selection up for them.
 */
#include "tandril/text/view/commands/typing_commands.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/character_deletion.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "tandril/text/view/commands/typed_characters.h"
#include "tandril/text/view/delete_word_regions.h"
#include "tandril/text/view/insert_text.h"

void insert_command::run_text(SP<TextBufferView> const& view, value const& args) {
    std::optional<std::u32string> const text = typed_characters(control, args);
    if (text) insert_text(*view, *text);
}

void append_command::run_text(SP<TextBufferView> const& view, value const& args) {
    std::optional<std::u32string> const text = typed_characters(control, args);
    if (!text) return;
    TextBuffer& buffer = *view->buffer;
    SelectionSet const& selection = view->selection();
    // These three states are taken before the insertion, which changes the buffer's size and can
    // move the caret and the extents they are measured from.
    bool const was_empty = buffer.size() == 0;
    bool const caret_at_end =
        !was_empty && selection.size() == 1 && selection[0].empty() && selection[0].b == buffer.size();
    // Less than one unit from the end counts as the bottom: extents of 500 and a target of 499.5
    // leave 0.5, which passes.
    bool const at_bottom = view->scrollable_extents().y - view->viewport_target.y < 1;
    bool const scroll_to_end = bool_argument(args, "scroll_to_end", false);

    // The flag is lifted only if it was set, so restoring it below never makes a writable buffer
    // read-only.
    bool const lift_read_only = buffer.read_only && bool_argument(args, "force", false);
    if (lift_read_only) buffer.read_only = false;
    buffer.insert(buffer.size(), *text, bool_argument(args, "disable_tab_translation", false), true);
    if (lift_read_only) buffer.read_only = true;

    bool scroll;
    if (was_empty) {
        // In a buffer that was empty the caret goes to 0, ahead of the appended text. Its having
        // stood at the end is no reason to scroll here; only "scroll_to_end" is.
        view->edit_selection() = SelectionSet(SelectionRegion(0, 0));
        scroll = at_bottom && scroll_to_end;
    } else {
        // A lone caret at the end follows the text even without "scroll_to_end".
        scroll = caret_at_end || (at_bottom && scroll_to_end);
    }
    if (!scroll) return;
    // Layout has to run before the extents are read again, so that the scroll target takes in the
    // appended text.
    control.layout_scroll_container();
    view->set_viewport_position(false, 0, view->scrollable_extents().y);
}

void overwrite_command::run_text(SP<TextBufferView> const& view, value const& args) {
    std::optional<std::u32string> const text = typed_characters(control, args);
    if (text) overwrite_text(*view, *text);
}

void left_delete_command::run_text(SP<TextBufferView> const& view, value const& args) {
    left_delete(*view, bool_argument(args, "delete_to_tab_stop", true));
}

void right_delete_command::run_text(SP<TextBufferView> const& view, value const& args) {
    right_delete(*view, bool_argument(args, "delete_to_tab_stop", true));
}

void delete_word_command::run_text(SP<TextBufferView> const& view, value const& args) {
    bool const forward = bool_argument(args, "forward", true);
    bool const to_tab_stop = bool_argument(args, "delete_to_tab_stop", true);
    // The word regions replace the selection first, so the deletion below acts on them and not on
    // the carets the user had.
    view->edit_selection() = delete_word_regions(*view, forward, bool_argument(args, "sub_words", false));
    if (forward) {
        right_delete(*view, to_tab_stop);
    } else {
        left_delete(*view, to_tab_stop);
    }
}
