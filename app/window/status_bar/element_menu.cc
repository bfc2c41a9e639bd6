#include "app/window/status_bar/element_menu.h"

#include "core/memory_arena.h"
#include "core/value.h"
#include "tandril/text/control/menu/menu_entries.h"
#include "ui/menus/add_menu_items.h"
#include "ui/menus/load_menu_value.h"
#include "ui/menus/menu_loader.h"

std::vector<px_menu_entry> element_menu_entries(char const* menu_file, resource_loader* resources,
                                                menu_loader const* menus) {
    value menu;
    if (!load_menu_value(menu_file, resources, &menu)) return {};
    memory_arena arena(4096);
    menu_item read;
    add_menu_items(menu, &read, &arena);
    menu_item root;
    if (menus) {
        menus->expand_menu(read, &root, &arena);
    } else {
        root = read;
    }
    if (root.children.size() == 1) return menu_entries_from(root.children.front());
    return menu_entries_from(root);
}
