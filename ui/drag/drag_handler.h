#pragma once
// What the window hands every input event to first while the pointer is
// held down on something draggable.

#include "core/ref_counted.h"

struct input_event;

enum drag_answer_code : int {
    drag_unused = 0,          // the drag goes on (the window counts it consumed)
    drag_used = 1,            // the drag goes on
    drag_finished = 2,        // the event is consumed
    drag_finished_pass_on = 3 // the event goes on to the window's own handling
};

class drag_handler : public ref_counted {
public:
    virtual int handle_event(input_event const& event) = 0;
    virtual int cursor() { return 0; }
    virtual void tick(double) {}
};
