/*
 * Loads context menu values, writes what was clicked into their arguments and pops them up as
 * native menus. Both kinds of menu share one recursive rewrite that matches members by name. The
 * caller first has a value filled in, then hands it to the popup function with an anchor control.
 */
#include "app/side_bar/side_bar_menu.h"

#include <algorithm>

#include "core/memory_arena.h"
#include "platform/interfaces/window.h"
#include "platform/popup_menu.h"
#include "tandril/text/control/menu/menu_entries.h"
#include "ui/control/control.h"
#include "ui/menus/add_menu_items.h"
#include "ui/menus/load_menu_value.h"

void set_menu_members(value* menu, std::vector<std::pair<std::string, value>> const& members) {
    if (menu->kind() == vkARRAY) {
        for (value& item : menu->as_array()) set_menu_members(&item, members);
        return;
    }
    if (menu->kind() != vkOBJECT) return;
    for (auto& entry : menu->as_object()) {
        auto const named =
            std::find_if(members.begin(), members.end(), [&entry](auto const& m) { return m.first == entry.first; });
        // A matched member is replaced whole and not searched further; others are descended into.
        // For "files", the inner list of {"args": {"files": []}} is the one replaced.
        if (named != members.end()) {
            entry.second = named->second;
        } else {
            set_menu_members(&entry.second, members);
        }
    }
}

void set_side_bar_menu_arguments(value* menu, std::vector<side_bar_menu_entry> const& entries) {
    value_array paths, files, dirs;
    for (side_bar_menu_entry const& e : entries) {
        // Each entry goes into "paths" and one other list: folder a and file a/b give paths [a,
        // a/b], dirs [a] and files [a/b].
        paths.push_back(value(e.path));
        (e.is_dir ? dirs : files).push_back(value(e.path));
    }
    set_menu_members(menu, {{"paths", value(std::move(paths))},
                            {"files", value(std::move(files))},
                            {"dirs", value(std::move(dirs))}});
}

bool side_bar_menu_value(resource_loader* resources, std::vector<side_bar_menu_entry> const& entries,
                         bool mount_point, value* out) {
    if (!load_menu_value("Side Bar.corvane-menu", resources, out)) return false;
    // A failed load here is ignored, so the menu still shows. The arguments are set after both
    // loads so that they reach the items of either.
    if (mount_point) load_menu_value("Side Bar Mount Point.corvane-menu", resources, out);
    set_side_bar_menu_arguments(out, entries);
    return true;
}

bool open_file_menu_value(resource_loader* resources, int64_t group, int64_t index, value* out) {
    if (!load_menu_value("Tab Sidebar Context.corvane-menu", resources, out)) return false;
    set_menu_members(out, {{"group", value::make_int(group)}, {"index", value::make_int(index)}});
    return true;
}

void show_side_bar_menu(control* anchor, value const& menu, double x, double y) {
    ::window* w = anchor ? anchor->window() : nullptr;
    if (!w) return;
    // Declared before `root` so that it outlives the items built with it, which are read until the
    // entries are made.
    memory_arena arena;
    menu_item root;
    add_menu_items(menu, &root, &arena);
    std::vector<px_menu_entry> entries = menu_entries_from(root);
    if (!entries.empty()) px_popup_menu_at(w->native_window(), std::move(entries), x, y);
}
