/*
 * Finds matching resources, turns each path into a leaf with its own command, and hands the
 * finished tree to the menu loader. Captions and commands view the arena, so tree and arena are
 * handed over together.
 */
#include "ui/menus/build_resource_menu.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/command_string.h"
#include "core/file_info.h"
#include "core/memory_arena.h"
#include "core/path_functions.h"
#include "core/resource_loader.h"
#include "ui/menus/menu_loader.h"

namespace {

constexpr unsigned long arena_block = 2048;

// Gives the path up to its last slash, without it, or an empty text when there is no slash.
substring folder_part(substring path) {
    char const* slash = path.rfind('/');
    return slash ? substring(path.begin, slash) : substring();
}

bool all_in_one_folder(std::vector<substring> const& paths) {
    if (paths.size() < 2) return true;
    substring const first = folder_part(paths.front());
    return std::all_of(paths.begin(), paths.end(), [&](substring p) { return folder_part(p) == first; });
}

// The child with this caption, made when there is none.
menu_item* submenu(menu_item* parent, substring caption, memory_arena* arena) {
    for (menu_item& child : parent->children)
        if (child.caption == caption) return &child;
    // Growing the list may move its items, so a pointer returned earlier for a sibling may no
    // longer hold. parent_of copes by keeping only the deepest item and starting from the root for
    // each path.
    parent->children.emplace_back();
    parent->children.back().caption = dupstr(caption, arena);
    return &parent->children.back();
}

// The first folder never becomes a submenu, and the file name is not collected because no slash
// follows it. With the special folder "Default", "Default/Sub/a.x" goes under System, then Sub;
// "Python/a.x" goes directly into the root.
menu_item* parent_of(menu_item* root, substring path, char const* special_folder, memory_arena* arena) {
    std::vector<substring> folders;
    char const* start = path.begin;
    for (char const* p = path.begin; p != path.end; ++p) {
        if (*p != '/') continue;
        folders.emplace_back(start, p);
        start = p + 1;
    }
    if (special_folder && !folders.empty() && folders.front() == special_folder)
        folders.insert(folders.begin() + 1, substring("System"));
    menu_item* parent = root;
    for (std::size_t i = 1; i < folders.size(); ++i) parent = submenu(parent, folders[i], arena);
    return parent;
}

}  // namespace

void build_resource_menu(menu_loader* menus, substring name, resource_loader* resources, substring pattern,
                         substring command, substring key, value const& base_args, int flags,
                         char const* special_folder) {
    auto root = std::make_unique<menu_item>();
    auto arena = std::make_unique<memory_arena>(arena_block);
    std::vector<file_info> found;
    resources->find_resources(pattern, &found, arena.get());
    std::vector<substring> paths;
    for (file_info const& f : found) {
        // Skipped before the folder test, so left-out files can't force the rest into submenus.
        if ((flags & resource_menu_skip_default) && f.path.begins_with("Default/")) continue;
        paths.push_back(f.path);
    }
    bool flat = all_in_one_folder(paths);
    if (flags & resource_menu_sorted) {
        // Files with equal names keep the order in which they were found.
        std::stable_sort(paths.begin(), paths.end(),
                         [](substring a, substring b) { return base_name(a).icompare(base_name(b)) < 0; });
        flat = true;
    }
    for (substring path : paths) {
        menu_item* parent = flat ? root.get() : parent_of(root.get(), path, special_folder, arena.get());
        // Each entry works on its own copy of the arguments, and `key` replaces a base member of
        // the same name. A base that is not an object counts as an empty one.
        value args = base_args.kind() == vkOBJECT ? base_args : value(value_map());
        args.as_object()[key] = value(path);
        parent->children.emplace_back();
        menu_item& leaf = parent->children.back();
        leaf.caption = dupstr(base_name(path), arena.get());
        leaf.check_box = (flags & resource_menu_check_boxes) != 0;
        leaf.command = dupstr(substring(format_command_string(command, args)), arena.get());
    }
    menus->set_named_menu(name, std::move(root), std::move(arena));
}
