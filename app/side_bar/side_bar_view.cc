/*
 * Joins the open files and the folder list's section under one root, shows them through a
 * flattened model in a scrolling tree, and keeps the selection in step with the active sheet. The
 * constructor hooks callbacks, subscribers and a handler into lists that it does not own, so the
 * destructor has to unhook each of them. User clicks and sheet changes meet in the folder section,
 * which decides whether the selection still follows the sheets.
 */
#include "app/side_bar/side_bar_view.h"

#include "app/side_bar/side_bar_menu.h"
#include "app/window/folders/folder_list.h"
#include "app/window/folders/folder_list_data_source.h"

side_bar_view::side_bar_view(folder_list* list, sheet_list* sheets, resource_loader* resources,
                             async_file_system* file_system, SP<git_repo_registry> tracker, SP<settings> layer,
                             folder_catalogue_data_source::open_callback open, open_files_tree::close_callback close,
                             std::function<void(std::string const&)> status)
    : list(list),
      sheets(sheets),
      contents(file_system, tracker, std::move(layer), std::move(open), std::move(status)),
      open_section(sheets, tracker.get(), std::move(close)) {
    // `tree_` is read when a menu opens, not now, so this can be handed out before the tree
    // exists.
    auto show = [this](value const& menu, double x, double y) { show_side_bar_menu(tree_.get(), menu, x, y); };
    contents.set_menu(resources, show);
    open_section.set_menu(resources, show);
    folder_list_data_source* const section = list->data_source();
    section->set_folder_contents(&contents);
    section->set_sheet_list(SP<sheet_list>(sheets));
    contents.set_user_selection_callback([section] { section->note_user_selection(); });
    sheets->add_handler(this);
    model = SP<flattened_tree_data_source>(new flattened_tree_data_source(&root));
    section->set_subscriber(model.get());
    open_section.set_subscriber(model.get());
    root.insert_child(section, -1);
    tree_ = SP<tree_control>(new tree_control(model, "sidebar_tree"));
    area = SP<scroll_area_control>(new scroll_area_control(tree_.get(), tree_.get()));
}

side_bar_view::~side_bar_view() {
    // First, so that no sheet change calls into a half-dismantled view.
    sheets->remove_handler(this);
    folder_list_data_source* const section = list->data_source();
    section->set_sheet_list(nullptr);
    section->set_folder_contents(nullptr);
    for (int i = 0; i < section->child_count(); ++i) section->child(i)->set_subscriber(nullptr);
    section->set_subscriber(nullptr);
    open_section.set_subscriber(nullptr);
    // Takes the open files out if shown, which leaves the folder section at index 0 for the
    // removal below.
    show_open_files(false);
    root.remove_child(0, false);
    // The scroll area is shared and may outlive this view, so it is taken out of its parent
    // explicitly.
    if (control* holder = area->parent()) holder->remove_child(area.get());
}

void side_bar_view::show_open_files(bool on) {
    // More than a shortcut: hiding twice would otherwise remove index 0 again, which is then the
    // folder section.
    if (on == open_shown) return;
    open_shown = on;
    if (on) {
        root.insert_child(&open_section, 0);
    } else {
        root.remove_child(0, true);
    }
}

bool side_bar_view::reveal(substring path) {
    for (SP<folder_catalogue_data_source> const& f : contents.folders()) {
        // Looked up before anything is cleared, so a path that no folder holds leaves every
        // selection as it was.
        if (!f->folder()->find_file(path) && !f->folder()->find_dir(path)) continue;
        for (SP<folder_catalogue_data_source> const& other : contents.folders()) {
            if (other != f) other->clear_selection();
        }
        return f->reveal(path);
    }
    return false;
}

void side_bar_view::follow_sheets() {
    sheet* const active = sheets->active_sheet();
    if (active == followed) return;
    // Recorded before the check below, so a sheet change that is not followed is not tried again
    // when told twice.
    followed = active;
    if (!list->data_source()->sync_selection_to_sheets()) return;
    std::string const file = active ? active->file_name() : std::string();
    bool taken = false;
    for (SP<folder_catalogue_data_source> const& f : contents.folders()) {
        // Without an active sheet or a file name every folder is cleared. Otherwise folders are
        // tried in list order, and those after the first that shows the file are cleared, so a
        // file shown in two folders is selected in the first.
        if (taken || file.empty()) {
            f->clear_selection();
        } else {
            taken = f->select_shown(substring(file));
        }
    }
}
