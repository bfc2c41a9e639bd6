/*
 * Runs two commands on the control's current view: one guesses the indentation from the buffer's
 * text and writes it into the view's settings, the other passes its arguments on to the trimming
 * function. Neither does anything when the control has no current view.
 */
#include "tandril/text/view/commands/white_space_commands.h"

#include <string>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "tandril/text/view/commands/command_status.h"
#include "tandril/text/view/detect_buffer_indentation.h"
#include "tandril/text/view/trim_trailing_white_space.h"

namespace {

// Tabs with width 4 end the message in "tabs with width 4", spaces with width 2 in "2 spaces".
std::string indentation_message(bool use_tabs, unsigned int width) {
    std::string const amount = use_tabs ? "tabs with width " + std::to_string(width) : std::to_string(width) + " spaces";
    return "Detect Indentation: Setting indentation to " + amount;
}

}  // namespace

bool detect_indentation_command::is_enabled(value const&) {
    SP<TextBufferView> const& view = control.current_view();
    return view && !is_widget(*view);
}

void detect_indentation_command::run(value const& args) {
    SP<TextBufferView> const view = control.current_view();
    bool use_tabs = false;
    unsigned int width = 0;
    // A failed guess writes neither output, so returning here keeps the current settings and shows
    // no message.
    if (!view || !detect_buffer_indentation(*view->buffer, &use_tabs, &width)) return;
    settings& layer = *view->get_settings();
    layer.set("translate_tabs_to_spaces", value::make_bool(!use_tabs));
    layer.set("tab_size", value::make_int(width));
    // Notified once both keys are set, so whatever reacts reads a matching pair.
    layer.notify_changed();
    if (bool_argument(args, "show_message", true)) show_command_status(indentation_message(use_tabs, width));
}

void trim_trailing_white_space_command::run(value const& args) {
    SP<TextBufferView> const view = control.current_view();
    if (!view) return;
    trim_trailing_white_space(*view, bool_argument(args, "trim_on_caret", true),
                              bool_argument(args, "only_modified", false));
}
