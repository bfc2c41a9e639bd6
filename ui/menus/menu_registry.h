#pragma once
// menu_registry: where generated menus (such as "file_types") are handed to
// the application's menus, which a menu item names by "$" and the menu's
// name. Main thread.

#include <memory>

#include "core/memory_arena.h"
#include "core/substring.h"
#include "ui/menus/menu_item.h"

class menu_registry {
public:
    virtual ~menu_registry() = default;
    // Adds or replaces the menu of that name (its root's children are the
    // entries); the registry owns the tree and the arena its texts live in
    // from now on.
    virtual void set_named_menu(substring name, std::unique_ptr<menu_item> root,
                                std::unique_ptr<memory_arena> arena) = 0;
};
