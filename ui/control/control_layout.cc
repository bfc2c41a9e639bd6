// Geometry, the update and layout passes, invalidation and animations of a
// control.

#include <cmath>

#include "platform/interfaces/window.h"
#include "render/geometry_ops.h"
#include "ui/control/control.h"
#include "ui/control/control_animation.h"

namespace {

rect translated(rect r, double dx, double dy) { return {r.x0 + dx, r.y0 + dy, r.x1 + dx, r.y1 + dy}; }

}  // namespace

// Ignores a change in which each edge moves by less than 1e-10. A new size also marks the control
// for layout; a move alone does not. The parent is asked to repaint frame_ before and after the
// assignment, covering both the place left and the place taken.
void control::set_frame(rect r) {
    constexpr double tolerance = 1e-10;
    if (std::fabs(r.x0 - frame_.x0) < tolerance && std::fabs(r.y0 - frame_.y0) < tolerance &&
        std::fabs(r.x1 - frame_.x1) < tolerance && std::fabs(r.y1 - frame_.y1) < tolerance) {
        return;
    }
    if (r.x1 - r.x0 != frame_.x1 - frame_.x0 || r.y1 - r.y0 != frame_.y1 - frame_.y0) set_needs_layout();
    if (!parent_) {
        frame_ = r;
        return;
    }
    rect const old_visible = visible_rect_in_window();
    parent_->invalidate_rect(frame_);
    frame_ = r;
    parent_->invalidate_rect(frame_);
    if (window_) window_->pointer_area_changed(old_visible, visible_rect_in_window());
}

void control::set_position(vec2 p) {
    if (p.x == frame_.x0 && p.y == frame_.y0) return;
    set_frame({p.x, p.y, p.x + (frame_.x1 - frame_.x0), p.y + (frame_.y1 - frame_.y0)});
}

namespace {

bool covers(rect outer, rect inner) {
    return outer.x0 <= inner.x0 && outer.y0 <= inner.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}

}  // namespace

// Moves the control by scrolling pixels already painted. A false return leaves the frame as it
// was. The control must be its parent's only child, in the tree of the window's root, with it and
// its ancestors below that root visible. It must also fill the parent's bounds before and after:
// with bounds 0 to 100, going from -50..200 to -60..190 qualifies, while 10..260 would leave 0 to
// 10 bare.
bool control::move_painted_pixels(rect to, double still_left) {
    vec2 const by{to.x0 - frame_.x0, to.y0 - frame_.y0};
    if (!window_ || !parent_ || parent_->first_child_ != this || next_sibling_) return false;
    control const* top = this;
    for (; top->parent_; top = top->parent_)
        if (!top->visible_) return false;
    if (window_->root_control() != top) return false;
    rect const inside = parent_->bounds();
    if (!covers(frame_, inside) || !covers(to, inside)) return false;
    rect shown = parent_->visible_rect_in_window();
    if (still_left > 0 && by.x != 0) {
        if (by.y != 0) return false;
        // The leftmost still_left units stay put in a sideways move, so they are cut from the
        // scrolled area. The clamp yields an empty area rather than an inverted one: 0 to 30 with
        // still_left 40 becomes 30 to 30.
        shown.x0 = std::min(shown.x0 + still_left, shown.x1);
    }
    bool const moves = by.x != 0 || by.y != 0;
    if (moves && !window_->scroll_pixels(shown, by)) return false;
    rect const old_visible = visible_rect_in_window();
    if (to.x1 - to.x0 != frame_.x1 - frame_.x0 || to.y1 - to.y0 != frame_.y1 - frame_.y0) set_needs_layout();
    frame_ = to;
    if (!moves) return true;
    // Whatever lies over the moved pixels stayed where it was: the other
    // children of every ancestor, where they cross the shown part, and
    // where their pixels were moved to.
    for (control const* level = parent_; level->parent_; level = level->parent_) {
        // An overlay at y 20 to 30 with by.y = -10 had its image carried to 10 to 20, so that
        // strip is invalidated as well as its own place.
        for (control* c = level->parent_->first_child_; c; c = c->next_sibling_) {
            if (c == level || !c->visible_) continue;
            rect const over = intersect(c->visible_rect_in_window(), shown);
            if (!(over.x0 < over.x1 && over.y0 < over.y1)) continue;
            window_->invalidate(over);
            window_->invalidate(intersect(translated(over, by.x, by.y), shown));
        }
    }
    window_->pointer_area_changed(old_visible, visible_rect_in_window());
    return true;
}

void control::size_to_minimum() {
    vec2 const minimum = size_constraints(0, 0).minimum;
    set_frame({frame_.x0, frame_.y0, frame_.x0 + minimum.x, frame_.y0 + minimum.y});
}

void control::set_child_attached(control* child, bool attached) {
    if (attached && !child->parent()) {
        add_child(child);
    } else if (!attached && child->parent()) {
        child->parent()->remove_child(child);
    }
}

rect control::rect_in_window() const {
    rect r = frame_;
    for (control const* a = parent_; a; a = a->parent_) r = translated(r, a->frame_.x0, a->frame_.y0);
    return r;
}

rect control::visible_rect_in_window() const {
    rect r = frame_;
    for (control const* a = parent_; a; a = a->parent_) {
        r = intersect(translated(r, a->frame_.x0, a->frame_.y0), a->frame_);
    }
    return r;
}

// The climb stops at the first ancestor already flagged, because the climb that flagged it went on
// to those above. layout_if_needed follows these flags down.
void control::set_needs_layout() {
    if (needs_layout_) return;
    needs_layout_ = true;
    for (control* a = parent_; a && !a->descendant_needs_layout_; a = a->parent_) a->descendant_needs_layout_ = true;
}

void control::set_needs_update() {
    if (needs_update_) return;
    needs_update_ = true;
    for (control* a = parent_; a && !a->descendant_needs_update_; a = a->parent_) a->descendant_needs_update_ = true;
}

void control::update_if_needed() {
    SP<control> const keep(this);
    // Both flags are cleared before the work they stand for, so a request raised during that work
    // is not lost. update() runs before the descendant flag is tested, so children it marks are
    // updated in this same call.
    if (needs_update_) {
        needs_update_ = false;
        update();
    }
    if (descendant_needs_update_) {
        descendant_needs_update_ = false;
        for (control* c = first_child_; c; c = c->next_sibling_) c->update_if_needed();
    }
}

void control::layout_if_needed() {
    SP<control> const keep(this);
    // The control's own layout comes first: a child it resizes through set_frame marks itself and
    // this control's descendant flag, and is then laid out in the same call.
    if (needs_layout_) {
        layout();
        // A request made during the control's own layout is dropped.
        needs_layout_ = false;
    }
    if (descendant_needs_layout_) {
        for (control* c = first_child_; c; c = c->next_sibling_) c->layout_if_needed();
        descendant_needs_layout_ = false;
    }
}

void control::propagate_scale_change(double scale) {
    set_needs_layout();
    for (control* c = first_child_; c; c = c->next_sibling_) c->propagate_scale_change(scale);
    on_scale_changed(scale);
}

// Takes r in this control's coordinates, then shifts and clips it at each level. With a frame of
// 10 to 60, r from 40 to 80 becomes 50 to 90, then 50 to 60. At the top it is dropped unless that
// control is its window's root.
void control::invalidate_rect(rect r) {
    if (parent_) {
        parent_->invalidate_rect(intersect(translated(r, frame_.x0, frame_.y0), frame_));
        return;
    }
    if (window_ && window_->root_control() == this) window_->invalidate(r);
}

// Appends the control, then recursively the children under the point, last child first, so
// overlapping siblings can all be listed and a parent precedes its children. Layout runs before
// the walk so that the frames tested are current.
void control::hit_test(std::vector<SP<control>>* out, double x, double y) {
    if (!visible_) return;
    out->emplace_back(this);
    layout_if_needed();
    for (control* c = last_child_; c; c = c->previous_sibling_) {
        rect const f = c->frame_;
        // Right and bottom edges are outside: of children at 0 to 10 and 10 to 20, x = 10 can hit
        // only the second.
        if (x < f.x0 || y < f.y0 || x >= f.x1 || y >= f.y1) continue;
        if (c->contains_point(x - f.x0, y - f.y0)) c->hit_test(out, x - f.x0, y - f.y0);
    }
}

// --- animations

void control::add_animation(control_animation* animation) {
    // The control takes ownership. An animation of the same kind is deleted and replaced in its
    // slot, which keeps the drawing order; the window is told to start only when the first one
    // arrives.
    uint16_t const kind = animation->kind();
    for (std::size_t i = 0; i < animations_.size(); ++i) {
        if (animations_[i]->kind() == kind) {
            delete animations_[i];
            animations_[i] = animation;
            return;
        }
    }
    animations_.push_back(animation);
    if (animations_.size() == 1 && window_) window_->start_animating(this);
}

void control::remove_animation(uint16_t kind) {
    for (std::size_t i = 0; i < animations_.size(); ++i) {
        if (animations_[i]->kind() != kind) continue;
        control_animation* const gone = animations_[i];
        // Taken out before the delete, so the list holds no dangling pointer while the destructor
        // runs.
        animations_.erase(i);
        delete gone;
        if (animations_.empty() && window_) window_->stop_animating(this);
        invalidate();
        return;
    }
}

control_animation* control::find_animation(uint16_t kind) {
    for (std::size_t i = 0; i < animations_.size(); ++i) {
        if (animations_[i]->kind() == kind) return animations_[i];
    }
    return nullptr;
}

bool control::step_animations(double seconds) {
    SP<control> const keep(this);
    bool redraw = false;
    {
        auto it = animations_.begin();
        auto const end = animations_.end();
        while (!(it == end)) {
            control_animation* const a = *it;
            // Read before step(), which may delete the animation; after a false return only the
            // pointer's value is compared until it is found in the list.
            redraw |= a->redraws_control();
            if (a->step(seconds)) {
                ++it;
                continue;
            }
            // Erasing moves the walker back onto the element before; step on.
            // An animation its own step already removed is gone already.
            for (std::size_t i = 0; i < animations_.size(); ++i) {
                if (animations_[i] == a) {
                    animations_.erase(i);
                    delete a;
                    break;
                }
            }
            ++it;
        }
    }
    if (redraw) invalidate();
    // False tells the caller that nothing is left to step; stop_animating is not called here.
    return !animations_.empty();
}

void control::draw_animations(px_render_context* context, rect clip) {
    auto it = animations_.begin();
    auto const end = animations_.end();
    for (; !(it == end); ++it) {
        control_animation* const a = *it;
        a->draw(context, clip);
    }
}
