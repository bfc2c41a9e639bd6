/*
 * Opens paths the desktop hands over, in two passes. The first deals with projects and workspaces
 * one by one and sets the rest aside; the window of the last one becomes the target for that rest.
 * The second looks for a window that already shows all the remaining paths, and only failing that
 * opens them in the target or a new window.
 */
#include "app/opening/open_paths.h"

#include <sys/stat.h>

#include "app/window/workspace/workspace_file.h"
#include "app/windows/application_window_list.h"
#include "core/path_functions.h"
#include "platform/interfaces/window.h"
#include "platform/native_window.h"

namespace {

// "always", "finder_only" or true: the desktop's requests take a new window.
bool desktop_opens_new_window(settings const& preferences) {
    value const* v = preferences.get("open_files_in_new_window");
    if (!v) return false;
    if (v->kind() == vkSTRING) return v->as_string() == "always" || v->as_string() == "finder_only";
    return v->kind() == vkBOOL && v->as_bool();
}

void bring_to_front(edit_window* w) {
    if (px_window_t* native = w->window() ? w->window()->native_window() : nullptr) px_window_present(native);
}

}  // namespace

void open_paths(application_window_list& windows, std::vector<std::string> const& paths) {
    edit_window* target = windows.last_shown_window();
    // A non-empty window is dropped as target when new windows are preferred; an empty one is kept
    // and filled. A workspace opened below can still set the target again.
    if (target && desktop_opens_new_window(*windows.preferences()) && !target->is_empty()) target = nullptr;

    // Folders are collected here too and told apart only when opened.
    std::vector<std::string> files;
    for (std::string const& path : paths) {
        substring const ext = extension(substring(path));
        if (ext != substring("corvane-project") && ext != substring("corvane-workspace")) {
            files.push_back(path);
            continue;
        }
        std::string const workspace = workspace_for_opened_path(path);
        edit_window* has = windows.find_window_with_workspace(substring(workspace));
        if (!has) {
            has = windows.create_window();
            // A fresh window has nothing to ask about.
            if (has) has->switch_workspace(workspace);
        }
        if (!has) continue;
        has->window()->show(true);
        target = has;
    }
    if (files.empty()) return;

    // One window must show every file. If one window shows a.c and another b.c, neither qualifies,
    // and both files go to the target.
    for (edit_window* w : windows.windows()) {
        bool shows_all = true;
        for (std::string const& file : files) shows_all = shows_all && w->find_open_file(substring(file), -1);
        if (!shows_all) continue;
        // Opening the first file again in the window that has it selects it there; the others are
        // not touched.
        w->open_file(substring(files.front()), 0, -1, 0);
        bring_to_front(w);
        return;
    }
    if (!target) target = windows.create_window();
    if (!target) return;
    target->window()->show(true);
    for (std::string const& file : files) {
        struct stat info;
        // A path that cannot be examined goes to open_file. No position flag is passed, so ":12"
        // at the end stays part of the name.
        if (stat(file.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            target->add_folder(substring(file), false);
        } else {
            target->open_file(substring(file), 0, -1, 0);
        }
    }
}
