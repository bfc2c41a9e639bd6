/*
 * Decides when the clipboard commands are enabled and hands their work to the copy and paste
 * helpers. Cut and copy as HTML build on copy's enabling test, while the two paste commands share
 * one request function and differ there only in the indent flag. The pasted text is not inserted
 * here: the request carries the command string for the later edit.
 */
#include "tandril/text/view/commands/clipboard_commands.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "tandril/text/view/commands/command_status.h"
#include "tandril/text/view/copy_as_html.h"
#include "tandril/text/view/copy_to_clipboard.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/paste_request.h"
#include "tandril/text/view/selection_helpers.h"
#include "ui/commands/edit_command_string.h"
#include "ui/commands/event_arguments.h"

namespace {

bool takes_edits(text_control_interface& control) {
    SP<TextBufferView> const& view = control.current_view();
    return view && !refuses_text_operations(*view->buffer);
}

}  // namespace

bool copy_command::is_enabled(value const&) {
    TextBufferView const* view = control.current_view().get();
    if (!view_has_selection(view)) return false;
    // The setting matters only when no text is selected; selected text enables the command
    // whatever the setting says.
    return has_non_empty_selection(view) || bool_view_setting(*view, "copy_with_empty_selection", true);
}

void copy_command::run_text(SP<TextBufferView> const& view, value const&) {
    copy_to_clipboard(*view, px_clipboard, false);
}

// The qualified call is needed: a plain is_enabled(args) would dispatch back to this override and
// recurse.
bool cut_command::is_enabled(value const& args) { return copy_command::is_enabled(args) && takes_edits(control); }

void cut_command::run_text(SP<TextBufferView> const& view, value const&) {
    int64_t const cut = copy_to_clipboard(*view, px_clipboard, true);
    if (cut > 0) show_command_status("Cut " + character_count_text(cut));
}

void copy_as_html_command::run_text(SP<TextBufferView> const& view, value const& args) {
    uint32_t flags = 0;
    if (bool_argument(args, "enclosing_tags", false)) flags |= html_enclosing_tags;
    if (bool_argument(args, "minihtml", false)) flags |= html_minihtml;
    // The font arguments default to true while their flags mean leaving something out, so these
    // two tests are negated. A call without arguments ends with flags 0.
    if (!bool_argument(args, "font_size", true)) flags |= html_no_font_size;
    if (!bool_argument(args, "font_family", true)) flags |= html_no_font_family;
    copy_as_html(control, *view, flags);
}

bool paste_command::is_enabled(value const&) { return takes_edits(control); }

void paste_command::run_text(SP<TextBufferView> const&, value const& args) { request(args, false); }

void paste_command::request(value const& args, bool indent) {
    std::string kind;
    args.get_member("clipboard", &kind);
    // name() is virtual, so the edit is labelled "paste" or "paste_and_indent" after the command
    // that actually ran.
    request_paste(control, -1, kind == "selection" ? px_primary_selection : px_clipboard, indent,
                  control.is_multi_line(), format_edit_command_string(name(), args), nullptr);
}

std::string paste_and_indent_command::caption(value const&) { return "Paste and Indent"; }

void paste_and_indent_command::run_text(SP<TextBufferView> const&, value const& args) { request(args, true); }

void paste_selection_clipboard_command::run(value const& args) {
    int x = 0;
    int y = 0;
    value const* event;
    // event is set only when the member is found, so it must not be read outside this branch.
    if (args.find_member("event", &event)) event_position_int(*event, &x, &y);
    control.paste_at_point(x, y);
}
