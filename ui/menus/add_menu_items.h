#pragma once
// Turns a menu value (the array of a ".corvane-menu" file) into menu items.

#include "core/memory_arena.h"
#include "core/value.h"
#include "ui/menus/menu_item.h"

// Appends one child to `root` for each element of an array value that is an
// object and is kept by its "platform" ("Linux" and "!" with any other name
// are kept, "!Linux" and other names dropped; a non-string is ignored).
// Texts are copied into the arena; "args" joins the command after a space.
// Other values add nothing.
void add_menu_items(value const& menu, menu_item* root, memory_arena* arena);
