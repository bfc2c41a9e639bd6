/*
 * Steps through, reverts and shows the changes against the reference text. The navigation commands
 * and the plain revert work from the view, while the hunk commands first ask line_under_event for
 * a line and fall back to the selection when there is none.
 */
#include "tandril/text/view/commands/modification_commands.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "tandril/text/view/commands/line_under_event.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/modification_navigation.h"

namespace {

// Widens each region to its full lines, so a caret in the middle of a line stands for the whole
// line.
SelectionSet full_lines_of_selection(TextBufferView const& view) {
    SelectionSet lines;
    for (SelectionRegion const& region : view.selection()) lines.add(full_line_region(view, region));
    return lines;
}

}  // namespace

bool modification_command::is_enabled(value const&) {
    SP<TextBufferView> const& view = control.current_view();
    return view && has_modifications(*view);
}

void next_modification_command::run_text(SP<TextBufferView> const& view, value const&) { next_modification(*view); }

void prev_modification_command::run_text(SP<TextBufferView> const& view, value const&) { prev_modification(*view); }

void revert_modification_command::run_text(SP<TextBufferView> const& view, value const&) {
    revert_regions(*view->buffer, view->selection());
}

bool hunk_command::is_visible(value const& args) {
    SP<TextBufferView> const& view = control.current_view();
    SelectionRegion line;
    if (!modification_command::is_visible(args)) return false;
    // Without an event there is no line to judge by, so the command stays visible and is_enabled
    // alone decides whether it can run.
    if (!view || !line_under_event(*view, args, &line)) return true;
    return has_modifications(*view) && view->buffer->has_hunk_in(line);
}

void revert_hunk_command::run_text(SP<TextBufferView> const& view, value const& args) {
    SelectionRegion line;
    // The line under the event replaces the selection rather than adding to it, so hunks selected
    // elsewhere are left alone.
    SelectionSet const regions = line_under_event(*view, args, &line) ? SelectionSet(line) : view->selection();
    revert_hunks(*view->buffer, regions);
}

std::string toggle_inline_diff_command::caption(value const& args) {
    SP<TextBufferView> const& view = control.current_view();
    SelectionRegion line;
    if (!view || !line_under_event(*view, args, &line)) return "Toggle Diff Hunk";
    return view->buffer->inline_diff_regions().touches(line) ? "Hide Diff Hunk" : "Show Diff Hunk";
}

void toggle_inline_diff_command::run_text(SP<TextBufferView> const& view, value const& args) {
    SelectionRegion line;
    // With an event, "prefer_hide" is not read and false is passed.
    if (line_under_event(*view, args, &line))
        view->buffer->toggle_inline_diff(SelectionSet(line), false);
    else
        view->buffer->toggle_inline_diff(full_lines_of_selection(*view), bool_argument(args, "prefer_hide", false));
}
