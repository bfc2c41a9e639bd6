/*
 * Gives each dialog one entry point that chooses its destination at the moment of the call. A
 * backend receives the callable itself, while the desktop's functions take a plain function
 * pointer and an untyped data pointer. dialog_callable makes both halves of that pair, and they
 * must come from the same instantiation because the trampoline casts the pointer back unchecked.
 */
#pragma once
// The dialogs with a move-only callable in place of a callback and its user
// data: the callable is moved into a heap record that the dialog's single
// call back runs and then frees. The open, folder, save, OK/cancel,
// unsaved-changes and yes/no/cancel dialogs and the message box go to the
// installed dialog backend when there is one.

#include <utility>
#include <vector>

#include "core/function.h"
#include "core/substring.h"
#include "platform/dialogs/dialog_backend.h"
#include "platform/dialogs/dialog_results.h"
#include "platform/dialogs/file_dialogs.h"
#include "platform/dialogs/message_dialogs.h"

// Result is the exact parameter type of the matching callback: a const reference for the result
// structs, a plain value for bool and dialog_answer. That lets trampoline be passed as
// px_path_callback and its like without a cast.
template <class Result>
class dialog_callable {
public:
    using callable = function<void(Result) &&>;

    // The user data for `trampoline`, which owns it from then on.
    static void* record(callable done) { return new callable(std::move(done)); }
    // Has to run once for each record: a second run would use freed memory, and without a run the
    // callable would leak.
    static void trampoline(Result result, void* data) {
        auto* done = static_cast<callable*>(data);
        // The callable can only be invoked as an rvalue, hence the move. The record is deleted
        // after the call, so that what it captured stays alive while it runs.
        std::move (*done)(result);
        delete done;
    }
};

using path_list_callable = dialog_callable<path_list_result const&>;
using path_callable = dialog_callable<path_result const&>;
using answer_callable = dialog_callable<dialog_answer>;
using confirmation_callable = dialog_callable<bool>;

inline void open_file_dialog(px_window_t* window, std::vector<px_file_type> const& file_types, substring folder,
                             bool multiple, path_list_callable::callable done) {
    // Returning the void call leaves the function here, so `done` is moved from on one path only.
    // A dialog already open is not affected by a backend installed later.
    if (dialog_backend* backend = installed_dialog_backend())
        return backend->open_file(window, file_types, folder, multiple, std::move(done));
    px_open_file_dialog(window, file_types, folder, multiple, path_list_callable::trampoline,
                        path_list_callable::record(std::move(done)));
}

inline void save_file_dialog(px_window_t* window, std::vector<px_file_type> const& file_types, substring folder,
                             substring default_name, substring extension, path_callable::callable done) {
    if (dialog_backend* backend = installed_dialog_backend())
        return backend->save_file(window, file_types, folder, default_name, extension, std::move(done));
    // record allocates while the arguments are evaluated; from this call on, the desktop dialog's
    // call back is what frees the callable.
    px_save_file_dialog(window, file_types, folder, default_name, extension, path_callable::trampoline,
                        path_callable::record(std::move(done)));
}

inline void select_folder_dialog(px_window_t* window, substring folder, bool multiple,
                                 path_list_callable::callable done) {
    if (dialog_backend* backend = installed_dialog_backend())
        return backend->select_folder(window, folder, multiple, std::move(done));
    // The answer arrives as a list even when `multiple` is false, so callers handle it as they do
    // the open dialog's.
    px_select_folder_dialog(window, folder, multiple, path_list_callable::trampoline,
                            path_list_callable::record(std::move(done)));
}

// The answer has three values and must not be tested as a bool: dialog_no is 2 and would count as
// true, just like dialog_yes.
inline void show_unsaved_changes_dialog(px_window_t* window, char const* message, char const* title,
                                        char const* save_label, answer_callable::callable done) {
    if (dialog_backend* backend = installed_dialog_backend())
        return backend->unsaved_changes(window, message, title, save_label, std::move(done));
    px_show_unsaved_changes_dialog(window, message, title, save_label, answer_callable::trampoline,
                                   answer_callable::record(std::move(done)));
}

// A plain bool is enough here, with true for confirmed. The window may be null, as when a failed
// move to the trash asks its question.
inline void ok_cancel_dialog(px_window_t* window, char const* message, char const* title, char const* ok_label,
                             confirmation_callable::callable done) {
    if (dialog_backend* backend = installed_dialog_backend())
        return backend->ok_cancel(window, message, title, ok_label, std::move(done));
    px_ok_cancel_dialog(window, message, title, ok_label, confirmation_callable::trampoline,
                        confirmation_callable::record(std::move(done)));
}

// Uses the same callable type as the unsaved-changes dialog, so one handler can serve both.
inline void yes_no_cancel_dialog(px_window_t* window, char const* message, char const* title, char const* yes_label,
                                 char const* no_label, answer_callable::callable done) {
    if (dialog_backend* backend = installed_dialog_backend())
        return backend->yes_no_cancel(window, message, title, yes_label, no_label, std::move(done));
    px_yes_no_cancel_dialog(window, message, title, yes_label, no_label, answer_callable::trampoline,
                            answer_callable::record(std::move(done)));
}

// There is no callable to report the closing. A backend returns at once where the desktop's box
// blocks, so code after this call cannot count on the message having been read.
inline void message_box(px_window_t* window, char const* message) {
    if (dialog_backend* backend = installed_dialog_backend()) return backend->message_box(window, message);
    px_message_box(window, message);
}
