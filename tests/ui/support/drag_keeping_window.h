#pragma once
// A fake window that holds the drag handlers it is given, as a native
// window does until the drag ends, and builds the events a test sends.

#include <vector>

#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "tests/support/toolkit/fake_window.h"
#include "ui/drag/drag_handler.h"

class drag_keeping_window : public fake_window {
public:
    void begin_drag(drag_handler* drag) override {
        fake_window::begin_drag(drag);
        held.emplace_back(drag);
    }
    // Hands the event to the running drag and drops it once finished.
    int send_to_drag(input_event const& e) {
        int const answer = held.back()->handle_event(e);
        if (answer >= drag_finished) held.pop_back();
        return answer;
    }

    std::vector<SP<drag_handler>> held;
};

inline input_event button_event(double x, double y, int button, int clicks, uint32_t modifiers = 0) {
    input_event e;
    e.kind = mouse_button;
    e.data.mouse_button.x = x;
    e.data.mouse_button.y = y;
    e.data.mouse_button.button = button;
    e.data.mouse_button.clicks = static_cast<uint8_t>(clicks);
    e.data.mouse_button.modifiers = modifiers;
    e.data.mouse_button.factor = 1.0;
    return e;
}

inline input_event move_event(double x, double y) {
    input_event e;
    e.kind = mouse_move;
    e.data.mouse_move.x = x;
    e.data.mouse_move.y = y;
    return e;
}

inline input_event key_event(int32_t code, bool pressed) {
    input_event e;
    e.kind = key;
    e.data.key.key = code;
    e.data.key.pressed = pressed ? 1 : 0;
    return e;
}
