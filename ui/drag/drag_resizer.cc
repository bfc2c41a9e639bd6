#include "ui/drag/drag_resizer.h"

#include <algorithm>
#include <cmath>

#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "ui/control/control.h"
#include "ui/drag/resize_handle.h"

drag_resizer::drag_resizer(input_event const& start, double* target, control* to_layout, bool horizontal,
                           double minimum, double maximum, double factor, double snap)
    : target(target), to_layout(to_layout), horizontal(horizontal), minimum(minimum), maximum(maximum),
      factor(factor), snap(snap) {
    begin(start);
}

drag_resizer::drag_resizer(input_event const& start, getter get, setter set, control* to_layout, bool horizontal,
                           double minimum, double maximum, double factor, double snap)
    : get(std::move(get)), set(std::move(set)), to_layout(to_layout), horizontal(horizontal), minimum(minimum),
      maximum(maximum), factor(factor), snap(snap) {
    begin(start);
}

void drag_resizer::begin(input_event const& start) {
    start_value = current();
    if (start.kind == mouse_button) {
        start_x = start.data.mouse_button.x;
        start_y = start.data.mouse_button.y;
    } else if (start.kind == mouse_move) {
        start_x = start.data.mouse_move.x;
        start_y = start.data.mouse_move.y;
    }
    cursor_code = horizontal ? resize_cursor_x : resize_cursor_y;
    if (start.kind == mouse_button && start.data.mouse_button.clicks == 2) {
        store(std::clamp(snap, minimum, std::max(minimum, maximum)));
        finished = true;
    }
}

void drag_resizer::store(double v) {
    if (target) *target = v;
    else set(v);
    if (to_layout) to_layout->set_needs_layout();
}

int drag_resizer::cursor_for(double v) const {
    if (v == minimum) return horizontal ? resize_cursor_grow_x : resize_cursor_grow_y;
    if (v == maximum) return horizontal ? resize_cursor_shrink_x : resize_cursor_shrink_y;
    return horizontal ? resize_cursor_x : resize_cursor_y;
}

int drag_resizer::handle_event(input_event const& event) {
    if (finished) return drag_finished;
    switch (event.kind) {
    case key:
        // Escape leaves the value where the drag put it.
        return event.data.key.pressed && event.data.key.key == key_codes::escape ? drag_finished : drag_unused;
    case mouse_button:
        return event.data.mouse_button.clicks == 0 ? drag_finished : drag_unused;
    case mouse_move: break;
    default: return drag_unused;
    }
    auto const& m = event.data.mouse_move;
    double v = start_value + factor * (horizontal ? m.x - start_x : m.y - start_y);
    if (snap != 0) {
        double const now = current();
        bool const at_snap = now == snap;
        if (std::hypot(m.vx, m.vy) < 150 || at_snap) {
            double const tolerance = (at_snap ? 8 : 5) * std::fabs(factor);
            if (v >= snap - tolerance && v <= snap + tolerance) v = snap;
        }
    }
    v = std::max(v, minimum);
    v = std::min(v, maximum);
    if (std::fabs(std::fabs(factor) - 1) <= 0.001) v = std::floor(v);
    store(v);
    cursor_code = cursor_for(v);
    return drag_used;
}
