#pragma once
// What a window's side bar shows: a tree of two sections, the open files
// (while shown) and the folder list's "Folders" with each folder's
// contents, a spacer row between them when the theme asks, in a scroll
// area. The window puts `content()` in its side bar slot and keeps this
// for its lifetime, dropping it before its folder list. The folders'
// selection follows the active sheet until the user selects a row.

#include <memory>

#include "app/side_bar/open_files_tree.h"
#include "app/side_bar/side_bar_folders.h"
#include "ui/rows/flattened_tree_data_source.h"
#include "ui/rows/tree_control.h"
#include "ui/rows/spacer_tree_data_source.h"
#include "ui/scroll/scroll_area_control.h"

class folder_list;

class side_bar_view : private sheet_list::handler {
public:
    side_bar_view(folder_list* list, sheet_list* sheets, resource_loader* resources, async_file_system* file_system,
                  SP<git_repo_registry> tracker,
                  SP<settings> layer, folder_catalogue_data_source::open_callback open,
                  open_files_tree::close_callback close, std::function<void(std::string const&)> status);
    ~side_bar_view() override;
    side_bar_view(side_bar_view const&) = delete;
    side_bar_view& operator=(side_bar_view const&) = delete;

    SP<control> content() const { return area; }
    tree_control* tree() const { return tree_.get(); }
    side_bar_folders& folders() { return contents; }
    open_files_tree& open_files() { return open_section; }
    // The row of a file or folder in the first folder holding it, revealed
    // and selected; false when no folder's catalogue holds it.
    bool reveal(substring path);
    // The open files' section above the folders, or not.
    void show_open_files(bool on);
    bool open_files_shown() const { return open_shown; }

private:
    void on_sheet_activated(sheet*, int32_t) override { follow_sheets(); }
    // The shown row of the active sheet's file selected, in the first
    // folder that shows it, once per change of the active sheet (one
    // change may be told more than once).
    void follow_sheets();

    folder_list* list;
    sheet_list* sheets;
    sheet const* followed = nullptr;  // compared, never used
    side_bar_folders contents;
    open_files_tree open_section;
    bool open_shown = false;
    spacer_tree_data_source root{false};
    SP<flattened_tree_data_source> model;
    SP<tree_control> tree_;
    SP<scroll_area_control> area;
};
