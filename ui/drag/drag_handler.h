#pragma once
// While the pointer is held down on something draggable, the window hands
// every input event to one drag handler first. Held through SP.

#include "core/ref_counted.h"

struct input_event;

// Answers of handle_event.
enum drag_answer_code : int {
    drag_unused = 0,           // the drag goes on (the window counts it consumed)
    drag_used = 1,             // the drag goes on
    drag_finished = 2,         // the event is consumed
    drag_finished_pass_on = 3  // the event goes on to the window's own handling
};

class drag_handler : public ref_counted {
public:
    ~drag_handler() override = default;
    virtual int handle_event(input_event const& event) = 0;
    virtual int cursor() { return 0; }
    // Called on every drag tick with the monotonic time in seconds.
    virtual void tick(double) {}
    // While false the window runs no frame clock for the drag, so that the
    // toolkit hands pointer motion over at once rather than once a frame.
    // The window asks again after every event it hands over and every tick.
    virtual bool wants_ticks() { return true; }
};
