// The window's project file: read into its folders, its project settings
// layer and its add-ons, and written back, with its comments, whenever the
// folders change. A file the window could not read is never written over
// (project_file holds the writes back). The plug-ins hear of each project
// read, each write (before and after) and each close.

#include "app/window/edit_window.h"
#include "app/window/folders/folder_list.h"
#include "app/window/project/project_folders.h"
#include "core/notification_manager.h"
#include "core/path_functions.h"
#include "platform/dialogs/dialog_wrappers.h"
#include "platform/interfaces/window.h"
#include "plugin/plugin_loader.h"

namespace {

// Without a notification manager the target is null and read errors have nowhere to be shown.
notification_target* shown_errors() { return has_notification_manager() ? notification_manager() : nullptr; }

void show_status(std::string const& text) {
    if (has_notification_manager()) notification_manager()->set_status(text);
}

using project_event = void (plugin_loader::*)(edit_window*);

// One place for the null check: without a plug-in loader the events are dropped.
void tell_plugins(plugin_loader* plugins, project_event event, edit_window* w) {
    if (plugins) (plugins->*event)(w);
}

}  // namespace

void edit_window::set_project_path(std::string path) {
    // The closing event goes out while project_ still holds the old path, so plug-ins can still
    // look it up. Setting the same path again is a reload and sends no closing event.
    if (!project_.path().empty() && project_.path() != path)
        tell_plugins(services_.plugins, &plugin_loader::on_pre_close_project, this);
    project_.set_path(std::move(path));
    read_project();
    request_title_update();
}

void edit_window::notify_project_closing() {
    if (!project_.path().empty()) tell_plugins(services_.plugins, &plugin_loader::on_pre_close_project, this);
}

// Data is applied only after a successful read, so a file that fails to read leaves the folders
// and settings in place. The event depends on the path alone: on_load_project with one,
// on_new_project without.
void edit_window::read_project() {
    if (project_.read(shown_errors())) {
        apply_project_data();
        update_side_bar_position(true);
    }
    // A failed read loads the project all the same: it is the window's now.
    if (!project_.path().empty()) {
        tell_plugins(services_.plugins, &plugin_loader::on_load_project, this);
    } else if (project_event_guard_ == 0) {
        tell_plugins(services_.plugins, &plugin_loader::on_new_project, this);
    }
}

void edit_window::write_project_with_events() {
    // While the depth is above zero, a plug-in that changes the folders or data from its pre-save
    // handler updates project_ without starting a second write. The write below then carries those
    // changes.
    ++project_save_depth_;
    tell_plugins(services_.plugins, &plugin_loader::on_pre_save_project, this);
    --project_save_depth_;
    std::string failure;
    project_write const outcome = project_.write(project_.path(), &failure);
    if (outcome == project_write::failed) show_status(failure);
    request_title_update();
    // Plug-ins hear of a finished save only when the file was really written; any other outcome
    // sends no event.
    if (outcome == project_write::written) tell_plugins(services_.plugins, &plugin_loader::on_post_save_project, this);
}

void edit_window::apply_project_data() {
    // Holds sync_project_folders back while the folders are taken down and rebuilt, so a
    // half-built list cannot be written to the project file. It is a counter so that nested calls
    // keep the guard up until the outermost one ends.
    ++project_event_guard_;
    std::string const folder = project_folder_of(project_.path());
    value const* wanted = project_folders_member(project_.data());
    // The folders are compared in their written form: an unchanged list is
    // left alone, a changed one rebuilt whole.
    value current;
    if (folders_->folder_count() > 0) current = folders_->save_folders(folder);
    // Without a list in the project, any open folder is a difference and the folders are just
    // removed. With neither a list nor folders, current stays null and nothing happens.
    bool const differs = wanted ? current != *wanted : !current.is_null();
    if (differs && folders_->folder_count() > 0) {
        folders_->remove_all_folders();
        update_side_bar_position(true);
    }
    if (differs && wanted) folders_->load_folders(*wanted, folder);

    // The layer starts empty, so a project without settings clears those left by the one before.
    // Listeners are told only when the values differ.
    value_map layer;
    project_.data().get_member("settings", &layer);
    if (layer != project_settings_->own_values()) {
        project_settings_->assign(layer);
        project_settings_->notify_changed();
    }
    for (SP<app_addon> const& a : addons_) a->on_project_data(project_.data());
    --project_event_guard_;
}

void edit_window::sync_project_folders() {
    if (project_event_guard_ > 0) return;
    // False is treated as no change to the folder list: nothing is written and only the title is
    // refreshed.
    if (!project_.set_folders(folders_->save_folders(project_folder_of(project_.path())))) {
        request_title_update();
        return;
    }
    for (SP<app_addon> const& a : addons_) a->on_project_data(project_.data());
    // A project without a path keeps its folders in memory. During a save, the running save does
    // the writing.
    if (project_.path().empty() || project_save_depth_ > 0) return request_title_update();
    write_project_with_events();
}

// Unchanged data ends the call at once. Otherwise the new data reaches the folders, settings and
// add-ons before the file is written, so a plug-in told of the save sees a window that matches it.
void edit_window::set_project_data(value const& data) {
    if (!project_.set_data(data)) return;
    apply_project_data();
    update_side_bar_position(true);
    if (project_save_depth_ > 0) return;
    if (project_.path().empty()) return request_title_update();
    write_project_with_events();
}

void edit_window::on_file_written(value const& argument) {
    std::string file;
    // Writes to other files are ignored; the project is read again only when its own path was
    // written.
    if (argument.get_member("file", &file) && !file.empty() && file == project_.path()) read_project();
}

void edit_window::close_project() {
    if (!project_.path().empty()) {
        tell_plugins(services_.plugins, &plugin_loader::on_pre_close_project, this);
        // Reading with an empty path is how a project on disk is let go; read_project then reports
        // a new project, not a loaded one.
        project_.set_path(std::string());
        workspace_path_.clear();
        read_project();
        request_title_update();
        return;
    }
    folders_->remove_all_folders();
    update_side_bar_position(true);
    // An empty object has no folders and no settings, so applying it also clears the project's
    // settings layer. This branch has no path and sends no closing event.
    value empty;
    empty.set_object();
    project_.set_data(std::move(empty));
    apply_project_data();
}

namespace {

// The save dialog of the project and workspace commands; `chosen` runs
// with the path picked, nothing at a cancel.
void ask_save_path(edit_window* w, char const* type_name, char const* ext, function<void(std::string const&) &&> chosen) {
    // The callback holds a reference to the window, because the callers' lambdas capture a plain
    // this and the dialog may answer after everyone else has let the window go.
    SP<edit_window> keep(w);
    px_window_t* parent = w->window() ? w->window()->native_window() : nullptr;
    save_file_dialog(parent, {px_file_type{type_name, {ext}}}, substring(w->default_directory()), substring(), ext,
                     [keep, chosen = std::move(chosen)](path_result const& result) mutable {
                         // The action is moved from when called, so it can run once; that is also
                         // why the lambda is mutable.
                         if (result.has_value && !result.path.empty()) std::move(chosen)(result.path);
                     });
}

}  // namespace

// Switches to the new path, brings the stored folder list up to date for the new location, lets
// plug-ins change the data, and then writes once. The post-save event is left to the callers,
// which send it after the title request.
bool edit_window::save_project_as(std::string const& path) {
    std::string const old_path = project_.path();
    // Raised before the path changes, so that sync_project_folders updates the data without
    // writing the file itself.
    ++project_save_depth_;
    project_.set_path(path);
    sync_project_folders();
    tell_plugins(services_.plugins, &plugin_loader::on_pre_save_project, this);
    --project_save_depth_;
    std::string failure;
    // The old path is handed to the write because project_ already holds the new one.
    bool const written = project_.write(old_path, &failure) != project_write::failed;
    if (!written) show_status(failure);
    return written;
}

void edit_window::prompt_save_project_as() {
    ask_save_path(this, "Corvane Text Project", "corvane-project", [this](std::string const& path) {
        bool const written = save_project_as(path);
        if (written) show_status("Saved project " + display_path(substring(path)));
        request_title_update();
        if (written) tell_plugins(services_.plugins, &plugin_loader::on_post_save_project, this);
    });
}

void edit_window::prompt_save_project_and_workspace_as() {
    // The workspace is saved under its present path first, since the callback below replaces that
    // path.
    save_workspace();
    ask_save_path(this, "Corvane Text Project", "corvane-project", [this](std::string const& path) {
        bool const written = save_project_as(path);
        // The workspace file takes the project's folder and name: /w/site.corvane-project gives
        // /w/site.corvane-workspace. The path has to be set before save_workspace runs again.
        workspace_path_ = with_extension(substring(path), "corvane-workspace");
        save_workspace();
        if (written) show_status("Saved project " + display_path(substring(path)));
        request_title_update();
        if (written) tell_plugins(services_.plugins, &plugin_loader::on_post_save_project, this);
    });
}
