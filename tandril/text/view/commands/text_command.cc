/*
 * Brackets every command body between begin_edit and end_edit on the current view's buffer;
 * without a view, no edit is opened.
 */
#include "tandril/text/view/commands/text_command.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "ui/commands/edit_command_string.h"

void text_command::run(value const& args) {
    SP<TextBufferView> const view = control.current_view();
    if (!view) return;
    TextBuffer& buffer = *view->buffer;
    buffer.begin_edit(format_edit_command_string(name(), args));
    run_text(view, args);
    // The hooks are asked only after the body has run.
    buffer.end_edit(view.get(), allows_merge(), keeps_unchanged_edit());
    if (redraws_control()) control.invalidate();
}
