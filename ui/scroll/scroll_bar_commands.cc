/*
 * Gives a scroll bar three named commands that each start a mouse drag on it. The command object
 * checks its arguments and the bar, reads the mouse position from the event, and passes both to
 * the function it was registered with. That function builds a drag handler from the optional
 * arguments and hands it to the window.
 */
#include "ui/scroll/scroll_bar_commands.h"

#include "platform/interfaces/window.h"
#include "ui/commands/event_arguments.h"
#include "ui/scroll/scroll_bar_control.h"
#include "ui/scroll/scroll_bar_drag.h"

namespace {

double number_argument(value const& args, char const* key, double fallback) {
    value const* member = nullptr;
    double out = fallback;
    if (args.find_member(substring(key), &member)) member->copy_to(&out);
    return out;
}

int int_argument(value const& args, char const* key, int fallback) {
    int out = fallback;
    args.get_member(substring(key), &out);
    return out;
}

// Hands the handler to the window, which holds it until the drag ends.
void start_drag(scroll_bar_control* bar, SP<drag_handler> const& handler) {
    // The window is used unchecked here; scroll_bar_command::run has already made sure there is
    // one.
    bar->dragging = true;
    bar->window()->begin_drag(handler.get());
}

void scroll_drag(scroll_bar_control* bar, value const& args, double x, double y) {
    scroll_data_source* source = bar->data_source();
    rect const frame = bar->rect_in_window();
    puck_span const puck = bar->puck_place();
    // Puts the middle of the puck under the mouse: 60 pixels into the bar, with a puck of 20 and 5
    // units per pixel, the target is (60 - 10) * 5 = 250.
    double const target = (bar->along({x, y}) - bar->along({frame.x0, frame.y0}) - puck.length / 2) *
                          puck.units_per_pixel;
    // Only the bar's own axis changes; the other keeps its current position. The handler gets this
    // requested start, not the clamped position that scroll_to arrives at.
    vec2 const start = bar->with_along(source->scroll_position(true), target);
    source->scroll_to(start, true, true);
    start_drag(bar, new puck_drag_handler(bar, {x, y}, start, number_argument(args, "scale", 1.0)));
}

void scroll_step(scroll_bar_control* bar, value const& args, double x, double y) {
    bool follow_mouse = false;
    args.get_member(substring("follow_mouse"), &follow_mouse);
    start_drag(bar, new scroll_step_drag_handler(bar, {x, y}, follow_mouse, int_argument(args, "delay", 500),
                                                 int_argument(args, "interval", 200)));
}

void scroll_adjust(scroll_bar_control* bar, value const& args, double x, double y) {
    scroll_adjust_speeds speeds;
    // An argument that is absent keeps the default from scroll_adjust_speeds.
    speeds.dead_zone = number_argument(args, "acceleration_dead_zone", speeds.dead_zone);
    speeds.area = number_argument(args, "acceleration_area", speeds.area);
    speeds.min_speed = number_argument(args, "min_speed", speeds.min_speed);
    speeds.max_speed = number_argument(args, "max_speed", speeds.max_speed);
    start_drag(bar, new scroll_adjust_drag_handler(bar, {x, y}, speeds));
}

}  // namespace

void scroll_bar_command::run(value const& args) {
    value const* event = nullptr;
    if (!args.find_member(substring("event"), &event) || event->kind() != vkOBJECT) return;
    // The functions behind run_at use the window and the data source without checks of their own.
    if (!bar->window() || !bar->data_source()) return;
    double x = -1, y = -1;
    event_position(*event, &x, &y);
    run_at(bar, args, x, y);
}

void add_scroll_bar_commands(scroll_bar_control* bar, std::vector<command*>* out) {
    out->push_back(new scroll_bar_command(bar, "scroll_drag", &scroll_drag));
    out->push_back(new scroll_bar_command(bar, "scroll_step", &scroll_step));
    out->push_back(new scroll_bar_command(bar, "scroll_adjust", &scroll_adjust));
}
