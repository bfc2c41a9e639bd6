/*
 * Turns pointer motion, timer ticks and animation frames into scroll positions while a press on
 * the bar lasts. The base handler records where the press and the scroll position started and
 * deals with escape and release; the derived ones add puck dragging, repeated paging and steady
 * scrolling. They hold a reference to the bar but ask it for its source on use, since that can
 * become null midway.
 */
#include "ui/scroll/scroll_bar_drag.h"

#include <cmath>

#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "render/interface_settings.h"
#include "ui/control/ui_clock.h"
#include "ui/scroll/scroll_bar_control.h"
#include "ui/theme/interned_names.h"

// Runs before the derived constructors, which rely on start_position. Without a source it keeps
// its default value.
scroll_drag_handler::scroll_drag_handler(scroll_bar_control* bar, vec2 press_point)
    : bar(bar), press_point(press_point) {
    if (scroll_data_source* s = source()) start_position = s->scroll_position(true);
}

scroll_data_source* scroll_drag_handler::source() const { return bar->data_source(); }

int scroll_drag_handler::handle_event(input_event const& event) {
    switch (event.kind) {
    case mouse_move:
        on_move({event.data.mouse_move.x, event.data.mouse_move.y});
        return drag_used;
    case key:
        // Releasing escape is ignored like any other key; only pressing it cancels.
        if (!event.data.key.pressed || event.data.key.key != key_codes::escape) return drag_unused;
        if (scroll_data_source* s = source()) s->scroll_to(start_position, true, true);
        bar->dragging = false;
        return drag_finished;
    case mouse_button:
        // A count of 0 is the release. Further presses during the drag are swallowed.
        if (event.data.mouse_button.clicks != 0) return drag_used;
        bar->dragging = false;
        if (control* area = bar->parent()) area->set_needs_layout();
        return drag_finished;
    default:
        return drag_unused;
    }
}

puck_drag_handler::puck_drag_handler(scroll_bar_control* bar, vec2 press_point, vec2 start, double scale)
    : scroll_drag_handler(bar, press_point), scale(scale) {
    // Only x is tested: a start of {-1, 0} keeps the position read by the base class.
    if (start.x != -1) start_position = start;
    bar->puck()->add_attributes(attr_pressed, true);
}

// The bar is still referenced here, because the base class's members are destroyed after this
// body.
puck_drag_handler::~puck_drag_handler() { bar->puck()->remove_attributes(attr_pressed, true); }

void puck_drag_handler::on_move(vec2 pointer) {
    scroll_data_source* s = source();
    if (!s) return;
    // Measured from the press, not from the last move, so rounding and clamping do not add up over
    // a drag.
    double delta = scale * (bar->along(pointer) - bar->along(press_point));
    double const reset = ui_settings().scroll_reset_distance;
    // Far from the bar the position snaps back until the pointer returns.
    if (reset > 0 && std::fabs(bar->across(pointer) - bar->across(press_point)) > reset) delta = 0;
    // With 5 units per pixel, a scale of 1 and a start of 100, moving 20 pixels gives 200.
    double const target = bar->along(start_position) + delta * bar->puck_place().units_per_pixel;
    // The other axis takes its current value, so scrolling there is not undone. Not animated, to
    // keep the puck under the pointer.
    s->scroll_to(bar->with_along(s->scroll_position(true), target), false, true);
}

scroll_step_drag_handler::scroll_step_drag_handler(scroll_bar_control* bar, vec2 press_point, bool follow_mouse,
                                                   int delay_ms, int interval_ms)
    : scroll_drag_handler(bar, press_point),
      pointer(press_point),
      follow_mouse(follow_mouse),
      page(0),
      interval(interval_ms) {
    if (scroll_data_source* s = source()) page = bar->along(s->viewport_size());
    // The first page moves at once; delay_ms separates it from the second, and interval_ms the
    // later ones.
    step(delay_ms);
}

// The timer's callback captures a plain this, so it must not outlive the handler.
scroll_step_drag_handler::~scroll_step_drag_handler() { px_cancel_timeout(timer); }

void scroll_step_drag_handler::step(int next_delay_ms) {
    scroll_data_source* s = source();
    if (!s) return;
    vec2 const current = s->scroll_position(true);
    // Without follow_mouse the start position and press point are compared, so a later step does
    // not stop when the puck reaches the pointer.
    double const position = bar->along(follow_mouse ? current : start_position);
    vec2 const at = follow_mouse ? pointer : press_point;
    rect const bar_frame = bar->rect_in_window();
    double const track_origin =
        bar->along({bar_frame.x0, bar_frame.y0}) + bar->along({bar->content_margin().x0, bar->content_margin().y0});
    puck_span const puck = bar->puck_place();
    // With 5 units per pixel, a pointer 100 pixels into the track is at 500. A 40-pixel puck at
    // 200 covers 200 to 400, so the direction is 1; after a page of 200 it covers 400 to 600 and
    // following stops.
    double const p = (bar->along(at) - track_origin) * puck.units_per_pixel;
    double direction = 0;
    if (p < position) {
        direction = -1;
    } else if (p > position + puck.length * puck.units_per_pixel) {
        direction = 1;
    }
    if (direction != 0) s->scroll_to(bar->with_along(current, bar->along(current) + direction * page), true, true);
    px_cancel_timeout(timer);
    // Scheduled even when nothing moved, so that paging resumes if the pointer leaves the puck.
    timer = px_set_timeout([this] { step(interval); }, next_delay_ms);
}

uint16_t scroll_adjust_animation::kind() const { return name_scroll_adjust; }

bool scroll_adjust_animation::step(double now) {
    if (!source) return false;
    // Computed from the start time, so uneven frames do not change the speed: from 100 at 300 per
    // second, half a second gives 250.
    double const position = start_position + (now - start_time) * speed_;
    vec2 const current = source->scroll_position(true);
    source->scroll_to(orientation == 0 ? vec2{current.x, position} : vec2{position, current.y}, false, true);
    return true;
}

void scroll_adjust_animation::rebase(double now, double speed) {
    // Must use the old time and speed before they are replaced, or the position would jump.
    start_position += (now - start_time) * speed_;
    start_time = now;
    speed_ = speed;
}

scroll_adjust_drag_handler::scroll_adjust_drag_handler(scroll_bar_control* bar, vec2 press_point,
                                                       scroll_adjust_speeds speeds)
    : scroll_drag_handler(bar, press_point), speeds(speeds), direction(1) {
    rect const frame = bar->rect_in_window();
    double const from_origin = bar->along(press_point) - bar->along({frame.x0, frame.y0});
    // Decided before the animation is created, because speed_at reads direction.
    if (from_origin * bar->puck_place().units_per_pixel < bar->along(start_position)) direction = -1;
    running = new scroll_adjust_animation(source(), bar->orientation(), ui_now_seconds(), bar->along(start_position),
                                          speed_at(press_point));
    bar->add_animation(running);
}

scroll_adjust_drag_handler::~scroll_adjust_drag_handler() { bar->remove_animation(name_scroll_adjust); }

double scroll_adjust_drag_handler::speed_at(vec2 pointer) const {
    return scroll_adjust_speed(speeds, bar->across(pointer) - bar->across(press_point), direction);
}

void scroll_adjust_drag_handler::on_move(vec2 pointer) {
    double const speed = speed_at(pointer);
    // The identity test comes first: the bar owns the animation and may have dropped it, so the
    // pointer is followed only once it is known to be the live one.
    if (bar->find_animation(name_scroll_adjust) == running && speed != running->speed()) {
        running->rebase(ui_now_seconds(), speed);
    }
}
