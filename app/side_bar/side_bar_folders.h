#pragma once
// The folder trees of one window's side bar: for every folder the list
// shows, a catalogue that scans it with the global and the folder's own
// patterns, and the folder's rows over it, whose repositories the git
// status tracker follows. A click on a file asks the window to open it.
// Main thread; the window owns it for its lifetime.

#include <functional>
#include <string>
#include <vector>

#include "app/side_bar/folder_catalogue_data_source.h"
#include "app/side_bar/folder_files.h"
#include "app/window/folders/folder_list_data_source.h"
#include "core/settings.h"

class async_file_system;

class side_bar_folders final : public folder_contents {
public:
    // `settings` gives the global patterns and "preview_on_click"; the
    // tracker may be null.
    // `status` shows the progress of each folder's scan ("Adding folder ",
    // "Added folder "); it may be empty.
    side_bar_folders(async_file_system* file_system, SP<git_repo_registry> tracker, SP<settings> layer,
                     folder_catalogue_data_source::open_callback open,
                     std::function<void(std::string const&)> status = nullptr);
    // The context menus' resources and where they show.
    void set_menu(resource_loader* from, folder_catalogue_data_source::menu_callback show) {
        menus = from;
        show_menu = std::move(show);
    }
    ~side_bar_folders() override;

    folder_node make_folder_node(folder_list const& list, int index) override;
    void folder_going(tree_node_data_source* node) override;
    void folder_moved(int from, int to) override;

    // Told when the user selects a row of a folder made from now on.
    void set_user_selection_callback(std::function<void()> callback) { user_selected = std::move(callback); }

    // The folder rows made and not yet gone, in list order.
    std::vector<SP<folder_catalogue_data_source>> const& folders() const { return made; }

    // Every accepted file of every folder, in list order.
    void collect_files(std::vector<catalogue_file*>* out, file_enumeration_filter const& filter) const;
    // Those below `dir` in the first folder holding it; false when none does.
    bool collect_files_under(substring dir, std::vector<catalogue_file*>* out,
                             file_enumeration_filter const& filter) const;
    // The files every catalogue holds.
    int64_t file_count() const;

private:
    async_file_system* const file_system;
    SP<git_repo_registry> tracker;
    SP<settings> layer;
    folder_catalogue_data_source::open_callback open;
    std::function<void(std::string const&)> status;
    resource_loader* menus = nullptr;
    folder_catalogue_data_source::menu_callback show_menu;
    std::function<void()> user_selected;
    std::vector<SP<folder_catalogue_data_source>> made;
};
