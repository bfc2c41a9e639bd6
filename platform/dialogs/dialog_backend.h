#pragma once
// Where the confirmation, open, save and font dialogs go: the desktop's own dialogs
// unless a backend is installed, as tests do to answer them from a script.
// Main thread only.

#include <cstdint>
#include <optional>
#include <vector>

#include "core/function.h"
#include "core/substring.h"
#include "platform/dialogs/dialog_results.h"

struct px_window_t;

class dialog_backend {
public:
    virtual ~dialog_backend() = default;

    // Each calls `done` exactly once, on this or a later main-queue turn.
    virtual void ok_cancel(px_window_t* window, char const* message, char const* title, char const* ok_label,
                           function<void(bool) &&> done) = 0;
    virtual void save_file(px_window_t* window, std::vector<px_file_type> const& file_types, substring folder,
                           substring default_name, substring extension,
                           function<void(path_result const&) &&> done) = 0;
    virtual void unsaved_changes(px_window_t* window, char const* message, char const* title,
                                 char const* save_label, function<void(dialog_answer) &&> done) = 0;
    virtual void yes_no_cancel(px_window_t* window, char const* message, char const* title, char const* yes_label,
                               char const* no_label, function<void(dialog_answer) &&> done) = 0;
    // In place of the blocking message box: returns at once.
    virtual void message_box(px_window_t* window, char const* message) = 0;
    // A backend that does not script these answers that nothing was chosen.
    virtual void open_file(px_window_t*, std::vector<px_file_type> const&, substring, bool,
                           function<void(path_list_result const&) &&> done) {
        std::move(done)(path_list_result{});
    }
    virtual void select_folder(px_window_t*, substring, bool, function<void(path_list_result const&) &&> done) {
        std::move(done)(path_list_result{});
    }
    virtual void choose_font(px_window_t*, char const*, std::optional<int32_t>,
                             function<void(font_result const&) &&> done) {
        std::move(done)(font_result{});
    }
};

// Null (the start) means the desktop's dialogs. The backend is not owned and
// must stay alive while installed.
void install_dialog_backend(dialog_backend* backend);
dialog_backend* installed_dialog_backend();
