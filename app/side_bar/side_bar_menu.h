#pragma once
// The side bar's context menus: the folder rows' "Side Bar.corvane-menu"
// (and, on a folder's own row, "Side Bar Mount Point.corvane-menu") with
// every "paths", "files" and "dirs" argument set to the rows it was opened
// on, and the open files' "Tab Sidebar Context.corvane-menu" with every
// "group" and "index" set to the tab's; shown at the pointer.

#include <string>
#include <utility>
#include <vector>

#include "core/value.h"

class control;
class resource_loader;

struct side_bar_menu_entry {
    std::string path;
    bool is_dir = false;
};

// Replaces the value of every object member of these names, at any depth.
void set_menu_members(value* menu, std::vector<std::pair<std::string, value>> const& members);

// Sets the three arguments at any depth of the menu value: "paths" every
// entry's path, "files" the files', "dirs" the folders', in entry order.
void set_side_bar_menu_arguments(value* menu, std::vector<side_bar_menu_entry> const& entries);
// The merged menu of every package with its arguments set; false when no
// "Side Bar.corvane-menu" could be read.
bool side_bar_menu_value(resource_loader* resources, std::vector<side_bar_menu_entry> const& entries,
                         bool mount_point, value* out);
// The open files' menu for a tab; false when it could not be read.
bool open_file_menu_value(resource_loader* resources, int64_t group, int64_t index, value* out);
// Pops the menu up in the anchor's window at window coordinates (x, y);
// nothing without a window or without items.
void show_side_bar_menu(control* anchor, value const& menu, double x, double y);
