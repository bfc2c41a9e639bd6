/*
 * Finds the line of text at an event's position by converting window coordinates to text
 * coordinates.
 */
#include "tandril/text/view/commands/line_under_event.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/line_helpers.h"
#include "ui/commands/event_arguments.h"
#include "ui/control/control.h"

bool line_under_event(TextBufferView const& view, value const& args, SelectionRegion* line) {
    value const* event;
    // Without an event object the caller's `line` is left unchanged.
    if (!args.find_member("event", &event) || event->kind() != vkOBJECT) return false;
    double x = 0;
    double y = 0;
    event_position(*event, &x, &y);
    // A view no control shows sits at the window's origin.
    rect const placed =
        view.control ? view.control->rect_in_window() : rect{0, 0, view.viewport_size.x, view.viewport_size.y};
    rect const area = view.text_area(view.gutter_width(), placed.x0, placed.y0, placed.x1, placed.y1);
    // Removes the text area's offset and adds the scroll position: x = 110 with the area at 50 and
    // a scroll of 30 gives 90.
    vec2 const in_text = {x - area.x0 + view.viewport_displayed.x, y - area.y0 + view.viewport_displayed.y};
    int64_t const point = view.text_point_at(in_text);
    *line = line_region(view, SelectionRegion(point, point));
    return true;
}
