#pragma once
// The press of a button: "pressed" while held, "hover" while the pointer
// is over the button, the click on a release over it, the repeat action on
// every tick while held over it. Escape ends it without an action.

#include <cstdint>

#include "ui/button/button_control.h"
#include "ui/drag/drag_handler.h"

class button_drag_handler : public drag_handler {
public:
    // held_button: 1 left, 2 right.
    button_drag_handler(button_control* button, int held_button, double now);
    ~button_drag_handler() override;

    int handle_event(input_event const& event) override;
    void tick(double now) override;

private:
    bool pointer_over(double x, double y) const;

    SP<button_control> button;
    int const held_button;
    bool inside = true;
    bool repeated = false;
    bool clear_pressed = true;
    bool const clear_hover;
    double last_tick;
};
