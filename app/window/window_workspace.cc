// The window's workspace: its state kept in a workspace file beside the
// project, saved before every switch, and switched, closed and chosen from
// "Switch Project". No step clears a sheet whose unsaved text is not safe
// in a file just written.

#include "app/window/edit_window.h"
#include "app/window/filter_window_opener.h"
#include "app/window/folders/folder_list.h"
#include "app/window/sheet_kinds/setting_values.h"
#include "app/window/window_list.h"
#include "app/window/workspace/project_switcher_entries.h"
#include "app/window/workspace/workspace_file.h"
#include "core/main_thread_queue.h"
#include "core/notification_manager.h"
#include "core/path_functions.h"
#include "platform/dialogs/dialog_wrappers.h"
#include "platform/interfaces/window.h"
#include "platform/native_window.h"

namespace {

// Null before the notification manager exists; the workspace functions then log their errors
// instead.
notification_target* shown_errors() { return has_notification_manager() ? notification_manager() : nullptr; }

void show_status(std::string const& text) {
    if (has_notification_manager()) notification_manager()->set_status(text);
}

void bring_to_front(edit_window* w) {
    if (px_window_t* native = w->window() ? w->window()->native_window() : nullptr) px_window_present(native);
}

}  // namespace

// On unless the preference says otherwise. It decides both the mode save_workspace writes and
// whether unsaved text counts as kept.
bool edit_window::keeps_sheets_in_workspace() const { return bool_setting(*preferences_, "hot_exit_projects", true); }

// Having no workspace counts as success. A failed write is also remembered in
// workspace_unwritten_, so that a later close asks about unsaved text instead of relying on the
// file.
bool edit_window::save_workspace() {
    workspace_unwritten_ = false;
    if (workspace_path_.empty()) return true;
    int mode = 2;
    // With "hot_exit_projects" off no contents are written: mode 1 keeps the list of sheets if
    // "remember_open_files" is on, and mode 0 leaves them out.
    if (!keeps_sheets_in_workspace()) mode = bool_setting(*preferences_, "remember_open_files", false) ? 1 : 0;
    value_map state;
    save_session(&state, mode);
    workspace_unwritten_ = !write_workspace(workspace_path_, value(std::move(state)), shown_errors(),
                                            window_list_ ? &window_list_->workspace_history() : nullptr);
    return !workspace_unwritten_;
}

// Clears the sheets without asking, so the caller must have dealt with unsaved text first.
// open_workspace does that through close_sheets_for_switch.
void edit_window::switch_workspace(std::string const& path) {
    if (path == workspace_path_) return;
    if (!path.empty() && window_list_) {
        // One workspace belongs to one window: if another window has it, that one comes to the
        // front and this one stays unchanged.
        edit_window* holder = window_list_->window_with_workspace(substring(path));
        if (holder && holder != this) return bring_to_front(holder);
    }
    value state;
    // Read before anything is cleared, so a workspace that doesn't read leaves the window as it
    // was.
    if (!read_workspace_for_switch(path, &state, shown_errors(),
                                   window_list_ ? &window_list_->workspace_history() : nullptr))
        return;

    // A count that must come down again at the end. loading_session_ is a plain flag that
    // load_session clears itself, so the line resetting it below matters for the branch that opens
    // a new file.
    ++project_event_guard_;
    loading_session_ = true;
    sheets_->begin_change();
    sheets_->clear();
    close_project();
    sheets_->end_change();
    set_layout(grid_layout(), true);
    // Set after the old project is closed and before load_session, which resolves stored paths
    // against this workspace's folder.
    workspace_path_ = path;
    // Only an empty path gives an empty object here. A workspace holding just "{}" comes back from
    // read_workspace with a "project" member, so it goes through load_session.
    if (state.kind() == vkOBJECT && !state.as_object().empty()) {
        load_session(state);
    } else {
        new_file(active_group(), open_transient | open_semi_transient, {});
    }
    loading_session_ = false;
    --project_event_guard_;

    if (!workspace_path_.empty()) show_status("Switched to workspace: " + display_path(substring(workspace_path_)));
    request_title_update();
    update_side_bar_position(true);
}

// The switch happens only if every sheet could be closed; the reference keeps the window alive
// while the user is being asked.
void edit_window::open_workspace(std::string const& path) {
    SP<edit_window> self(this);
    close_sheets_for_switch(0, [self, path](bool closed) {
        if (closed) self->switch_workspace(path);
    });
}

// An empty path stands for no workspace, so closing takes the same route as switching and ends
// with a new file.
void edit_window::close_workspace() {
    if (!workspace_path_.empty()) open_workspace(std::string());
}

// The current workspace is written first, so the old file is up to date when the window moves on
// to the new one.
void edit_window::prompt_save_workspace_as() {
    save_workspace();
    SP<edit_window> keep(this);
    px_window_t* parent = window() ? window()->native_window() : nullptr;
    save_file_dialog(parent, {px_file_type{"Corvane Text Workspace", {"corvane-workspace"}}},
                     substring(default_directory()), substring(), "corvane-workspace",
                     [keep](path_result const& chosen) {
                         if (!chosen.has_value || chosen.path.empty()) return;
                         // The window takes the new path even if the write then fails.
                         // save_workspace has noted the failure by then, so unsaved text isn't
                         // taken as kept.
                         keep->workspace_path_ = chosen.path;
                         if (keep->save_workspace())
                             show_status("Saved workspace " + display_path(substring(chosen.path)));
                         keep->request_title_update();
                     });
}

void edit_window::show_project_switcher() {
    if (!filter_opener_ || !window_list_) return;
    std::vector<project_switcher_entry> const entries = project_switcher_entries(window_list_->workspace_history());
    std::vector<std::string> rows;
    std::vector<std::string> paths;
    for (project_switcher_entry const& e : entries) {
        rows.push_back(e.label);
        paths.push_back(e.workspace);
    }
    // The chosen row may arrive after this window is gone, so the callback holds the shared
    // reference, whose `window` is then null, and not the window itself.
    SP<reference> ref = reference_;
    filter_opener_->open(rows, "Switch Project", &select_project_state_,
                         [ref, paths = std::move(paths)](int row, bool ctrl) {
                             edit_window* w = ref->window;
                             if (!w || row < 0 || size_t(row) >= paths.size()) return;
                             std::string const& chosen = paths[size_t(row)];
                             if (w->window_list_) {
                                 // A workspace open in any window, this one included, is only
                                 // brought to the front. Ctrl opens the others in a new window.
                                 if (edit_window* holder = w->window_list_->window_with_workspace(substring(chosen)))
                                     return bring_to_front(holder);
                                 if (ctrl) return w->window_list_->open_project_or_workspace(chosen, true);
                             }
                             // After the list's own window has gone.
                             px_run_on_main_thread(
                                 [ref, chosen] {
                                     // The window is looked up again, because it may have closed
                                     // between the choice and this task.
                                     if (edit_window* target = ref->window) target->open_workspace(chosen);
                                 },
                                 0);
                         });
}
