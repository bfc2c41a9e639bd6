// Edits of a TextBuffer: opening, nesting and closing them, and what the
// primitives record in the open group.

#include "tandril/text/token/text_buffer.h"
#include "tandril/text/view/text_buffer_selection.h"
#include "tandril/text/view/text_buffer_view.h"

void TextBuffer::begin_edit(substring command) {
    ++nesting_depth;
    if (group_open) return;
    group_open = true;
    open_command = command.str();
    open_modifications.clear();
    ++group_id_counter;
    edit_lexer_scratch = std::make_unique<lexer_scratch>();
    for (TextBufferView* view : views_) view->find_highlights_current = false;
}

void TextBuffer::end_edit(TextBufferView* view, bool, bool) {
    if (nesting_depth < 1 || !group_open) return;
    if (--nesting_depth > 0) return;
    bool const changed_text = !open_modifications.empty();
    if (changed_text) {
        for (TextBufferSelection* selection : view_selections_) selection->drop_fields_if_left();
        ++nesting_depth;
        rewrite_transforms();
        --nesting_depth;
        newest_text_group_id = group_id_counter;
    }
    group_open = false;
    open_modifications.clear();
    edit_lexer_scratch.reset();
    if (changed_text) {
        if (is_tracking()) rebuild_inline_diff();
        fire_text_listeners();
        fire_modified_listeners(view);
        fire_selection_modified(nullptr);
    } else {
        fire_text_listeners();
    }
}

bool TextBuffer::is_dirty() const { return !scratch && saved_change_id != newest_text_group_id; }

bool TextBuffer::has_open_group() const { return group_open; }

void TextBuffer::record_modification(int64_t a, int64_t b, std::u32string const& old_text) {
    if (group_open) open_modifications.push_back({a, b, old_text});
}

bool TextBuffer::open_group_command_is(substring command) const {
    return group_open && substring(open_command) == command;
}

lexer_scratch* TextBuffer::edit_scratch() { return edit_lexer_scratch.get(); }
