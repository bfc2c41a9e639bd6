#include "ui/control/pointer_gesture_state.h"

#include <cmath>

#include "core/main_thread_queue.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/window.h"
#include "render/geometry_ops.h"
#include "ui/control/control.h"
#include "ui/control/ui_clock.h"

namespace {

vec2 minus(vec2 a, vec2 b) { return {a.x - b.x, a.y - b.y}; }
vec2 at(pointer_gesture_state::sample const& s) { return {s.x, s.y}; }
// Halves away from zero.
vec2 rounded(vec2 v) { return {std::round(v.x), std::round(v.y)}; }

constexpr double long_press_seconds = 0.5;
constexpr double kinetic_time_constant = 0.2;

}  // namespace

gesture_steps pointer_gesture_state::add_sample(double x, double y, double t) {
    samples.push_back({t, x, y});
    gesture_steps out;
    vec2 const first = at(samples.front());
    vec2 const last = at(samples.back());
    switch (phase) {
    case idle: {
        double threshold = 8;
        if (!tap_enabled && !long_press_enabled)
            threshold = horizontal_drag_allowed == vertical_drag_allowed ? 0 : 8;
        vec2 const d = minus(last, first);
        if (length(d) <= threshold) break;
        bool const horizontal = std::fabs(d.x) > std::fabs(d.y);
        if (horizontal ? horizontal_drag_allowed : vertical_drag_allowed) {
            phase = dragging;
            out.gestures.push_back({gesture_drag, first, {}, last, gesture_first});
        } else {
            phase = scrolling;
            out.gestures.push_back({gesture_scroll, first, d, {}, gesture_first});
        }
        break;
    }
    case scrolling:
        if (samples.size() >= 2) {
            vec2 const previous = at(samples[samples.size() - 2]);
            out.gestures.push_back(
                {gesture_scroll, first, minus(last, previous), {}, samples.size() == 2 ? gesture_first : 0u});
        }
        break;
    case kinetic:
        // A new touch stops the kinetic scroll without a word.
        phase = idle;
        break;
    case dragging:
        out.gestures.push_back({gesture_drag, first, {}, last, samples.size() == 1 ? gesture_first : 0u});
        break;
    }
    return out;
}

gesture_steps pointer_gesture_state::release() {
    gesture_steps out;
    if (samples.empty()) return out;
    sample const& first = samples.front();
    sample const& last = samples.back();
    switch (phase) {
    case idle:
        if (last.time - first.time >= long_press_seconds && long_press_enabled)
            out.gestures.push_back({gesture_long_press, at(first), {}, at(last), gesture_first | gesture_last});
        else if (tap_enabled)
            out.gestures.push_back({gesture_tap, at(first), {}, at(last), gesture_first | gesture_last});
        break;
    case scrolling: {
        // The newest sample more than 0.1 s older than the last one.
        sample reference = first;
        for (auto it = samples.rbegin(); it != samples.rend(); ++it) {
            if (last.time - it->time > 0.1) {
                reference = *it;
                break;
            }
        }
        double const span = last.time - reference.time;
        kinetic_velocity = span > 0 ? vec2{(last.x - reference.x) / span, (last.y - reference.y) / span} : vec2{};
        release_time = last.time;
        kinetic_anchor = at(first);
        kinetic_offset = {};
        if (length(kinetic_velocity) > 10) {
            phase = kinetic;
            out.continue_kinetic = true;
            out.gestures.push_back({gesture_scroll, at(first), {}, {}, 0});
        } else {
            out.gestures.push_back({gesture_scroll, at(first), {}, {}, gesture_last});
        }
        break;
    }
    case dragging:
        phase = idle;
        out.gestures.push_back({gesture_drag, at(first), {}, at(last), gesture_last});
        break;
    case kinetic: break;
    }
    samples.clear();
    return out;
}

gesture_steps pointer_gesture_state::kinetic_step(double t) {
    gesture_steps out;
    if (phase != kinetic) return out;
    vec2 const total =
        rounded({kinetic_velocity.x * kinetic_time_constant, kinetic_velocity.y * kinetic_time_constant});
    double const progress = 1 - std::exp(-(t - release_time) / kinetic_time_constant);
    vec2 const offset = rounded({total.x * progress, total.y * progress});
    bool const more = length(minus(total, kinetic_offset)) > 5;
    out.gestures.push_back({gesture_scroll,
                            kinetic_anchor,
                            minus(offset, kinetic_offset),
                            {},
                            gesture_kinetic | (more ? 0u : gesture_last)});
    out.continue_kinetic = more;
    kinetic_offset = offset;
    return out;
}

void pointer_gesture_state::process(input_event const& event, SP<control> const& owner) {
    if (event.kind != touch) return;
    auto const& touches = event.data.touch;
    for (int i = 0; i < touches.count && i < max_touch_points; ++i) {
        touch_point const& point = touches.points[i];
        if (!(point.flags & touch_point_first)) continue;
        gesture_steps const steps =
            (point.flags & touch_point_ended) ? release() : add_sample(point.x, point.y, ui_now_seconds());
        dispatch_gestures(steps, owner);
    }
}

namespace {

void send_button(px_window_event_handler* handler, px_window_t* native, vec2 p, int button, uint32_t modifiers,
                 uint8_t clicks) {
    input_event e{};
    e.kind = mouse_button;
    e.window = native;
    e.data.mouse_button.x = p.x + 0.5;
    e.data.mouse_button.y = p.y + 0.5;
    e.data.mouse_button.factor = 12.0;
    e.data.mouse_button.button = button;
    e.data.mouse_button.modifiers = modifiers;
    e.data.mouse_button.clicks = clicks;
    handler->handle_event(e);
}

void send_gesture(px_window_event_handler* handler, px_window_t* native, gesture const& g) {
    switch (g.kind) {
    case gesture_tap:
    case gesture_long_press: {
        int const button = g.kind == gesture_tap ? 1 : 2;
        send_button(handler, native, g.second_position, button, static_cast<uint32_t>(button), 1);
        send_button(handler, native, g.second_position, button, static_cast<uint32_t>(button), 0);
        break;
    }
    case gesture_drag:
        if (g.flags & gesture_first) send_button(handler, native, g.second_position, 1, 1, 1);
        if (g.flags & gesture_last) send_button(handler, native, g.second_position, 1, 1, 0);
        if (!(g.flags & (gesture_first | gesture_last))) {
            input_event e{};
            e.kind = mouse_move;
            e.window = native;
            e.data.mouse_move.x = g.second_position.x;
            e.data.mouse_move.y = g.second_position.y;
            e.data.mouse_move.modifiers = 1;
            handler->handle_event(e);
        }
        break;
    case gesture_scroll: {
        input_event e{};
        e.kind = scroll;
        e.window = native;
        e.data.scroll.x = g.position.x;
        e.data.scroll.y = g.position.y;
        e.data.scroll.pixels_x = -g.delta.x;
        e.data.scroll.pixels_y = -g.delta.y;
        handler->handle_event(e);
        break;
    }
    }
}

}  // namespace

void dispatch_gestures(gesture_steps const& steps, SP<control> const& owner) {
    for (gesture const& g : steps.gestures) {
        ::window* w = owner->window();
        px_window_t* native = w ? w->native_window() : nullptr;
        px_window_event_handler* handler = native ? w->event_handler() : nullptr;
        if (handler) send_gesture(handler, native, g);
    }
    if (!steps.continue_kinetic) return;
    px_run_on_main_thread(
        [owner] {
            pointer_gesture_state* state = owner->gesture_state();
            if (state) dispatch_gestures(state->kinetic_step(ui_now_seconds()), owner);
        },
        16);
}
