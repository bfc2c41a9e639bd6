// The text control's side of auto-complete: the list logic made on first
// use over the control's services and plug-in handler, the typing and
// focus events it follows, and the list's answers for moves and commits.

#include <utility>

#include "tandril/text/control/completion_list/completion_popup.h"
#include "tandril/text/control/popups/text_control_popups.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/view/auto_complete/auto_complete_window.h"
#include "tandril/text/view/auto_complete/text_control_auto_complete.h"

// Forwards the control's completion commands and questions to a list logic object that
// completion() makes when first needed. Showing, committing and preserving on focus loss go
// through completion() and so may make it; hiding and the queries test completion_ first and
// answer false, null or 0 without it. Replacing the history discards the object. Apart from it,
// one stored continuation receives delivered completions until it reports that it is done.
text_control_auto_complete& tandril_text_control::completion() {
    if (!completion_) {
        auto_complete_services const given{services.completion_history, services.snippets, services.completions,
                                           handler_.get()};
        completion_ = std::make_unique<text_control_auto_complete>(this, given);
        completion_->reposition_popup = [this] { position_popup(); };
    }
    return *completion_;
}

void tandril_text_control::set_completion_history(selection_history_store* history) {
    // The same history leaves an open list undisturbed.
    if (history == services.completion_history) return;
    services.completion_history = history;
    // The list logic holds the history it was made with: it is made again
    // on next use.
    if (completion_) completion_->hide();
    completion_.reset();
}

bool tandril_text_control::is_auto_complete_visible() { return completion_ && completion_->shown(); }

void tandril_text_control::preserve_auto_complete_on_focus_lost() { completion().preserve_on_focus_lost(); }

bool tandril_text_control::auto_complete_shown() { return is_auto_complete_visible(); }
bool tandril_text_control::auto_complete_at_first() { return completion_ && completion_->at_first(); }
bool tandril_text_control::auto_complete_at_last() { return completion_ && completion_->at_last(); }
bool tandril_text_control::auto_complete_highlight_moved() { return completion_ && completion_->highlight_moved(); }

void tandril_text_control::auto_complete_highlight_next() {
    if (completion_) completion_->highlight_next();
}

void tandril_text_control::auto_complete_highlight_previous() {
    if (completion_) completion_->highlight_previous();
}

// On false the output is left untouched, so a caller must test the result before using the id.
bool tandril_text_control::auto_complete_query_change_id(undo_change_id* out) {
    if (!completion_ || !completion_->handler.is_active()) return false;
    *out = completion_->handler.live_query_change_id();
    return true;
}

// Gives the placed rectangle when the popup is a completion_popup that is open. An empty
// rectangle, such as one from x 10 to 10, returns false although the output has already been
// written.
bool tandril_text_control::completion_list_rect(rect* out) {
    if (auto_complete_state() != auto_complete_handler::visible) return false;
    auto_complete_window* const window = auto_complete_popup();
    // The window may hold another kind of popup, for which the cast gives null.
    auto* const drawn = window ? dynamic_cast<completion_popup*>(&window->popup()) : nullptr;
    if (!drawn || !drawn->shown().is_open()) return false;
    *out = drawn->shown().placed_rect();
    return out->x1 > out->x0 && out->y1 > out->y0;
}

auto_complete_window* tandril_text_control::auto_complete_popup() {
    return completion_ ? completion_->handler.shown_window() : nullptr;
}

void tandril_text_control::show_auto_complete(bool typing, uint32_t flags, std::string const& default_text) {
    completion().show(typing, flags, default_text);
}

void tandril_text_control::commit_completion() { completion().commit_completion(); }

void tandril_text_control::hide_auto_complete() {
    if (completion_) completion_->hide();
}

int tandril_text_control::auto_complete_state() const {
    return completion_ ? static_cast<int>(completion_->handler.state()) : 0;
}

// Replaces a continuation still waiting, without calling it.
void tandril_text_control::set_completions_continuation(completions_continuation continuation) {
    completions_waiting = std::move(continuation);
}

// Without a waiting continuation the list is dropped. Otherwise the continuation takes it over and
// tells by its result whether it is finished.
void tandril_text_control::deliver_completions(int runner, uint32_t query, completion_data&& list) {
    if (!completions_waiting) return;
    // Taken out for the call, which may store a new one.
    completions_continuation current = std::move(completions_waiting);
    // A moved-from callable may still test as set, which would spoil the check after the call.
    completions_waiting = nullptr;
    bool const done = current(runner, query, std::move(list));
    // An unfinished continuation goes back for the next delivery, unless the call stored a new
    // one, which then wins.
    if (!done && !completions_waiting) completions_waiting = std::move(current);
}
