/*
 * Rewrites a menu's value tree in place, recursing through arrays and objects and leaving scalars
 * alone.
 */
#include "app/window/tabs/tab_menu_arguments.h"

void set_tab_menu_arguments(value* v, int64_t group, int64_t index) {
    if (v->kind() == vkARRAY) {
        for (value& item : v->as_array()) set_tab_menu_arguments(&item, group, index);
        return;
    }
    if (v->kind() != vkOBJECT) return;
    for (auto& [key, member] : v->as_object()) {
        // A matching member is replaced whole, so nothing beneath it is visited.
        if (key == "group") {
            member = value::make_int(group);
        } else if (key == "index") {
            member = value::make_int(index);
        } else {
            set_tab_menu_arguments(&member, group, index);
        }
    }
}
