#pragma once
// Turns button presses, releases and scroll steps into the command strings
// of the mouse bindings. It remembers the last press, so a release finds the
// binding of its press, and keeps fractions of scroll steps for later
// scrolls.

#include <cstdint>
#include <string>

#include "core/substring.h"
#include "ui/bindings/pointer_binding_table.h"

struct input_event;

class pointer_binding_matcher {
public:
    using context_check = pointer_binding_table::context_check;

    struct match_result {
        char const* command = nullptr;  // null: nothing bound; valid until the next event
        int repeat = 0;
    };

    void set_context_check(context_check check, void* data) {
        checker = std::move(check);
        user_data = data;
    }
    void set_table(pointer_binding_table* t) { table = t; }
    pointer_binding_table* bindings() const { return table; }

    // ui_scale divides the position written into press and release
    // arguments.
    match_result handle_event(input_event const& event, double ui_scale);
    // The following release runs nothing.
    void reset_press() { button = 0; }

private:
    pointer_binding const* find(int32_t wanted, int click_count, uint32_t modifiers, double x, double y);
    match_result with_event_arguments(std::string const& text, double x, double y, double ui_scale);

    pointer_binding_table* table = nullptr;
    context_check checker;
    void* user_data = nullptr;
    double press_x = -1, press_y = -1;
    int32_t button = 0;
    uint8_t clicks = 0;
    double remainder_x = 0, remainder_y = 0;
    std::string text;
};
