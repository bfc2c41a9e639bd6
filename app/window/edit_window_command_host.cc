/*
 * Passes window commands on to one edit window. Nearly all methods are a single call on the window
 * pointer, so the host holds no state of its own and a query reflects the window at the moment it
 * is asked. The pointer is neither owned nor checked for null, so the window must outlive the
 * host.
 */
#include "app/window/edit_window_command_host.h"

#include "app/window/edit_window.h"
#include "ui/panes/grid_layout.h"

bool edit_window_command_host::side_bar_shown() { return window->side_bar_shown(); }
bool edit_window_command_host::side_bar_has_content() { return window->side_bar_has_content(); }
void edit_window_command_host::toggle_side_bar(bool animate) { window->toggle_side_bar(animate); }
bool edit_window_command_host::status_bar_shown() { return window->status_bar_shown(); }
void edit_window_command_host::toggle_status_bar() { window->toggle_status_bar(); }
bool edit_window_command_host::menu_shown() { return window->is_menu_visible(); }
void edit_window_command_host::toggle_menu() { window->toggle_menu(); }
bool edit_window_command_host::is_distraction_free() { return window->is_distraction_free(); }
// The pointer goes on untouched, neither read nor written here, so whether it may be null is up to
// the window's own method.
void edit_window_command_host::set_distraction_free(bool on, bool* was_full_screen) {
    window->set_distraction_free(on, was_full_screen);
}
bool edit_window_command_host::minimap_shown() { return window->minimap_shown(); }
void edit_window_command_host::set_minimap_visible(bool on) { window->set_minimap_visible(on); }
bool edit_window_command_host::open_files_shown() { return window->open_files_shown(); }
void edit_window_command_host::set_open_files_visible(bool on) { window->set_open_files_visible(on); }

void edit_window_command_host::set_layout(value const& layout, bool show_selections) {
    grid_layout made;
    // Only an object is read into the layout. A value of another kind is not ignored: the window
    // still gets a set_layout call, with the default-constructed grid_layout.
    if (layout.kind() == vkOBJECT) made.from_value(layout);
    window->set_layout(made, show_selections);
}

// Only the path is tested, not the disk: a non-empty path whose file has been deleted still gives
// true. The workspace check below works the same way.
bool edit_window_command_host::has_project_file() { return !window->project_path().empty(); }
bool edit_window_command_host::has_workspace_file() { return !window->workspace_path().empty(); }
void edit_window_command_host::prompt_save_project_as() { window->prompt_save_project_as(); }
void edit_window_command_host::close_project() { window->close_project(); }
void edit_window_command_host::prompt_save_workspace_as() { window->prompt_save_workspace_as(); }
void edit_window_command_host::close_workspace() { window->close_workspace(); }
void edit_window_command_host::show_project_switcher() { window->show_project_switcher(); }
void edit_window_command_host::prompt_save_project_and_workspace_as() {
    window->prompt_save_project_and_workspace_as();
}
// The folder rescan comes with the folder catalogue.
void edit_window_command_host::refresh_folder_list() {}
