/*
 * Hands the trim to the buffer after keep_selection_in_text has run and unless the buffer refuses
 * text operations; a null view means no caret shields its white space.
 */
#include "tandril/text/view/trim_trailing_white_space.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/selection_helpers.h"

void trim_trailing_white_space(TextBufferView& view, bool trim_on_caret, bool only_modified) {
    keep_selection_in_text(view);
    TextBuffer& buffer = *view.buffer;
    if (refuses_text_operations(buffer)) return;
    buffer.trim_trailing_white_space(only_modified, trim_on_caret ? nullptr : &view);
}
