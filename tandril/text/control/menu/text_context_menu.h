#pragma once
// The text control's context menu: the items of the menu file the view names
// ("context_menu", default "Context.corvane-menu", every package's copy
// merged), each command given the pointer's "event", and, over a misspelled
// word, its corrections and the add and ignore entries on top.

#include <cstdint>

#include "core/memory_arena.h"
#include "render/geometry.h"
#include "ui/menus/menu_item.h"

class TextBufferView;
class resource_loader;

// Where the menu was asked for: the window position in device pixels and
// the text point under it; `in_text` is false over the gutter, which never
// gets spelling entries.
struct context_menu_place {
    double x = 0;
    double y = 0;
    int64_t text_point = 0;
    bool in_text = true;
};

// Appends the items to `root`, their texts in `arena`. False, with nothing
// added, when the menu file cannot be loaded (the loader logs why).
bool build_text_context_menu(TextBufferView& view, resource_loader* resources, context_menu_place const& place,
                             menu_item* root, memory_arena* arena);

// Where a menu asked for from the keyboard opens: under the last caret, one
// pixel above the bottom of its line; `text_origin` is the text area's top
// left in window coordinates. The origin itself without a selection.
vec2 keyboard_menu_position(TextBufferView const& view, vec2 text_origin);
