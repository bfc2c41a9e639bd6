#pragma once
// The desktop's confirmations and message boxes. Main thread only. A null
// label selects the default; the title arguments are accepted and not
// shown. Non-blocking forms bring a non-null parent to the front, return at
// once and call back exactly once: with the user's answer, or with cancel
// (false) when the dialog goes without one, as when its parent closes.
// Blocking forms run a nested loop until the user answers.

#include "platform/dialogs/dialog_results.h"

struct px_window_t;

// Save (default, Return) answers yes, "Close _Without Saving" no, cancel
// and Escape cancel. A null window is a caller's mistake: logged and
// answered with cancel at once.
void px_show_unsaved_changes_dialog(px_window_t* window, char const* message, char const* title,
                                    char const* save_label, px_answer_callback callback, void* user_data);

// True only for the OK button (the default).
void px_ok_cancel_dialog(px_window_t* window, char const* message, char const* title, char const* ok_label,
                         px_confirmation_callback callback, void* user_data);
bool px_ok_cancel_dialog_sync(px_window_t* window, char const* message, char const* title, char const* ok_label);

// The default is cancel, so Return alone never says yes.
void px_yes_no_cancel_dialog(px_window_t* window, char const* message, char const* title, char const* yes_label,
                             char const* no_label, px_answer_callback callback, void* user_data);
dialog_answer px_yes_no_cancel_dialog_sync(px_window_t* window, char const* message, char const* title,
                                           char const* yes_label, char const* no_label);

// Blocking, one OK button; both names are the same dialog.
void px_message_box(px_window_t* window, char const* message);
void px_show_message_box(px_window_t* window, char const* message);
