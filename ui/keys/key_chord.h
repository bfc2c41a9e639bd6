#pragma once
// One key of a chord, as key bindings and menus hold it.

#include <cstdint>

struct key_chord {
    int32_t key = 0;         // key code, 0 = none
    uint32_t modifiers = 0;  // key_modifier bits
    uint32_t character = 0;  // code point, 0 = none
};
