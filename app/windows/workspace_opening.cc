// Which window a project or workspace file goes to, when a command or a
// dialog opens one.

#include "app/window/workspace/workspace_file.h"
#include "app/windows/application_window_list.h"
#include "core/path_functions.h"
#include "platform/native_window.h"

namespace {

// The most recent window when it may take the file, else a new one; null
// when none could be made.
edit_window* target_window(application_window_list& windows, bool reuse_only_empty) {
    edit_window* recent = windows.last_shown_window();
    if (recent && (!reuse_only_empty || recent->is_empty())) return recent;
    return windows.create_window(0, 0, std::string(), nullptr);
}

void show(edit_window* w) {
    if (w->window()) w->window()->show(true);
}

}  // namespace

void application_window_list::open_project(std::string const& path, bool reuse_only_empty) {
    edit_window* target = target_window(*this, reuse_only_empty);
    if (!target) return;
    target->set_project_path(path);
    show(target);
}

void application_window_list::open_workspace(std::string const& path, bool reuse_only_empty) {
    if (edit_window* has = find_window_with_workspace(substring(path)); has && has->window()) {
        if (px_window_t* native = has->window()->native_window()) px_window_present(native);
        return;
    }
    edit_window* target = target_window(*this, reuse_only_empty);
    if (!target) return;
    target->open_workspace(path);
    show(target);
}

void application_window_list::open_project_or_workspace(std::string const& path, bool prefer_new_window) {
    open_workspace(workspace_for_opened_path(path), prefer_new_window);
}
