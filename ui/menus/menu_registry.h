#pragma once
// menu_registry: where generated menus (such as "file_types") are handed to
// the application's menus. Main thread.

#include <memory>

#include "core/memory_arena.h"
#include "core/substring.h"
#include "ui/menus/menu_item.h"

class menu_registry {
public:
    virtual ~menu_registry() = default;
    // Replaces and frees any earlier tree of the name; the registry owns the
    // tree and the arena its texts live in from now on.
    virtual void set(substring name, std::unique_ptr<menu_item> tree, std::unique_ptr<memory_arena> arena) = 0;
};
