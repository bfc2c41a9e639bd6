#include "app/side_bar/side_bar_menu.h"

#include "core/memory_arena.h"
#include "platform/interfaces/window.h"
#include "platform/popup_menu.h"
#include "tandril/text/control/menu/menu_entries.h"
#include "ui/control/control.h"
#include "ui/menus/add_menu_items.h"
#include "ui/menus/load_menu_value.h"

namespace {

void set_arguments(value* v, value const& paths, value const& files, value const& dirs) {
    if (v->kind() == vkARRAY) {
        for (value& item : v->as_array()) set_arguments(&item, paths, files, dirs);
        return;
    }
    if (v->kind() != vkOBJECT) return;
    for (auto& [key, member] : v->as_object()) {
        if (key == "paths") {
            member = paths;
        } else if (key == "files") {
            member = files;
        } else if (key == "dirs") {
            member = dirs;
        } else {
            set_arguments(&member, paths, files, dirs);
        }
    }
}

}  // namespace

void set_side_bar_menu_arguments(value* menu, std::vector<side_bar_menu_entry> const& entries) {
    value_array paths, files, dirs;
    for (side_bar_menu_entry const& e : entries) {
        paths.push_back(value(e.path));
        (e.is_dir ? dirs : files).push_back(value(e.path));
    }
    set_arguments(menu, value(std::move(paths)), value(std::move(files)), value(std::move(dirs)));
}

bool side_bar_menu_value(resource_loader* resources, std::vector<side_bar_menu_entry> const& entries,
                         bool mount_point, value* out) {
    if (!load_menu_value("Side Bar.corvane-menu", resources, out)) return false;
    if (mount_point) load_menu_value("Side Bar Mount Point.corvane-menu", resources, out);
    set_side_bar_menu_arguments(out, entries);
    return true;
}

void show_side_bar_menu(control* anchor, value const& menu, double x, double y) {
    ::window* w = anchor ? anchor->window() : nullptr;
    if (!w) return;
    memory_arena arena;
    menu_item root;
    add_menu_items(menu, &root, &arena);
    std::vector<px_menu_entry> entries = menu_entries_from(root);
    if (!entries.empty()) px_popup_menu_at(w->native_window(), std::move(entries), x, y);
}
