#include "ui/button/button_drag_handler.h"

#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"

button_drag_handler::button_drag_handler(button_control* button, int held_button, double now)
    : button(button), held_button(held_button), clear_hover(!(button->attributes() & attr_hover)), last_tick(now) {
    button->add_attributes(attr_pressed, true);
}

button_drag_handler::~button_drag_handler() {
    if (clear_pressed) button->remove_attributes(attr_pressed, true);
    if (clear_hover) button->remove_attributes(attr_hover, true);
}

bool button_drag_handler::pointer_over(double x, double y) const {
    if (!button->window()) return false;
    rect const r = button->rect_in_window();
    return x >= r.x0 && y >= r.y0 && x < r.x1 && y < r.y1 && button->contains_point(x - r.x0, y - r.y0);
}

int button_drag_handler::handle_event(input_event const& event) {
    switch (event.kind) {
        case mouse_move: {
            inside = pointer_over(event.data.mouse_move.x, event.data.mouse_move.y);
            button->set_attribute(attr_hover, inside, true);
            return drag_used;
        }
        case mouse_button: {
            auto const& e = event.data.mouse_button;
            if (e.button != held_button || e.clicks > 0) return drag_unused;
            if (pointer_over(e.x, e.y) && !repeated) {
                button->add_attributes(attr_clicked, false);
                button->remove_attributes(attr_clicked, false);
                if (held_button == 2) {
                    button->run_secondary(e.x, e.y);
                } else if (held_button == 1) {
                    button->run_click(e.modifiers, e.factor > 1.0);
                }
                clear_pressed = button->release_clears_pressed;
            }
            return drag_finished;
        }
        case key:
            return event.data.key.key == key_codes::escape && event.data.key.pressed ? drag_finished : drag_unused;
        default:
            return drag_unused;
    }
}

void button_drag_handler::tick(double now) {
    if (!button->has_repeat_action() || !inside) return;
    double const elapsed = now - last_tick;
    last_tick = now;
    repeated = true;
    button->run_repeat(elapsed);
}
