/*
 * Connects the line and tag commands to the functions that do the editing, reading optional
 * arguments and supplying a default for those left out. The two swap commands also check the
 * buffer before they count as enabled; the remaining commands here keep the check they inherit.
 */
#include "tandril/text/view/commands/line_commands.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/close_tag.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "tandril/text/view/duplicate_lines.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/reindent_lines.h"
#include "tandril/text/view/swap_lines.h"
#include "tandril/text/view/wrap_lines.h"

namespace {

bool view_takes_edits(text_control_interface& control) {
    SP<TextBufferView> const& view = control.current_view();
    // The view is tested first because the buffer is reached through it; with no view the swaps
    // are disabled.
    return view && !refuses_text_operations(*view->buffer);
}

}  // namespace

void reindent_command::run_text(SP<TextBufferView> const& view, value const& args) {
    reindent_lines(*view, bool_argument(args, "single_line", true), bool_argument(args, "force_indent", true));
}

void wrap_lines_command::run_text(SP<TextBufferView> const& view, value const& args) {
    // A missing width arrives as 0, which leaves the choice of width to wrap_lines.
    wrap_lines(*view, int_argument(args, "width", 0));
}

void duplicate_selections_command::run_text(SP<TextBufferView> const& view, value const&) { duplicate_lines(*view); }

bool swap_line_up_command::is_enabled(value const&) { return view_takes_edits(control); }

void swap_line_up_command::run_text(SP<TextBufferView> const& view, value const&) { swap_lines_up(*view); }

bool swap_line_down_command::is_enabled(value const&) { return view_takes_edits(control); }

void swap_line_down_command::run_text(SP<TextBufferView> const& view, value const&) { swap_lines_down(*view); }

void close_tag_command::run_text(SP<TextBufferView> const& view, value const& args) {
    close_tag(*view, bool_argument(args, "insert_slash", false));
}
