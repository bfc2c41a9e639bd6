#pragma once
// The mouse bindings in file order (a later binding wins), and the lookup
// of the binding for a button or scroll step.

#include <cstdint>
#include <string>
#include <vector>

#include "core/function.h"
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
    // Whether one condition holds at (x, y) of the window given as user data.
    using context_check = function<bool(binding_context const&, void* user_data, double x, double y)>;

    // The last binding of the button whose count is any or `count`, whose
    // modifiers equal `modifiers` apart from the button's own held bit, and
    // whose conditions all hold (all do without a check); null when none.
    pointer_binding const* find(int32_t button, int count, uint32_t modifiers, context_check* check,
                                void* user_data, double x, double y) const;

    std::vector<pointer_binding> bindings;
};
