#pragma once
// The mouse bindings in load order (a later binding wins).

#include <cstdint>
#include <string>
#include <vector>

#include "ui/bindings/binding_context.h"

enum pointer_binding_button : int32_t {
    scroll_up_button = 17,
    scroll_down_button = 18,
    scroll_left_button = 19,
    scroll_right_button = 20,
};

struct pointer_binding {
    int32_t button = 0;  // 1 to 16 mouse buttons, or a scroll button
    int32_t count = 0;   // 0 or less: any click count
    uint32_t modifiers = 0;
    std::string release_command;  // also the scroll command; empty for none
    std::string press_command;    // empty for none
    std::vector<binding_context> contexts;
};

class pointer_binding_table {
public:
    std::vector<pointer_binding> bindings;
};
