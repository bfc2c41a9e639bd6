#pragma once
// Menus generated from resource files (colour schemes, dictionaries,
// macros, build systems): one entry per file, grouped by package.

#include "core/substring.h"
#include "core/value.h"

class menu_loader;
class resource_loader;

enum resource_menu_flags : int {
    resource_menu_check_boxes = 1,
    // By file name without extension, ignoring ASCII case.
    resource_menu_sorted = 2,
    // Leaves out the files under "Default/".
    resource_menu_skip_default = 4,
};

// Registers the named menu `name` with an entry for every resource whose
// file name matches `pattern`: caption the file name without extension,
// command `command` with `base_args` and the member `key` set to the path.
// Unless the paths share one folder (or are sorted), entries sit in
// submenus named by the folders after the first; with `special_folder`, a
// path whose first folder is that name goes under "System".
void build_resource_menu(menu_loader* menus, substring name, resource_loader* resources, substring pattern,
                         substring command, substring key, value const& base_args, int flags,
                         char const* special_folder);
