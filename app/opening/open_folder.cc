/*
 * Serves two requests that need a window: a folder to open and a new document.
 */
#include "app/opening/open_folder.h"

#include "app/windows/application_window_list.h"
#include "platform/interfaces/window.h"
#include "platform/window_geometry.h"

void open_folder(application_window_list& windows, std::string const& path) {
    // Recorded before a window is sought, so the folder enters the history even if no window can
    // be made.
    windows.folder_history().add(std::string(path));
    edit_window* target = windows.last_shown_window();
    if (!target || !target->is_empty()) target = windows.create_window();
    if (!target) return;
    target->add_folder(substring(path), false);
    target->window()->show(true);
}

void new_file_request(application_window_list& windows) {
    edit_window* front = nullptr;
    for (edit_window* w : windows.windows()) {
        px_window_t* native = w->window() ? w->window()->native_window() : nullptr;
        // The loop does not stop at a match, so of several windows on the current desktop the last
        // in the list is taken.
        if (native && px_window_is_on_current_desktop(native)) front = w;
    }
    if (front) {
        front->new_file(-1, 0, substring());
        return;
    }
    // The new window gets no new_file call; it is only shown.
    if (edit_window* made = windows.create_window()) made->window()->show(true);
}
