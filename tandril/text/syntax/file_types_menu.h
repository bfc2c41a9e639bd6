#pragma once
// The "file_types" menu: every visible syntax as a "set_file_type" item, and
// the same again under "Open all with current extension as..." as
// "assign_file_type" items, grouped by package where a package has two or
// more of them.

#include <memory>
#include <vector>

#include "core/memory_arena.h"
#include "core/substring.h"
#include "ui/menus/menu_item.h"

struct file_type_choice {
    substring path;
    substring name;  // empty: the file name without its extension is shown
};

// The texts of the tree live in the arena.
std::unique_ptr<menu_item> build_file_types_tree(std::vector<file_type_choice> const& visible, memory_arena* arena);
