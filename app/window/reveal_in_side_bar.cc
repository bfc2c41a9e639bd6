// Bringing a file or a linked folder's target into view in the side bar's
// folder section, showing the side bar first when it is hidden.

#include "app/window/edit_window.h"

#include "app/side_bar/side_bar_view.h"
#include "app/window/folders/folder_list.h"
#include "app/window/folders/folder_list_data_source.h"
#include "core/notification_manager.h"

void edit_window::reveal_in_side_bar(substring path, bool quiet) {
    if (folders_->folder_count() == 0) return;
    if (!reveal_folder_row(path) && !quiet) notification_manager()->set_status("File not found in open folders");
}

void edit_window::focus_side_bar() {
    if (folders_->folder_count() == 0) return;
    show_side_bar();
    if (sheet* s = active_sheet()) reveal_in_side_bar(s->file_name(), true);
    folder_list_data_source& section = *folders_->data_source();
    if (section.selected_rows().empty()) section.set_selected_rows({1}, 1);
}

void edit_window::reveal_link_source(substring dir) {
    if (folders_->folder_count() == 0) return;
    std::string const target = folders_->link_target(dir);
    if (target.empty()) {
        notification_manager()->set_status("Dir is not a symlink");
        return;
    }
    if (!reveal_folder_row(target)) notification_manager()->set_status("Dir source not found in open folders");
}

bool edit_window::reveal_folder_row(substring path) {
    folder_list_data_source& section = *folders_->data_source();
    int const row = path.empty() ? -1 : section.row_revealing(path);
    if (row < 0) return false;
    show_side_bar();
    folders_->expand_folder(folders_->folder_at(row - 1).path);
    section.set_selected_rows({row}, row);
    // Once scanned, the folder's tree opens the way to the row itself.
    if (side_bar_view_->reveal(path)) section.set_selected_rows({}, -1);
    return true;
}

void edit_window::show_side_bar() {
    if (current_flags_->side_bar_visible) return;
    current_flags_->side_bar_visible = true;
    set_needs_layout();
}
