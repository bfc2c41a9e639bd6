/*
 * Applies line-ending, encoding, revert and reopen requests to the buffer of the control's current
 * view. Small helpers turn the arguments into values and report failure for missing or unknown
 * names, so each command can stop before it touches the buffer. The setters change the buffer and
 * then mark it modified, while the other two commands load the file again.
 */
#include "tandril/text/view/commands/file_commands.h"

#include <string>

#include "core/line_ending.h"
#include "core/text_encoding.h"
#include "platform/dialogs/dialog_wrappers.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

namespace {

// Callers name line endings by their descriptions or by these short names,
// which the descriptions do not cover.
bool line_ending_argument(value const& args, line_ending* out) {
    substring type;
    if (!args.get_member("type", &type)) return false;
    // Descriptions are tried first, and the two short names only when no description matches.
    if (line_ending_from_description(type, out)) return true;
    if (type.icompare("CRLF") == 0) {
        *out = line_ending::CRLF;
        return true;
    }
    if (type.icompare("LF") == 0) {
        *out = line_ending::LF;
        return true;
    }
    return false;
}

// 0 when "encoding" is absent or names no encoding.
text_encoding encoding_argument(value const& args) {
    substring name;
    return args.get_member("encoding", &name) ? encoding_from_name(name) : 0;
}

// Shared by the enabled checks of revert and reopen, so both need a view whose buffer can be
// reverted.
bool can_reload(text_control_interface& control) {
    SP<TextBufferView> const& view = control.current_view();
    return view && view->buffer->can_revert();
}

}  // namespace

void set_line_ending_command::run(value const& args) {
    SP<TextBufferView> const view = control.current_view();
    line_ending ending;
    // `ending` has no value until the helper returns true, so nothing may read it before this test
    // passes.
    if (!view || !line_ending_argument(args, &ending)) return;
    view->buffer->set_line_endings(ending);
    view->buffer->mark_modified(view.get());
}

bool set_line_ending_command::is_checked(value const& args) {
    SP<TextBufferView> const& view = control.current_view();
    line_ending ending;
    // The order of the operands matters: the comparison is reached only with a view present and
    // `ending` filled in.
    return view && line_ending_argument(args, &ending) && view->buffer->line_endings() == ending;
}

bool set_encoding_command::is_enabled(value const& args) {
    return control.current_view() && encoding_argument(args) != 0;
}

void set_encoding_command::run(value const& args) {
    SP<TextBufferView> const view = control.current_view();
    text_encoding const code = encoding_argument(args);
    // Repeats the conditions of is_enabled, so a run that did not ask first still does nothing
    // without a view or a known encoding.
    if (!view || code == 0) return;
    view->buffer->set_encoding(code);
    view->buffer->mark_modified(view.get());
}

bool revert_command::is_enabled(value const&) { return can_reload(control); }

void revert_command::run(value const&) {
    SP<TextBufferView> const view = control.current_view();
    if (view) view->buffer->revert(view.get());
}

bool reopen_command::is_enabled(value const& args) { return can_reload(control) && encoding_argument(args) != 0; }

void reopen_command::run(value const& args) {
    // Not const, unlike the view in the other run methods, because it is moved into the dialog's
    // callback below.
    SP<TextBufferView> view = control.current_view();
    text_encoding const code = encoding_argument(args);
    if (!view || code == 0) return;
    // With no unsaved changes there is nothing to lose, so the file is reopened without asking.
    if (!view->buffer->is_dirty()) {
        view->buffer->reopen_with_encoding(code, view.get());
        return;
    }
    // The view, and through it the buffer, stays alive until the answer.
    ok_cancel_dialog(control.window(),
                     "Reopening will revert any unsaved changes. Are you sure you want to discard all unsaved "
                     "changes?",
                     "Revert Unsaved Changes?", "Discard", [view = std::move(view), code](bool confirmed) {
                         // The callback holds the view and the encoding by value and uses neither
                         // the command nor its arguments, which need not last until the answer.
                         // Declining leaves the buffer as it is.
                         if (confirmed) view->buffer->reopen_with_encoding(code, view.get());
                     });
}
