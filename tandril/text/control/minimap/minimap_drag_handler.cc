/*
 * Turns pointer positions during a minimap drag into scroll positions of the main view. Each move
 * is computed afresh from the pointer and the grab offset, with no deltas added up, and the
 * returned code says whether the event was used and whether the drag is over.
 */
#include "tandril/text/control/minimap/minimap_drag_handler.h"

#include <cmath>

#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "tandril/text/control/minimap/tandril_minimap_control.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

// The start position is read through main, so main has to stay declared before it in the class.
minimap_drag_handler::minimap_drag_handler(tandril_minimap_control* shown, vec2 grab_offset)
    : minimap(shown),
      mini(&shown->minimap_view()),
      main(&shown->main_view()),
      grab(grab_offset),
      start(main->viewport_target) {}

minimap_drag_handler::~minimap_drag_handler() = default;

void minimap_drag_handler::move_to(double y) {
    double const top = minimap->rect_in_window().y0;
    double const x = minimap->scrolls_horizontally() ? main->viewport_target.x : 0;
    // Taking off the grab offset places the box's top, not the pointer: window y 300, grab 10 and
    // a minimap top of 40 give a box top of 250.
    main->set_viewport_position(false, x, minimap_drag_position(*minimap, y - grab.y - top));
}

int minimap_drag_handler::handle_event(input_event const& event) {
    switch (event.kind) {
    case mouse_move: move_to(event.data.mouse_move.y); return drag_used;
    case mouse_button:
        // A click count of 0 is the button's release; the minimap starts a drag on counts above 0.
        return event.data.mouse_button.button == 1 && event.data.mouse_button.clicks == 0 ? drag_finished
                                                                                          : drag_used;
    case key:
        if (event.data.key.pressed && event.data.key.key == key_codes::escape) {
            main->set_viewport_position(true, start.x, start.y);
            return drag_finished;
        }
        return drag_unused;
    default: return drag_unused;
    }
}
