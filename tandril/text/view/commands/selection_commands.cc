/*
 * Bodies of the selection commands, each handing the view to a shared selection helper;
 * text_command::run wraps them in an edit.
 */
#include "tandril/text/view/commands/selection_commands.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/caret_movement.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "tandril/text/view/selection_helpers.h"

void select_all_command::run_text(SP<TextBufferView> const& view, value const&) { select_whole_buffer(*view); }

void invert_selection_command::run_text(SP<TextBufferView> const& view, value const&) { invert_selection(*view); }

void select_lines_command::run_text(SP<TextBufferView> const& view, value const& args) {
    // Arguments that are not an object leave the carets alone, so the default of "forward" needs
    // at least an empty object.
    if (args.kind() != vkOBJECT) return;
    add_line_carets(*view, bool_argument(args, "forward", true));
}
