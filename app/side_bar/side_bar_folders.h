#pragma once
// The folder trees of one window's side bar: for every folder the list
// shows, a catalogue that scans it with the global and the folder's own
// patterns, and the folder's rows over it, whose repositories the git
// status tracker follows. A click on a file asks the window to open it.
// Main thread; the window owns it for its lifetime.

#include <string>
#include <vector>

#include "app/side_bar/folder_catalogue_data_source.h"
#include "app/window/folders/folder_list_data_source.h"
#include "core/settings.h"

class async_file_system;

class side_bar_folders final : public folder_contents {
public:
    // `settings` gives the global patterns and "preview_on_click"; the
    // tracker may be null.
    side_bar_folders(async_file_system* file_system, SP<git_repo_registry> tracker, SP<settings> layer,
                     folder_catalogue_data_source::open_callback open);
    ~side_bar_folders() override;

    folder_node make_folder_node(folder_list const& list, int index) override;
    void folder_going(tree_node_data_source* node) override;

    // The folder rows made and not yet gone, in the order made.
    std::vector<SP<folder_catalogue_data_source>> const& folders() const { return made; }

private:
    async_file_system* const file_system;
    SP<git_repo_registry> tracker;
    SP<settings> layer;
    folder_catalogue_data_source::open_callback open;
    std::vector<SP<folder_catalogue_data_source>> made;
};
