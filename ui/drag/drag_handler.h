#pragma once
// While the pointer is held down on something draggable, the window hands
// every input event to one drag handler first. Held through SP.

#include "core/ref_counted.h"

struct input_event;

// Answers of handle_event.
enum drag_result : int {
    drag_unused = 0,
    drag_used = 1,
    drag_finished = 2,
    drag_finished_pass_on = 3,  // finished, and the event goes on to the window
};

class drag_handler : public ref_counted {
public:
    ~drag_handler() override = default;
    virtual int handle_event(input_event const& event) = 0;
    virtual int cursor() { return 0; }
    // Called on every drag tick with the monotonic time in seconds.
    virtual void tick(double) {}
};
