#pragma once
// The text control's side of auto-complete: it owns the control's handler,
// turns typing into delayed requests, runs the requests that commands and
// typing make (parking one that arrives while a query for older text is
// still running), commits and closes the list, and answers the list queries
// of vertical moves and the context keys. The real control and the headless
// test control both forward to it. Main thread only.

#include <cstdint>
#include <string>

#include "core/function.h"
#include "core/ref_counted.h"
#include "core/substring.h"
#include "tandril/text/view/auto_complete/auto_complete_handler.h"

class px_timeout_work_proxy;
struct context_query;

// What the text sheet and the text services hand the control; any may be null.
struct auto_complete_services {
    selection_history_store* history = nullptr;
    SnippetManager const* snippets = nullptr;
    completion_loader* completions = nullptr;
    plugin_handler* plugins = nullptr;
};

class text_control_auto_complete {
public:
    // The delays run on the main queue's timeouts (and its clock).
    text_control_auto_complete(text_control_interface* control, auto_complete_services services);
    ~text_control_auto_complete();
    text_control_auto_complete(text_control_auto_complete const&) = delete;
    text_control_auto_complete& operator=(text_control_auto_complete const&) = delete;

    // After a typed character was inserted before the carets.
    void on_typed(char32_t typed);
    // After the selection or the text changed.
    void on_selection_modified();

    // A request from typing or from a command; an explicit request that
    // finds nothing types `default_text`, or says so in the status bar.
    void show(bool typing, uint32_t flags, std::string const& default_text);
    // Commits the highlighted row, then opens a new list when the text now
    // before the caret asks for one.
    void commit_completion();
    // Cancels a delayed request and closes the list.
    void hide();
    // The next hide keeps the highlighted row as a preview (a plug-in asks),
    // and the list comes back when the control gets the focus again.
    void preserve_on_focus_lost() { preserve_next_hide = true; }
    void focus_gained();

    // The list as "move" by lines works it.
    bool shown() const { return handler.is_open(); }
    bool at_first() const { return handler.is_first_row_selected(); }
    bool at_last() const { return handler.is_last_row_selected(); }
    bool highlight_moved() const { return handler.is_user_selected(); }
    void highlight_next() { handler.select_next(); }
    void highlight_previous() { handler.select_previous(); }

    // "auto_complete_visible" (built or open) and "auto_complete_primed"
    // (open); false for other keys.
    bool answers_context(context_query const& query, bool* result) const;

    auto_complete_handler handler;
    // Places the control's popup again after the list opened or closed.
    function<void()> reposition_popup;

private:
    struct parked_request {
        bool present = false;
        bool typing = false;
        uint32_t flags = 0;
        std::string default_text;
    };

    void on_result(bool typing, std::string const& default_text, auto_complete_handler::init_result result);
    void reopen_after_commit(uint32_t flags);
    void cancel_delayed_request();

    text_control_interface* const control;
    SP<px_timeout_work_proxy> delayed_request;
    SP<px_timeout_work_proxy> parked_rerun;
    parked_request parked;
    bool preserve_next_hide = false;
    // A preserved list to open again on focus, with its request's flags.
    bool restore_on_focus = false;
    uint32_t restore_flags = 0;
};
