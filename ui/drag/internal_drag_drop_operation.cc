#include "ui/drag/internal_drag_drop_operation.h"

#include <algorithm>

#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "platform/interfaces/window.h"
#include "render/ui_scale.h"
#include "ui/control/control.h"
#include "ui/control/messages.h"
#include "ui/control/routing.h"
#include "ui/control/simple_texture_control.h"
#include "ui/control/ui_clock.h"
#include "ui/drag/drag_desktop.h"

namespace {

// A target stays in use while the pointer stays this near its control.
double target_margin() { return to_device_pixels(20); }

rect grown(rect r, double m) { return {r.x0 - m, r.y0 - m, r.x1 + m, r.y1 + m}; }

bool contains(rect const& r, vec2 p) { return p.x >= r.x0 && p.x < r.x1 && p.y >= r.y0 && p.y < r.y1; }

}  // namespace

internal_drag_drop_operation::internal_drag_drop_operation(window* origin, drag_desktop* desktop, control* dragged,
                                                           window_factory* factory,
                                                           internal_drag_drop_source* source,
                                                           std::unique_ptr<internal_drag_drop_data> payload,
                                                           vec2 pointer_on_screen, vec2 grab_offset,
                                                           SP<ref_counted> keep_source)
    : origin_(origin),
      desktop_(desktop),
      source_(source),
      keep_source_(std::move(keep_source)),
      payload_(std::move(payload)),
      grab_offset_(grab_offset),
      last_tick_(ui_now_seconds()) {
    rect const frame = dragged->frame();
    SP<control> image(new simple_texture_control(SP<control>(dragged)));
    if (factory) {
        image_window_ = factory->create_window(nullptr, "", drag_image_window_flags, image.get(),
                                               frame.x1 - frame.x0, frame.y1 - frame.y0);
    }
    if (image_window_)
        desktop_->set_window_position(image_window_, {pointer_on_screen.x - grab_offset_.x,
                                                      pointer_on_screen.y - grab_offset_.y});
}

internal_drag_drop_operation::~internal_drag_drop_operation() {
    if (target_) target_->drag_left(source_);
    if (source_) source_->drag_cancelled();
    if (image_window_) image_window_->close();
    payload_.reset();
    target_.reset();
}

void internal_drag_drop_operation::tick(double seconds) {
    if (target_) target_->tick(seconds - last_tick_);
    last_tick_ = seconds;
    ticks_wanted_ = wants_ticks();
}

bool internal_drag_drop_operation::wants_ticks() { return target_ && target_->wants_ticks(); }

void internal_drag_drop_operation::note_tick_wish() {
    bool const wanted = wants_ticks();
    // The window ran no ticks meanwhile: the pause is no time to act on.
    if (wanted && !ticks_wanted_) last_tick_ = ui_now_seconds();
    ticks_wanted_ = wanted;
}

vec2 internal_drag_drop_operation::to_screen(double x, double y) {
    vec2 const o = desktop_->window_origin(origin_);
    return {x + o.x, y + o.y};
}

rect internal_drag_drop_operation::screen_rect(window* w) {
    vec2 const o = desktop_->window_origin(w);
    vec2 const s = desktop_->window_size(w);
    return {o.x, o.y, o.x + s.x, o.y + s.y};
}

window* internal_drag_drop_operation::window_at_screen_point(vec2 p) {
    std::vector<window*> const windows = desktop_->open_windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        window* w = *it;
        // The workspace costs the desktop more to ask than the place.
        if (w == image_window_ || !contains(screen_rect(w), p)) continue;
        if (desktop_->shown_on_current_workspace(w)) return w;
    }
    return nullptr;
}

window* internal_drag_drop_operation::target_window() {
    control* c = target_ ? target_->target_control() : nullptr;
    window* w = c ? c->window() : nullptr;
    if (!w) return nullptr;
    std::vector<window*> const windows = desktop_->open_windows();
    return std::find(windows.begin(), windows.end(), w) != windows.end() ? w : nullptr;
}

void internal_drag_drop_operation::show_image(bool shown) {
    if (image_window_) image_window_->show(shown);
}

void internal_drag_drop_operation::leave_target() {
    target_->drag_left(source_);
    target_.reset();
    show_image(true);
}

int internal_drag_drop_operation::on_motion(vec2 s) {
    if (image_window_) desktop_->set_window_position(image_window_, {s.x - grab_offset_.x, s.y - grab_offset_.y});
    window* w = window_at_screen_point(s);
    if (!w && target_) {
        window* tw = target_window();
        if (tw && contains(grown(screen_rect(tw), target_margin()), s)) {
            w = tw;
        } else {
            leave_target();
            return drag_used;
        }
    }
    if (!w) return drag_used;
    vec2 const o = desktop_->window_origin(w);
    vec2 const local{s.x - o.x, s.y - o.y};
    if (target_) {
        control* c = target_->target_control();
        if (w == target_window() && contains(grown(c->visible_rect_in_window(), target_margin()), local)) {
            target_->drag_over(payload_.get(), local.x, local.y);
            return drag_used;
        }
        leave_target();
    }
    drop_target_message query;
    query.x = local.x;
    query.y = local.y;
    query.payload = payload_.get();
    query.grab_x = grab_offset_.x;
    query.grab_y = grab_offset_.y;
    route_pointer_message(message_drop_target_query, &query, w->root_control(), local.x, local.y);
    target_ = std::move(query.target);
    if (target_) show_image(false);
    return drag_used;
}

int internal_drag_drop_operation::on_release(vec2 s) {
    window* w = target_ ? target_window() : window_at_screen_point(s);
    if (!w || !target_) {
        if (source_) source_->dropped_outside(payload_.get(), s.x - grab_offset_.x, s.y - grab_offset_.y);
    } else {
        if (source_) source_->drag_accepted();
        vec2 const o = desktop_->window_origin(w);
        target_->drop(payload_.get(), s.x - o.x, s.y - o.y);
        target_.reset();
    }
    source_ = nullptr;
    return drag_finished;
}

int internal_drag_drop_operation::handle_event(input_event const& event) {
    // A target whose window closed meanwhile is let go before anything else.
    if (target_ && !target_window()) leave_target();
    switch (event.kind) {
        case mouse_move: {
            int const answer = on_motion(to_screen(event.data.mouse_move.x, event.data.mouse_move.y));
            note_tick_wish();
            return answer;
        }
        case mouse_button: {
            auto const& b = event.data.mouse_button;
            if (b.button != 1 || b.clicks != 0) return drag_unused;
            return on_release(to_screen(b.x, b.y));
        }
        case key:
            if (!event.data.key.pressed || event.data.key.key != key_codes::escape) return drag_unused;
            if (target_) {
                target_->drag_left(source_);
                target_.reset();
            }
            if (source_) source_->drag_cancelled();
            source_ = nullptr;
            return drag_finished;
        default:
            return drag_unused;
    }
}

void start_internal_drag(window* w, drag_desktop* desktop, control* dragged, window_factory* factory,
                         internal_drag_drop_source* source, std::unique_ptr<internal_drag_drop_data> payload,
                         vec2 pointer, vec2 grab_offset, SP<ref_counted> keep_source) {
    vec2 const o = desktop->window_origin(w);
    SP<internal_drag_drop_operation> operation(
        new internal_drag_drop_operation(w, desktop, dragged, factory, source, std::move(payload),
                                         {pointer.x + o.x, pointer.y + o.y}, grab_offset, std::move(keep_source)));
    input_event motion;
    motion.kind = mouse_move;
    motion.window = w->native_window();
    motion.data.mouse_move.x = pointer.x;
    motion.data.mouse_move.y = pointer.y;
    // Placed first, so that the window knows at once whether it must tick.
    operation->handle_event(motion);
    w->begin_drag(operation.get());
}
