// The motion and decoration of a scroll area: animated scrolling, wheel,
// touch-pad and touch-screen input with axis locking and hand-off of the
// rest, overlay bars that fade, and edge shadows.

#include <algorithm>
#include <cmath>

#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "platform/interfaces/window.h"
#include "render/geometry_ops.h"
#include "render/interface_settings.h"
#include "render/render_context.h"
#include "render/ui_scale.h"
#include "ui/scroll/scroll_animation.h"
#include "ui/scroll/scroll_area_control.h"
#include "ui/scroll/scroll_target_size_animation.h"

namespace {

// Keeps the overlay fade stepping until it ends.
class opacity_animation : public control_animation {
public:
    // The pointer is plain: the area starts this animation on itself and is not kept alive by it.
    explicit opacity_animation(scroll_area_control* area) : area(area) {}
    uint16_t kind() const override { return name_opacity; }
    // The time must be on the same clock as now(), because the fade subtracts last_scroll_activity
    // from it.
    bool step(double seconds) override { return area->update_overlay_fade(seconds); }
    bool redraws_control() const override { return true; }

private:
    scroll_area_control* area;
};

// Compared for equality with the whole modifier set, so shift together with another key does not
// match.
constexpr uint32_t shift_only = key_modifier::shift;

}  // namespace

// Both ways of moving end in set_scroll_position: through one animation per axis, or at once.
// Pending layout runs first, so that the clamp works on up-to-date sizes.
void scroll_area_control::scroll_to(vec2 position, bool animate, bool clamp) {
    if (layout_state == 0) layout_if_needed();
    if (clamp) position = clamp_scroll_position(position, false);
    vec2 const cur = scroll_position(true);
    double const distance = length(vec2{position.x - cur.x, position.y - cur.y});
    interface_settings const& settings = ui_settings();
    bool const smooth = settings.smooth_scroll && settings.scroll_speed > 0;
    bool const animated =
        settings.animation_enabled && animate && window() && smooth && distance > 0 && animate_scrolling;
    if (animated) {
        double const t = now();
        auto const axis = [&](uint16_t kind, double to, double from, function<void(double)> setter) {
            // A running animation is turned to the new end even when this axis already stands
            // there, or it would carry on to its old end. An axis with neither an animation nor a
            // way to go gets none.
            if (control_animation* running = find_animation(kind)) {
                static_cast<scroll_animation*>(running)->retarget(to, distance, from);
            } else if (to != from) {
                add_animation(new scroll_animation(kind, std::move(setter), t, to, distance, from));
            }
        };
        // Each setter reads the other axis afresh at every step, so the two animations can run
        // together without undoing each other's movement.
        axis(name_scrollx, position.x, cur.x,
             [this, clamp](double x) { set_scroll_position({x, scroll_position(true).y}, clamp); });
        axis(name_scrolly, position.y, cur.y,
             [this, clamp](double y) { set_scroll_position({scroll_position(true).x, y}, clamp); });
    } else {
        // A leftover animation would pull the view away from the position set here. A request for
        // the place where the view already is has distance 0 and also comes this way, which stops
        // any motion.
        remove_animation(name_scrollx);
        remove_animation(name_scrolly);
        set_scroll_position(position, clamp);
    }
    if (window()) note_scroll_activity();
}

bool scroll_area_control::on_input(input_event const& event) {
    if (event.kind == scroll) return take_scroll(event);
    if (event.kind == mouse_move) {
        auto const& m = event.data.mouse_move;
        double const speed = length(vec2{m.vx, m.vy});
        // A slow pointer over the horizontal bar reveals the overlay bars; a report without
        // movement, or one at speed 300 or more, does not.
        if (hover_reveal_ && speed > 0 && speed < 300 && horizontal_bar_) {
            rect const r = horizontal_bar_->rect_in_window();
            if (m.x >= r.x0 && m.y >= r.y0 && m.x < r.x1 && m.y < r.y1) note_scroll_activity();
        }
        // While the bars show, a mouse move that arrives here restarts their hold time.
        if (overlay_state_ != 0) note_scroll_activity();
    }
    return control::on_input(event);
}

// Drops the minor axis of a nearly straight gesture, judged by the last 0.2 s. Sums of 10 and 3
// have length 10.44 and limit 8.87, so x wins and d.y becomes 0. Sums of 10 and 10 have limit
// 12.02, which neither exceeds, so the diagonal passes unchanged. Both axes can never exceed the
// limit at once.
vec2 scroll_area_control::lock_scroll_axis(vec2 d, double at) {
    axis_samples.push_back({at, d.x, d.y});
    while (!axis_samples.empty() && axis_samples.front().time + 0.2 < at) axis_samples.pop_front();
    vec2 sum{0, 0};
    for (axis_sample const& s : axis_samples) {
        // Absolute amounts, so that a swing back and forth adds up instead of cancelling out.
        sum.x += std::fabs(s.dx);
        sum.y += std::fabs(s.dy);
    }
    double const limit = 0.85 * length(sum);
    if (sum.x > limit) {
        d.y = 0;
    } else if (sum.y > limit) {
        d.x = 0;
    }
    return d;
}

bool scroll_area_control::take_scroll(input_event const& event) {
    scroll_event_fields const e = event.data.scroll;
    bool const dragging = window() && window()->is_dragging();
    bool const taken = e.modifiers == 0 || e.modifiers == shift_only || dragging || (e.dx == 0 && e.dy == 0);
    if (!taken) return control::on_input(event);

    // Vertical movement is turned sideways only if the event has no horizontal movement of its
    // own.
    bool const swap = (e.modifiers == shift_only || wheel_scrolls_horizontally) && e.dy != 0 && e.dx == 0;
    double const pixels_h = swap ? e.pixels_y : e.pixels_x, steps_h = swap ? e.sy : e.sx;
    double const pixels_v = swap ? e.pixels_x : e.pixels_y, steps_v = swap ? e.sx : e.sy;
    vec2 const step = step_size();
    // Pixels and steps join into one distance in pixels: 3 steps with a step of 20 give 60.
    vec2 const d{pixels_h + steps_h * step.x, pixels_v + steps_v * step.y};
    // Only plain wheel steps glide; smooth events and pixel amounts are applied directly.
    bool const animate = !e.smooth && pixels_h == 0 && pixels_v == 0;
    vec2 const locked = lock_scroll_axis(d, now());

    // Starting from the locked amount means that what the axis lock dropped is not handed on
    // either. If the target cannot scroll this way, the whole locked amount stays as the rest.
    vec2 rest = locked;
    if ((d.x != 0 && target->scrolls_horizontally()) || (d.y != 0 && target->scrolls_vertically())) {
        // Read with current_only false before and after, so that a scroll whose animation has only
        // begun counts as used. With the view at 970 and its end at 1000, a locked 60 uses 30 and
        // leaves 30.
        vec2 const before = scroll_position(false);
        scroll_to({before.x + locked.x, before.y + locked.y}, animate, true);
        vec2 const after = scroll_position(false);
        rest = {locked.x - (after.x - before.x), locked.y - (after.y - before.y)};
        // A rounding residue would otherwise make the event count as not fully used.
        if (std::fabs(rest.x) < 1e-10) rest.x = 0;
        if (std::fabs(rest.y) < 1e-10) rest.y = 0;
    }

    // The enclosing areas scroll by what is left: the routing hands them
    // this same record, so it is rewritten in place, in the form it came in.
    scroll_event_fields& out = const_cast<input_event&>(event).data.scroll;
    bool const had_pixels = e.pixels_x != 0 || e.pixels_y != 0;
    bool const had_steps = e.sx != 0 || e.sy != 0;
    out.pixels_x = out.pixels_y = out.sx = out.sy = 0;
    // A rest of 30 pixels with a step of 20 goes out as 1.5 steps. If the event had both forms,
    // all of it goes out as pixels, since d already includes the steps.
    if (had_pixels) {
        out.pixels_x = rest.x;
        out.pixels_y = rest.y;
    } else if (had_steps) {
        out.sx = rest.x / step.x;
        out.sy = rest.y / step.y;
    }
    // The rest now sits in the horizontal fields while dx and dy are unchanged, so with shift
    // still set an enclosing area would swap it back to vertical.
    if (swap) out.modifiers &= ~shift_only;
    return rest.x == 0 && rest.y == 0;
}

// --- overlay bars

void scroll_area_control::set_overlay(bool on) {
    if (on == overlay_) return;
    overlay_ = on;
    // The fade may have left the bars transparent or hidden, and it does nothing once overlay is
    // off, so they are made fully visible here.
    if (!on) {
        for (scroll_bar_control* bar : {vertical_bar_.get(), horizontal_bar_.get()}) {
            if (!bar) continue;
            bar->set_track_opacity(true, 1);
            bar->puck()->set_opacity(1);
            bar->puck()->set_visible(true);
        }
    }
    set_needs_layout();
    tell_parent();
}

void scroll_area_control::note_scroll_activity() {
    if (!overlay_) return;
    last_scroll_activity = now();
    // State 0 is hidden, 1 shows the puck alone, 2 also shows the track of the hovered bar. An
    // animation is added only when leaving 0; one already running picks up the new activity time
    // by itself.
    if (overlay_state_ == 0) {
        overlay_state_ = bar_hover_count >= 1 ? 2 : 1;
        add_animation(new opacity_animation(this));
    }
}

void scroll_area_control::on_scroll_bar_hover(scroll_bar_control* bar, bool entered) {
    bar_hover_count += entered ? 1 : -1;
    hovered_bar_is_vertical = bar == vertical_bar_.get();
    if (!overlay_ || overlay_state_ == 0) return;
    double const t = now();
    // The fade stops stepping while a bar is hovered, so leaving needs a new animation and a fresh
    // hold time. The state stays 2, which lets the track fade out together with the puck.
    if (bar_hover_count == 0) {
        last_scroll_activity = t;
        add_animation(new opacity_animation(this));
    } else if (bar_hover_count >= 1) {
        overlay_state_ = 2;
    }
    update_overlay_fade(t);
}

bool scroll_area_control::update_overlay_fade(double at) {
    if (!overlay_) return false;
    float opacity = 0;
    bool timed = false;
    if (overlay_state_ == 0) {
        opacity = 0;
    } else if (bar_hover_count > 0) {
        opacity = 1;
    } else if (bar_hover_count < 0) {
        opacity = 0;
    } else {
        // Negative during the hold of 0.45 s, then 0 to 0.15 during the fade, so the bars are gone
        // about 0.6 s after the last activity.
        double const e = at - last_scroll_activity - 0.45;
        if (e > 0.15) {
            overlay_state_ = 0;
            opacity = 0;
        } else {
            timed = true;
            if (e < 0) {
                opacity = 1;
            } else {
                // Eases at both ends: 0.525 s after the last activity e is 0.075, t is 0.5 and the
                // opacity 0.5; at 0.5625 s t is 0.25 and the opacity about 0.16.
                float const t = 1.0f - static_cast<float>(e / 0.15);
                opacity = t * t * (3 - 2 * t);
            }
        }
    }
    // Also runs on the step that ends the fade, which is what finally hides the pucks.
    apply_overlay_opacity(vertical_bar_.get(), overlay_state_ == 2 && hovered_bar_is_vertical, opacity);
    apply_overlay_opacity(horizontal_bar_.get(), overlay_state_ == 2 && !hovered_bar_is_vertical, opacity);
    return timed;
}

void scroll_area_control::apply_overlay_opacity(scroll_bar_control* bar, bool expanded, float opacity) {
    if (!bar) return;
    float const track = expanded ? opacity : 0;
    bar->set_track_opacity(track > 0, track);
    bar->puck()->set_opacity(opacity);
    bar->puck()->set_visible(opacity > 0);
}

// --- edge shadows

void scroll_area_control::set_draw_shadows(bool on) {
    if (on == draw_shadows) return;
    draw_shadows = on;
    invalidate();
}

void scroll_area_control::set_shadow_colour(int side, packed_color c) {
    if (c == shadows[side].colour) return;
    shadows[side].colour = c;
    invalidate();
}

void scroll_area_control::set_shadow_size(int side, int size) {
    size = std::clamp(size, 0, 16);
    if (size == shadows[side].size) return;
    shadows[side].size = size;
    invalidate();
}

void scroll_area_control::draw_overlay(px_render_context* context, rect) {
    if (!draw_shadows) return;
    rect const v = viewport_->frame();
    vec2 const p = scroll_position(true);
    // Never negative, so content smaller than the viewport gets no shadow at its far edges.
    vec2 const m{std::max(0.0, extent.x - (v.x1 - v.x0)), std::max(0.0, extent.y - (v.y1 - v.y0))};
    // In the order of the shadows array: left, top, right, bottom. Overscroll makes a distance
    // negative, and that side is then skipped.
    double const distances[4] = {p.x, p.y, m.x - p.x, m.y - p.y};
    bool saved = false;
    for (int side = 0; side < 4; ++side) {
        shadow const& sh = shadows[side];
        if (sh.colour.rgba == 0 || sh.size <= 0 || !(distances[side] > 0)) continue;
        if (!saved) {
            context->save(false);
            saved = true;
        }
        // The shadow grows in over the first 16 logical pixels of hidden content: at a quarter of
        // that distance, an alpha of 128 is drawn as 32.
        double const reach = std::min(distances[side] / to_device_pixels(16), 1.0);
        uint32_t const alpha = static_cast<uint32_t>(static_cast<double>(sh.colour.rgba >> 24) * reach);
        // The same colour with alpha 0, so only the opacity changes along the gradient.
        uint32_t const c0 = sh.colour.rgba & 0x00ffffffu;
        uint32_t const c1 = c0 | alpha << 24;
        double const size = sh.size;
        switch (side) {
            case 0: context->fill_horizontal_gradient(c1, c0, {v.x0, v.y0, v.x0 + size, v.y1}); break;
            case 1: context->fill_vertical_gradient(c1, c0, {v.x0, v.y0, v.x1, v.y0 + size}); break;
            // The far sides take the colours in reverse, which keeps the strong end at the
            // viewport's edge.
            case 2: context->fill_horizontal_gradient(c0, c1, {v.x1 - size, v.y0, v.x1, v.y1}); break;
            case 3: context->fill_vertical_gradient(c0, c1, {v.x0, v.y1 - size, v.x1, v.y1}); break;
        }
    }
    if (saved) context->restore();
}

// --- the content size animation

void scroll_area_control::animate_content_size(content_size_keyframe const* keyframes, std::size_t count) {
    if (count == 0) return;
    // The animation replaced below must not end the override set here.
    if (control_animation* running = find_animation(name_scroll_target_size)) {
        static_cast<scroll_target_size_animation*>(running)->unbind();
    }
    auto* animation = new scroll_target_size_animation(this);
    content_size_override = {keyframes[0].width, keyframes[0].height};
    for (std::size_t i = 0; i < count; ++i) animation->add_keyframe(keyframes[i]);
    add_animation(animation);
}

void scroll_area_control::stop_content_size_animation() { remove_animation(name_scroll_target_size); }

void scroll_area_control::set_content_size_override(vec2 size) {
    if (size == content_size_override) return;
    content_size_override = size;
    content_size_changed();
}

void scroll_area_control::end_content_size_override() {
    // A size of -1 by -1 means that no override is set, so ending twice does not report a second
    // change.
    if (content_size_override == vec2{-1, -1}) return;
    content_size_override = {-1, -1};
    content_size_changed();
}
