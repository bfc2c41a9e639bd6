/*
 * Connects a text control's events to its completion handler. Typing arms a delayed request, which
 * ends in the same opening step as an explicit one; the handler reports back through a callback
 * that repaints, falls back or closes the list. A request arriving while a query for older text is
 * still running is parked, and is run again only if that query finds nothing. The timers, the
 * parked request and the restore flags are shared by these paths, so the order in which they are
 * cleared matters.
 */
#include "tandril/text/view/auto_complete/text_control_auto_complete.h"

#include <utility>

#include "core/main_thread_queue.h"
#include "core/value.h"
#include "tandril/text/control/interfaces/text_control_interface.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/auto_complete/auto_complete_trigger.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "tandril/text/view/commands/command_status.h"
#include "ui/commands/command.h"
#include "ui/control/messages.h"

text_control_auto_complete::text_control_auto_complete(text_control_interface* control,
                                                       auto_complete_services services)
    : handler(control, services.history, services.snippets, services.completions, services.plugins),
      control(control) {}

text_control_auto_complete::~text_control_auto_complete() {
    // Both timers capture this object, so neither may fire after it is gone.
    cancel_delayed_request();
    px_cancel_timeout(parked_rerun);
}

void text_control_auto_complete::cancel_delayed_request() {
    px_cancel_timeout(delayed_request);
    delayed_request = SP<px_timeout_work_proxy>();
}

void text_control_auto_complete::on_typed(char32_t typed) {
    TextBufferView& view = *control->current_view();
    typing_trigger const trigger =
        typing_trigger_for(view, typed, handler.state() != auto_complete_handler::idle, handler.is_active());
    // Hiding comes before the offer test, because one character may both close the current list
    // and ask for a new one.
    if (trigger.hide_list) hide();
    if (!trigger.offer) return;
    // At most one delayed request is pending; a new character replaces the earlier one and
    // restarts the delay.
    cancel_delayed_request();
    uint32_t const count = view.buffer->change_count();
    uint32_t const flags = typing_request_flags(view, trigger);
    // A request made for text that has changed since, or for a control that
    // lost the focus meanwhile, is dropped.
    delayed_request = px_set_timeout(
        [this, count, flags]() {
            // The handle is dropped first, since this timer has already fired and the call below
            // may arm or cancel others.
            delayed_request = SP<px_timeout_work_proxy>();
            if (control->current_view()->buffer->change_count() != count || !control->has_keyboard_focus()) return;
            show(true, flags, std::string());
        },
        trigger.delay_ms);
}

void text_control_auto_complete::on_selection_modified() {
    // Typing arms its request after the edit's own selection change.
    cancel_delayed_request();
    if (!handler.is_active()) return;
    // A false return closes the list at once. The callback instead reports the outcome of a
    // refresh, and closes the list unless there is something to show.
    bool const keep = handler.on_selection_modified([this](auto_complete_handler::init_result result) {
        if (result != auto_complete_handler::shown) hide();
        else control->invalidate();
    });
    if (!keep) hide();
}

void text_control_auto_complete::show(bool typing, uint32_t flags, std::string const& default_text) {
    TextBufferView& view = *control->current_view();
    if (bool_view_setting(view, "auto_complete_disabled", false)) return;
    uint32_t const count = view.buffer->change_count();
    if (handler.state() == auto_complete_handler::querying && handler.opened_change_count() != count) {
        // Only the newest request is parked; another one overwrites it. With an unchanged text
        // count the request goes on to the handler instead.
        parked = parked_request{true, typing, flags, default_text};
        return;
    }
    // The handler is hidden directly, because this object's own hide would also cancel the delayed
    // request and use up preserve_next_hide.
    if (handler.state() == auto_complete_handler::built) handler.hide();
    handler.init(typing ? flags : flags | auto_complete_explicit, count,
                 [this, typing, default_text](auto_complete_handler::init_result result) {
                     on_result(typing, default_text, result);
                 });
}

void text_control_auto_complete::on_result(bool typing, std::string const& default_text,
                                           auto_complete_handler::init_result result) {
    // The parked request is taken out before anything else, since hide() below may clear it. If
    // the list was shown, the request is simply dropped.
    parked_request rerun = std::move(parked);
    parked = parked_request();
    if (result == auto_complete_handler::shown) {
        control->invalidate();
        if (reposition_popup) reposition_popup();
        return;
    }
    // Only an explicit request gets a fallback: the default text is inserted, or a status message
    // appears. Typing that finds nothing stays silent.
    if (result == auto_complete_handler::nothing_to_show && !typing) {
        if (!default_text.empty()) {
            value args;
            args.set_object()["characters"] = value(default_text);
            if (command* insert = control->find_command("insert")) insert->run(args);
        } else {
            show_command_status("No available completions");
        }
    }
    hide();
    if (result == auto_complete_handler::nothing_to_show && rerun.present) {
        // The rerun goes through a zero-delay timer, so the handler's callback returns before the
        // handler is started again.
        parked_rerun = px_set_timeout(
            [this, rerun = std::move(rerun)]() {
                parked_rerun = SP<px_timeout_work_proxy>();
                show(rerun.typing, rerun.flags, rerun.default_text);
            },
            0);
    }
}

void text_control_auto_complete::commit_completion() {
    if (handler.is_active()) handler.commit(true);
    TextBufferView& view = *control->current_view();
    TextBuffer& buffer = *view.buffer;
    SelectionSet const& selection = view.selection();
    if (selection.empty() || !control->has_keyboard_focus()) {
        hide();
        return;
    }
    // Read after the commit, which may have moved the caret. The last selection region decides,
    // and 0 stands for no character: with a size of 5 and the caret at 5, after is 0 and nothing
    // reopens.
    int64_t const caret = selection[selection.size() - 1].b;
    char32_t const before = caret > 0 ? buffer.char_at(caret - 1) : 0;
    char32_t const after = caret < buffer.size() ? buffer.char_at(caret) : 0;
    // Here the end of the text does not count as the end of a word.
    bool const opens = before != 0 && before != '\n' && ends_completion_word(view, before) && after != 0 &&
                       ends_completion_word(view, after) && auto_complete_selector_matches(view, caret);
    hide();
    if (!opens) return;
    bool const triggered = auto_complete_trigger_fires(view, before, caret, true);
    // A matching trigger opens an ordinary list; otherwise the likely flag restricts the request
    // to plug-in completions.
    reopen_after_commit(triggered ? 0 : auto_complete_likely | auto_complete_mini);
}

void text_control_auto_complete::reopen_after_commit(uint32_t flags) {
    // This bypasses show(), so an empty result closes the list without a status message, default
    // text or parked rerun.
    handler.init(flags, control->current_view()->buffer->change_count(),
                 [this](auto_complete_handler::init_result result) {
                     if (result != auto_complete_handler::shown) {
                         hide();
                         return;
                     }
                     handler.reposition();
                     control->invalidate();
                     if (reposition_popup) reposition_popup();
                 });
}

void text_control_auto_complete::hide() {
    cancel_delayed_request();
    if (handler.state() == auto_complete_handler::idle) return;
    // The preserving branch keeps the parked request and records the flags for focus_gained(); the
    // ordinary one drops the parked request. The preserve flag covers a single hide.
    if (preserve_next_hide) {
        restore_on_focus = handler.hide_keeping_preview(&restore_flags);
    } else {
        parked = parked_request();
        handler.hide();
    }
    preserve_next_hide = false;
    if (reposition_popup) reposition_popup();
}

void text_control_auto_complete::focus_gained() {
    if (!restore_on_focus) return;
    // The saved state is cleared before show(), so one preserved hide leads to one restore. Flags
    // with the explicit bit make typing false, which sends the request back as an explicit one.
    uint32_t const flags = restore_flags;
    restore_on_focus = false;
    restore_flags = 0;
    show(!(flags & auto_complete_explicit), flags, std::string());
}

bool text_control_auto_complete::answers_context(context_query const& query, bool* result) const {
    bool state;
    if (query.key == substring("auto_complete_visible")) state = handler.is_active();
    else if (query.key == substring("auto_complete_primed")) state = handler.is_open();
    else return false;
    // An operand that is not boolean counts as true. With the list visible, operand false and op
    // 1, the test is true != false, so the result is true. An unknown key has already returned
    // without touching the result.
    bool const operand = query.operand.kind() == vkBOOL ? query.operand.as_bool() : true;
    if (query.op == 0) *result = state == operand;
    else if (query.op == 1) *result = state != operand;
    else *result = false;
    return true;
}
