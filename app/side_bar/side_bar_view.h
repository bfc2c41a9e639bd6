#pragma once
// What a window's side bar shows: a tree whose top-level section is the
// folder list's "Folders", each folder with its contents, in a scroll
// area. The window puts `content()` in its side bar slot and keeps this
// for its lifetime, dropping it before its folder list.

#include <memory>

#include "app/side_bar/side_bar_folders.h"
#include "ui/rows/flattened_tree_data_source.h"
#include "ui/rows/tree_control.h"
#include "ui/rows/tree_data_source.h"
#include "ui/scroll/scroll_area_control.h"

class folder_list;

class side_bar_view {
public:
    side_bar_view(folder_list* list, async_file_system* file_system, SP<git_repo_registry> tracker,
                  SP<settings> layer, folder_catalogue_data_source::open_callback open);
    ~side_bar_view();
    side_bar_view(side_bar_view const&) = delete;
    side_bar_view& operator=(side_bar_view const&) = delete;

    SP<control> content() const { return area; }
    tree_control* tree() const { return tree_.get(); }
    side_bar_folders& folders() { return contents; }

private:
    folder_list* list;
    side_bar_folders contents;
    tree_data_source root{true};
    SP<flattened_tree_data_source> model;
    SP<tree_control> tree_;
    SP<scroll_area_control> area;
};
