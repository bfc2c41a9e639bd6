/*
 * Steps the current buffer's history back and forth or repeats its last change. Captions, enabled
 * checks and runs each look the buffer up anew, so they follow the control when it switches views,
 * and without a view they fall back to a fixed caption, false or no action. Undo and redo share a
 * helper that shows a status before stepping; the soft commands step without one. redo_or_repeat
 * picks between the two kinds of action by the state of the history.
 */
#include "tandril/text/view/commands/undo_commands.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/commands/command_status.h"
#include "tandril/text/view/commands/named_command_caption.h"
#include "tandril/text/view/commands/repeat_last_command.h"
#include "tandril/text/view/scrolling.h"
#include "tandril/text/view/undo_and_show.h"

namespace {

// `verb` + " " + the caption of the named command, or `fallback` when it
// names none the control knows.
std::string history_caption(text_control_interface& control, char const* verb, std::string const& command_string,
                            value_map const* context, std::string fallback) {
    std::string caption;
    // With the verb "Undo" and a command captioned "Insert Characters" the result is "Undo Insert
    // Characters"; with no such command it is the fallback alone.
    if (!named_command_caption(control, command_string, context, &caption)) return fallback;
    return std::string(verb) + " " + caption;
}

// The pointer is borrowed from the view, so callers use it at once and don't store it. Null means
// there is no view.
TextBuffer* buffer_of(text_control_interface& control) {
    SP<TextBufferView> const& view = control.current_view();
    return view ? view->buffer.get() : nullptr;
}

// The last step restored text by undoing, so repeating now would redo what
// the user just took back.
bool undone_last(TextBuffer const& buffer) { return buffer.is_text_restored(); }

// "Undo: Insert Characters" before undoing, then the step.
void step_with_status(text_control_interface& control, value_map const* context, char const* verb,
                      std::string const& command_string, void (*step)(TextBufferView&)) {
    // A counted reference of its own keeps the view alive through the status message and the step.
    SP<TextBufferView> const view = control.current_view();
    if (!view) return;
    std::string caption;
    // The caption is looked up before the step, while the command is still the next one to undo or
    // redo. An unnamed one shows just the verb.
    bool const named = named_command_caption(control, command_string, context, &caption);
    show_command_status(named ? std::string(verb) + ": " + caption : std::string(verb));
    step(*view);
}

}  // namespace

std::string undo_command::caption(value const&, value_map const* context) {
    TextBuffer* buffer = buffer_of(control);
    if (!buffer) return "Undo";
    // Undo names the last modifying command, while soft undo below names the last command of any
    // kind.
    return history_caption(control, "Undo", buffer->last_modifying_command().command, context, "Undo");
}

void undo_command::run(value const&, value_map const* context) {
    TextBuffer* buffer = buffer_of(control);
    if (!buffer) return;
    // can_undo is not tested here; that is left to is_enabled.
    step_with_status(control, context, "Undo", buffer->last_modifying_command().command, undo_and_show);
}

bool undo_command::is_enabled(value const&) {
    TextBuffer* buffer = buffer_of(control);
    return buffer && buffer->can_undo();
}

std::string redo_command::caption(value const&, value_map const* context) {
    TextBuffer* buffer = buffer_of(control);
    if (!buffer) return "Redo";
    return history_caption(control, "Redo", buffer->next_modifying_redo_command().command, context, "Redo");
}

void redo_command::run(value const&, value_map const* context) {
    TextBuffer* buffer = buffer_of(control);
    if (!buffer) return;
    step_with_status(control, context, "Redo", buffer->next_modifying_redo_command().command, redo_and_show);
}

bool redo_command::is_enabled(value const&) {
    TextBuffer* buffer = buffer_of(control);
    return buffer && buffer->can_redo();
}

std::string soft_undo_command::caption(value const& args, value_map const* context) {
    TextBuffer* buffer = buffer_of(control);
    if (!buffer) return command::caption(args);
    // The verb is plain "Undo" for the soft step too; only the fallback, the command's default
    // caption, tells the two apart.
    return history_caption(control, "Undo", buffer->last_command().command, context, command::caption(args));
}

void soft_undo_command::run(value const&) {
    if (SP<TextBufferView> const view = control.current_view()) soft_undo_and_show(*view);
}

bool soft_undo_command::is_enabled(value const&) {
    TextBuffer* buffer = buffer_of(control);
    return buffer && buffer->can_soft_undo();
}

std::string soft_redo_command::caption(value const& args, value_map const* context) {
    TextBuffer* buffer = buffer_of(control);
    if (!buffer) return command::caption(args);
    return history_caption(control, "Redo", buffer->next_redo_command().command, context, command::caption(args));
}

void soft_redo_command::run(value const&) {
    if (SP<TextBufferView> const view = control.current_view()) soft_redo_and_show(*view);
}

bool soft_redo_command::is_enabled(value const&) {
    TextBuffer* buffer = buffer_of(control);
    return buffer && buffer->can_soft_redo();
}

std::string redo_or_repeat_command::caption(value const&, value_map const* context) {
    TextBuffer* buffer = buffer_of(control);
    if (!buffer) return "Redo";
    // After an undo the caption stays with "Redo" even if nothing can be redone, matching run,
    // which then does not repeat.
    if (buffer->can_redo() || undone_last(*buffer))
        return history_caption(control, "Redo", buffer->next_modifying_redo_command().command, context, "Redo");
    // The fallback is "Redo" here as well, so a last command without a caption never gives a bare
    // "Repeat".
    return history_caption(control, "Repeat", buffer->last_modifying_command().command, context, "Redo");
}

void redo_or_repeat_command::run(value const&) {
    SP<TextBufferView> const view = control.current_view();
    if (!view) return;
    TextBuffer& buffer = *view->buffer;
    // Redo comes first, and repeating is reached only when nothing is left to redo. In the
    // remaining case, right after an undo, the run does nothing.
    if (buffer.can_redo()) {
        buffer.redo(nullptr);
        // The buffer is stepped directly and not through redo_and_show, so the selection has to be
        // brought into view here.
        show_view_selection(*view, show_centered | show_animated);
    } else if (!undone_last(buffer)) {
        repeat_last_command(control);
    }
}

bool redo_or_repeat_command::is_enabled(value const&) {
    TextBuffer* buffer = buffer_of(control);
    // Mirrors the branches of run, with can_undo added: without an undoable change there is
    // nothing to repeat. So can_redo false, can_undo true and no undo just made gives true.
    return buffer && (buffer->can_redo() || (buffer->can_undo() && !undone_last(*buffer)));
}

std::string repeat_command::caption(value const& args, value_map const* context) {
    TextBuffer* buffer = buffer_of(control);
    if (!buffer) return command::caption(args);
    // Names the same last modifying command that is_enabled tests, with the default caption when
    // it can't be named.
    return history_caption(control, "Repeat", buffer->last_modifying_command().command, context,
                           command::caption(args));
}

void repeat_command::run(value const&) { repeat_last_command(control); }

bool repeat_command::is_enabled(value const&) {
    TextBuffer* buffer = buffer_of(control);
    // An empty command string means that the history holds no change to repeat.
    return buffer && !buffer->last_modifying_command().command.empty();
}
