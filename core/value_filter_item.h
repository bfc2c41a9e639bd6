#pragma once
// One row of a filter over a list of values (the command palette, the list
// input of a plug-in command): the row's prepared text and the theme classes
// of its label.

#include "core/filter_entry.h"
#include "core/substring.h"

class memory_arena;

struct value_filter_item {
    filter_entry entry;
    // Space-separated theme classes of the row's label; null means
    // "quick_panel_label".
    char const* label_class = nullptr;
};

// Everything the entry points to lives in the arena.
value_filter_item make_value_filter_item(substring text, memory_arena* arena, char const* label_class,
                                         bool fold_case);
