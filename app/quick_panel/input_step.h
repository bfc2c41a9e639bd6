#pragma once
// What one input step of a command shows: a list to pick from or a text to
// type, with its placeholder, starting text and starting row.

#include <cstdint>
#include <string>
#include <vector>

#include "core/filter_entry.h"
#include "ui/theme/quick_panel_row_extras.h"

struct input_step {
    std::string placeholder;
    std::string initial_text;
    // The part of the initial text selected at first, in bytes; empty: all
    // of it, so that typing replaces it.
    int64_t selection_begin = 0;
    int64_t selection_end = 0;
    // -1 when no item is chosen at first.
    int selected_index = -1;
    // The list of a list step; texts in the arena the step is filled with.
    std::vector<filter_entry> items;
    // One record per item, made by an input handler; empty for the command
    // list.
    quick_panel_extras details;
};

// The HTML shown under a step for the value at hand, and the flag the HTML
// control is given with it.
struct input_preview {
    std::string html;
    bool flag = false;
};
