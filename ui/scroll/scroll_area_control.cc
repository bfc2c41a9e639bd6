// The structure of a scroll area: its parts, the layout pass with the bar
// decision, pins and side controls, its size, clamping, setting the
// position and revealing.

#include "ui/scroll/scroll_area_control.h"

#include <algorithm>
#include <cmath>

#include "core/clock.h"
#include "render/ui_scale.h"
#include "ui/scroll/scroll_animation.h"
#include "ui/scroll/scroll_target_size_animation.h"

theme_class scroll_area_control_class;

namespace {

// The parent class has to be ready before properties are added to this one, and finalise comes
// after the last of them.
void declare_scroll_area_control() {
    ensure_theme_class(&control_class);
    theme_class* d = &scroll_area_control_class;
    using area = scroll_area_control;
    add_property_impl("content_margin", &area::content_margin, &area::set_content_margin, rect{}, d);
    add_property_impl("overlay", &area::overlay, &area::set_overlay, false, d);
    add_property_impl("hover_reveal", &area::hover_reveal, &area::set_hover_reveal, false, d);
    add_property_impl("left_shadow", &area::left_shadow, &area::set_left_shadow, packed_color{0}, d);
    add_property_impl("top_shadow", &area::top_shadow, &area::set_top_shadow, packed_color{0}, d);
    add_property_impl("right_shadow", &area::right_shadow, &area::set_right_shadow, packed_color{0}, d);
    add_property_impl("bottom_shadow", &area::bottom_shadow, &area::set_bottom_shadow, packed_color{0}, d);
    add_property_impl("left_shadow_size", &area::left_shadow_size, &area::set_left_shadow_size, 0, d);
    add_property_impl("top_shadow_size", &area::top_shadow_size, &area::set_top_shadow_size, 0, d);
    add_property_impl("right_shadow_size", &area::right_shadow_size, &area::set_right_shadow_size, 0, d);
    add_property_impl("bottom_shadow_size", &area::bottom_shadow_size, &area::set_bottom_shadow_size, 0, d);
    d->finalise();
}

theme_class_registration scroll_area_control_registration(&scroll_area_control_class, "scroll_area_control",
                                                          &control_class, &declare_scroll_area_control);

// A pass asks the bars again only this often when the content's size flips
// the decision back and forth; the last decision stands.
constexpr int bar_decision_rounds = 4;
// Bounds the passes of one layout when the content keeps changing size while it is being laid out.
constexpr int layout_passes = 9;
// Bounds the measuring rounds in size_constraints, where the bars and the content's size depend on
// each other.
constexpr int size_iterations = 7;

// Both axes at -1 mean "not measured"; a size with a single -1 still counts as known.
bool known(vec2 size) { return !(size.x == -1 && size.y == -1); }

// Marks an absent limit in max_size, and in visible.x0 that there is no visible rect to report
// yet.
double largest() { return std::numeric_limits<double>::max(); }

// Where the running animation of this kind will end, or the fallback when none runs. The cast is
// unchecked, so whatever is registered under the scroll kinds must be a scroll_animation.
double running_target(control* area, uint16_t kind, double otherwise) {
    control_animation* a = area->find_animation(kind);
    return a ? static_cast<scroll_animation*>(a)->end_position() : otherwise;
}

}  // namespace

// Sends the content's size changes to content_size_changed, which records pins and can ask a
// running layout for another pass. The area's own child_size_changed does neither.
void viewport_control::child_size_changed(control*) {
    if (auto* area = dynamic_cast<scroll_area_control*>(parent())) area->content_size_changed();
}

scroll_area_control::scroll_area_control(control* content, scroll_target* target)
    : clock([] { return time_now_seconds(); }), content_(content), target(target) {
    SP<viewport_control> view(new viewport_control);
    viewport_ = view.get();
    add_child(viewport_);
    viewport_->add_child(content);
    // The target learns its container before it receives its first position.
    target->set_scroll_container(this);
    target->set_position({0, 0});
}

scroll_area_control::~scroll_area_control() {
    // The sizing animation, the target and the bars each refer to this area and may outlive it, so
    // each is told to let go. The bars are created on demand and can still be null.
    if (control_animation* sizing = find_animation(name_scroll_target_size)) {
        static_cast<scroll_target_size_animation*>(sizing)->unbind();
    }
    target->set_scroll_container(nullptr);
    for (scroll_bar_control* bar : {vertical_bar_.get(), horizontal_bar_.get()}) {
        if (bar) bar->forget_source();
    }
}

void scroll_area_control::tell_parent() {
    if (parent()) parent()->child_size_changed(this);
}

// --- theme properties

void scroll_area_control::set_content_margin(rect logical) {
    rect const device{to_device_pixels(logical.x0), to_device_pixels(logical.y0), to_device_pixels(logical.x1),
                      to_device_pixels(logical.y1)};
    // Compared after conversion, since the margin is stored in device pixels; setting the same
    // margin again causes no layout.
    if (device == margin) return;
    margin = device;
    set_needs_layout();
    tell_parent();
}

void scroll_area_control::set_hover_reveal(bool on) {
    if (on == hover_reveal_) return;
    hover_reveal_ = on;
    set_needs_layout();
}

// --- parts

void scroll_area_control::set_side_control(int side, control* c) {
    // Sides are numbered 0 left, 1 top, 2 right and 3 bottom, which layout_pass and
    // size_constraints rely on. A null control empties the side; a number out of range is ignored.
    if (side < 0 || side > 3 || side_controls[side] == c) return;
    if (side_controls[side]) remove_child(side_controls[side]);
    side_controls[side] = c;
    if (c) add_child(c);
    set_needs_layout();
}

double scroll_area_control::vertical_bar_width() const {
    // Gives 0 for a detached bar and never creates one, unlike measure_vertical_bar.
    if (!vertical_bar_ || !vertical_bar_->parent()) return 0;
    return vertical_bar_->frame().x1 - vertical_bar_->frame().x0;
}

void scroll_area_control::create_bar(SP<scroll_bar_control>* bar, int orientation) {
    *bar = new scroll_bar_control(this, orientation);
}

double scroll_area_control::measure_bar(SP<scroll_bar_control>* bar, int orientation, bool vertical) {
    // The first call creates the bar and attaches it just long enough to take its minimum size;
    // layout_pass decides later whether it shows. Later calls read the thickness from the frame,
    // which layout keeps because it stretches a bar only along its length.
    if (!*bar) {
        create_bar(bar, orientation);
        add_child(bar->get());
        (*bar)->set_frame({0, 0, 0, 0});
        (*bar)->size_to_minimum();
        remove_child(bar->get());
    }
    rect const f = (*bar)->frame();
    return vertical ? f.x1 - f.x0 : f.y1 - f.y0;
}

double scroll_area_control::measure_vertical_bar() { return measure_bar(&vertical_bar_, 0, true); }
double scroll_area_control::measure_horizontal_bar() { return measure_bar(&horizontal_bar_, 1, false); }

size_constraints_answer scroll_area_control::measure_content(double width, double height) {
    size_constraints_answer a = content_->size_constraints(width, height);
    // The margins become part of the preferred size, so content_size, extent and scroll positions
    // all count them, while the content's own frame starts inside them.
    a.preferred.x += margin.x0 + margin.x1;
    a.preferred.y += margin.y0 + margin.y1;
    return a;
}

void scroll_area_control::place_content(rect r) {
    vec2 const view = viewport_size();
    // Stretches the content to at least the viewport's right and bottom edges: a right edge at 100
    // in a viewport 300 wide moves to 300.
    r.x1 = std::max(r.x1, view.x);
    r.y1 = std::max(r.y1, view.y);
    rect const f = content_->frame();
    bool const same_size = r.x1 - r.x0 == f.x1 - f.x0 && r.y1 - r.y0 == f.y1 - f.y0;
    // A target that is itself the content and draws by its shown rect may have its pixels moved
    // even when the size differs; otherwise the size must be unchanged. If the move is refused,
    // set_frame does the work.
    bool const resizes_alike = target->draws_by_shown_rect() && dynamic_cast<control*>(target) == content_.get();
    if ((same_size || resizes_alike) && content_->move_painted_pixels(r, target->still_left_strip())) {
        invalidate_shadows();
        return;
    }
    content_->set_frame(r);
}

// The shadows stay at the viewport's edges, and their strength follows
// the distance scrolled.
void scroll_area_control::invalidate_shadows() {
    if (!draw_shadows) return;
    rect const v = viewport_->frame();
    for (int side = 0; side < 4; ++side) {
        double const size = shadows[side].size;
        if (shadows[side].colour.rgba == 0 || size <= 0) continue;
        switch (side) {
            case 0: invalidate_rect({v.x0, v.y0, v.x0 + size, v.y1}); break;
            case 1: invalidate_rect({v.x0, v.y0, v.x1, v.y0 + size}); break;
            case 2: invalidate_rect({v.x1 - size, v.y0, v.x1, v.y1}); break;
            case 3: invalidate_rect({v.x0, v.y1 - size, v.x1, v.y1}); break;
        }
    }
}

void scroll_area_control::child_size_changed(control* child) {
    // The null test matters: a null child would otherwise match a bar not yet created or an empty
    // side. The content is not looked for here because its changes arrive through the viewport.
    bool const part = child && (child == vertical_bar_.get() || child == horizontal_bar_.get() ||
                                std::find(std::begin(side_controls), std::end(side_controls), child) !=
                                    std::end(side_controls));
    if (part) set_needs_layout();
    tell_parent();
}

void scroll_area_control::on_window_changed() {
    // A hidden bar is not a child, so the window is passed to both bars directly.
    for (scroll_bar_control* bar : {vertical_bar_.get(), horizontal_bar_.get()}) {
        if (bar) bar->set_window(window());
    }
}

// --- subscribers and reading the position

void scroll_area_control::add_subscriber(subscriber* s) {
    subscribers.push_back(s);
    // A late subscriber hears the current rect at once instead of waiting for the next scroll. The
    // list holds plain pointers, so a subscriber must be removed before it is destroyed.
    if (visible.x0 != largest()) s->on_scroll_changed(visible);
}

void scroll_area_control::remove_subscriber(subscriber* s) {
    // Takes out one entry, so a subscriber added twice must be removed twice; an unknown one is
    // ignored.
    auto const found = std::find(subscribers.begin(), subscribers.end(), s);
    if (found != subscribers.end()) subscribers.erase(found);
}

vec2 scroll_area_control::scroll_position(bool current_only) {
    rect const f = content_->frame();
    // The position is read back from where the content lies: with a margin of 10 and a frame
    // starting at -90 it is 100.
    vec2 p{margin.x0 - f.x0, margin.y0 - f.y0};
    if (current_only) return p;
    // An axis in motion answers with its destination, so that a new scroll builds on where the
    // last one will end.
    return {running_target(this, name_scrollx, p.x), running_target(this, name_scrolly, p.y)};
}

vec2 scroll_area_control::viewport_size() {
    rect const f = viewport_->frame();
    return {f.x1 - f.x0, f.y1 - f.y0};
}

vec2 scroll_area_control::step_size() {
    vec2 s = target->step_size();
    // A negative step from the target asks for the default on that axis.
    if (s.x < 0) s.x = to_device_pixels(8);
    if (s.y < 0) s.y = to_device_pixels(16);
    return s;
}

void scroll_area_control::set_scroll_markers(std::vector<scroll_marker> const& markers) {
    // Called for its side effect: it creates the bar, whose track is used on the next line.
    measure_vertical_bar();
    vertical_bar_->track()->set_marks(markers, extent.y);
}

bool scroll_area_control::scroll_bar_dragging() const {
    return (vertical_bar_ && vertical_bar_->dragging) || (horizontal_bar_ && horizontal_bar_->dragging);
}

void scroll_area_control::update_scroll_bars() {
    uint32_t c = 0xffffffffu;
    // The target may leave the colour untouched, in which case the initial value stands.
    target->scroll_bar_color(&c);
    bool const light = target->background_is_light();
    for (scroll_bar_control* bar : {vertical_bar_.get(), horizontal_bar_.get()}) {
        if (!bar) continue;
        bar->set_color(c);
        if (light) {
            bar->remove_part_attributes(attr_dark, false);
        } else {
            bar->add_part_attributes(attr_dark, false);
        }
    }
    if (corner_) corner_->set_tint_color(packed_color{c});
}

// --- layout

void scroll_area_control::record_pins(bool from_content_change) {
    // Notes which edges the view rests on while the frame and content_size still describe the old
    // state, so this must run before either is updated. The pending flags stay set until
    // layout_pass acts on them.
    vec2 const p = scroll_position(true);
    vec2 const view = viewport_size();
    // After a content change, one unit short of the bottom still counts as the bottom: with
    // content 1000 and a view of 300, position 699 is enough instead of 700.
    double const slack = from_content_change ? 1 : 0;
    if (pin_top && p.y == 0) {
        // The top wins over the bottom when both apply, as with content shorter than the view.
        pending_pin_top = true;
    } else if (pin_bottom && !(p.y + 1e-10 < content_size.y - view.y - slack)) {
        pending_pin_bottom = true;
    }
    // Position 0 never pins to the right, even when the content fits and both edges are in view.
    if (pin_right && p.x != 0 && !(p.x + 1e-10 < content_size.x - view.x)) pending_pin_right = true;
}

void scroll_area_control::layout() {
    // Callbacks during layout could drop the last reference to the area; this one keeps it alive
    // until the end.
    SP<control> const keep(this);
    // The state is 0 when idle, 1 during a pass, and 2 when something in the pass asked for
    // another. A nonzero state also stops set_scroll_position and scroll_to_rect from starting a
    // nested layout.
    layout_state = 1;
    record_pins(false);
    for (int pass = 0; pass < layout_passes && layout_state == 1; ++pass) {
        layout_pass();
        layout_state = layout_state == 2 ? 1 : 0;
    }
    layout_state = 0;
}

rect scroll_area_control::visible_for(vec2 position) const {
    vec2 const view{viewport_->frame().x1 - viewport_->frame().x0, viewport_->frame().y1 - viewport_->frame().y0};
    // The result is in the content's own coordinates and covers the margins as well: at position 0
    // with margins of 10 and a view of 300 it runs from -10 to 310.
    double const x = position.x - margin.x0, y = position.y - margin.y0;
    return {x, y, x + view.x + margin.x0 + margin.x1, y + view.y + margin.y0 + margin.y1};
}

void scroll_area_control::tell_visible_rect(rect final_rect) {
    target->on_visible_rect_changed(visible, final_rect);
    // Iterates over a copy because a callback may add or remove subscribers.
    std::vector<subscriber*> const listening = subscribers;
    for (subscriber* s : listening) s->on_scroll_changed(visible);
}

void scroll_area_control::layout_pass() {
    double const w = bounds().x1, h = bounds().y1;
    double const s = ui_scale();
    // Starts from the animated size if there is one; otherwise this is the unknown size and the
    // loop below measures.
    content_size = content_size_override;
    bool const wants_v = show_scroll_bars && target->scrolls_vertically();
    bool const wants_h = show_scroll_bars && target->scrolls_horizontally();

    rect sides[4];
    double left = 0, top = 0, right = w, bottom = h;
    double inner_w = 0, inner_h = 0, avail_w = 0, avail_h = 0;
    // The bars take room from the content, and the content's size decides the bars, so both are
    // worked out again until the decision holds.
    for (int round = 0; round < bar_decision_rounds; ++round) {
        // Begins with the previous decision, so a settled area needs a single round. Overlay bars
        // lie over the content and take no room.
        avail_w = w - (vertical_shown && !overlay_ ? measure_vertical_bar() : 0);
        avail_h = h - (horizontal_shown && !overlay_ ? measure_horizontal_bar() : 0);
        left = 0, top = 0, right = w, bottom = h;
        for (int side = 0; side < 4; ++side) {
            control* c = side_controls[side];
            if (!c) continue;
            vec2 const size = pixel_round(s, c->size_constraints(avail_w, avail_h).preferred);
            // Each side takes its strip from what the earlier ones left. In 800 by 600, a left of
            // 100, top of 50, right of 80 and bottom of 30 give the left the full height, the top
            // x 100 to 800, the right y 50 to 600 and the bottom x 100 to 720.
            switch (side) {
                case 0: sides[0] = {left, top, left + size.x, bottom}; left += size.x; avail_w -= size.x; break;
                case 1: sides[1] = {left, top, right, top + size.y}; top += size.y; avail_h -= size.y; break;
                case 2: sides[2] = {right - size.x, top, right, bottom}; right -= size.x; avail_w -= size.x; break;
                case 3: sides[3] = {left, bottom - size.y, right, bottom}; bottom -= size.y; avail_h -= size.y; break;
            }
        }
        inner_w = pixel_ceil(s, right - left);
        inner_h = pixel_ceil(s, bottom - top);
        // An animated size stands for the measured one whatever the bars do.
        if (!known(content_size)) {
            content_size = known(content_size_override) ? content_size_override
                                                        : pixel_ceil(s, measure_content(avail_w, avail_h).preferred);
        }
        vec2 const p = scroll_position(true);
        // A nonzero position keeps the bar even when the content fits, so the user can still
        // scroll back.
        bool const v = wants_v && (inner_h < content_size.y || (always_show_vertical_bar && !overlay_) || p.y != 0);
        bool const hb = wants_h && (inner_w < content_size.x || (always_show_horizontal_bar && !overlay_) || p.x != 0);
        bool const changed = v != vertical_shown || hb != horizontal_shown;
        vertical_shown = v;
        horizontal_shown = hb;
        if (!changed) break;
        // The bars changed the room on offer, so the size just measured no longer applies.
        content_size = {-1, -1};
    }
    // Reached when the last round still changed its mind and left the size unknown.
    if (!known(content_size)) content_size = pixel_ceil(s, measure_content(avail_w, avail_h).preferred);

    double vbw = 0, hbh = 0;
    if (vertical_shown || horizontal_shown) {
        // Both bars are made even if one shows, because the thickness of each is needed below. A
        // new one is a child just while it is measured.
        bool const made_v = !vertical_bar_, made_h = !horizontal_bar_;
        if (made_v) {
            create_bar(&vertical_bar_, 0);
            add_child(vertical_bar_.get());
        }
        if (made_h) {
            create_bar(&horizontal_bar_, 1);
            add_child(horizontal_bar_.get());
        }
        if (!corner_ && !overlay_) corner_ = new scroll_corner_control;
        vertical_bar_->set_theme(current_theme());
        horizontal_bar_->set_theme(current_theme());
        vbw = vertical_bar_->size_constraints(0, 0).minimum.x;
        hbh = horizontal_bar_->size_constraints(0, 0).minimum.y;
        if (made_v) remove_child(vertical_bar_.get());
        if (made_h) remove_child(horizontal_bar_.get());
        vertical_bar_->set_z_order(std::numeric_limits<int>::min());
        horizontal_bar_->set_z_order(std::numeric_limits<int>::min());
        update_scroll_bars();
        if (corner_) corner_->set_frame({0, 0, vbw, hbh});
        update_overlay_fade(now());

        vec2 const p = scroll_position(true);
        if (!overlay_) {
            // Decides again with the real thicknesses, since one bar can make the other necessary.
            // With 300 by 200 of room, content 295 by 250 and bars of 10, the vertical bar leaves
            // a width of 290, so the horizontal bar comes on too.
            double const test_w = vertical_shown ? pixel_ceil(s, inner_w - vbw) : inner_w;
            double const test_h = horizontal_shown ? pixel_ceil(s, inner_h - hbh) : inner_h;
            vertical_shown = wants_v && !(test_h >= content_size.y && !always_show_vertical_bar && p.y == 0);
            horizontal_shown = wants_h && !(test_w >= content_size.x && !always_show_horizontal_bar && p.x == 0);
            if (vertical_shown) inner_w -= vbw;
            if (horizontal_shown) inner_h -= hbh;
        }
        double const inset = overlay_ ? 1 : 0;
        if (vertical_shown) {
            if (!overlay_) {
                // The bar takes the outermost strip: the right control moves inward and the top
                // and bottom ones end earlier.
                sides[2].x0 -= vbw;
                sides[2].x1 -= vbw;
                sides[1].x1 -= vbw;
                sides[3].x1 -= vbw;
            }
            vertical_bar_->set_frame({w - vbw, inset, w, horizontal_shown ? h - hbh : h});
        }
        if (horizontal_shown) {
            if (!overlay_) {
                // Likewise the left and right controls end higher and the bottom one moves up,
                // leaving the lowest strip to the bar.
                sides[0].y1 -= hbh;
                sides[2].y1 -= hbh;
                sides[3].y0 -= hbh;
                sides[3].y1 -= hbh;
            }
            horizontal_bar_->set_frame({inset, h - hbh, vertical_shown ? w - vbw : w, h});
        }
        if (vertical_shown && horizontal_shown && corner_) corner_->set_position({w - vbw, h - hbh});
    }

    set_attribute(attr_scrollable, vertical_shown, false);
    set_attribute(attr_hscrollable, horizontal_shown, false);
    // Attaching waits until here because the decision could still change above.
    if (vertical_bar_) set_child_attached(vertical_bar_.get(), vertical_shown);
    if (horizontal_bar_) set_child_attached(horizontal_bar_.get(), horizontal_shown);
    if (corner_) set_child_attached(corner_.get(), vertical_shown && horizontal_shown && !overlay_);

    for (int side = 0; side < 4; ++side) {
        if (side_controls[side]) side_controls[side]->set_frame(sides[side]);
    }
    // Measured from left and top with the inner size, which has already lost the bars; right and
    // bottom have not.
    viewport_->set_frame(pixel_round_out(s, rect{left, top, left + inner_w, top + inner_h}));

    if (pending_pin_top || pending_pin_bottom || pending_pin_right) {
        vec2 const t = target->position();
        vec2 const view = viewport_size();
        // If content pinned to the bottom grows from 1000 to 1200 in a view of 300, the position
        // becomes 900.
        double const y = pending_pin_top ? 0 : pending_pin_bottom ? content_size.y - view.y : t.y;
        double const x = pending_pin_right ? content_size.x - view.x : t.x;
        // Cleared before scrolling, so that a pin is acted on once and the next pass goes on to
        // the normal placement.
        pending_pin_top = pending_pin_bottom = pending_pin_right = false;
        // set_scroll_position clamps against extent and keeps the content's frame size, so both
        // must be updated first.
        extent = {std::max(content_size.x, view.x), std::max(content_size.y, view.y)};
        rect const f = content_->frame();
        content_->set_frame({f.x0, f.y0, f.x0 + extent.x - (margin.x0 + margin.x1),
                             f.y0 + extent.y - (margin.y0 + margin.y1)});
        set_scroll_position({x, y}, true);
        // This pass ends before the usual placement and content layout, so another one is
        // requested.
        layout_state = 2;
        return;
    }

    vec2 const view = viewport_size();
    vec2 const t = target->position();
    // Never smaller than the view, so the highest scroll position cannot be negative.
    extent = {std::max(content_size.x, view.x), std::max(content_size.y, view.y)};
    auto const place_at = [this](vec2 p) {
        place_content({margin.x0 - p.x, margin.y0 - p.y, margin.x0 - p.x + extent.x, margin.y0 - p.y + extent.y});
    };
    // Placed before clamping because clamp_scroll_position reads the current position from the
    // content's frame, and that decides how much overscroll may remain.
    place_at(t);
    vec2 const c = clamp_scroll_position(t, false);
    if (!(c == t)) place_at(c);
    visible = visible_for(c);
    // Tells the target where a running scroll will end, as well as what shows now.
    rect final_rect = visible;
    double const width = visible.x1 - visible.x0, height = visible.y1 - visible.y0;
    if (find_animation(name_scrollx)) {
        final_rect.x0 = pixel_floor(s, running_target(this, name_scrollx, 0));
        final_rect.x1 = final_rect.x0 + width;
    }
    if (find_animation(name_scrolly)) {
        final_rect.y0 = pixel_floor(s, running_target(this, name_scrolly, 0));
        final_rect.y1 = final_rect.y0 + height;
    }
    target->on_visible_rect_changed(visible, final_rect);
    // Comes after the target has heard the visible rect, so the content can lay itself out for it.
    // If its size changes here, content_size_changed sets the state to 2 and another pass follows.
    if (content_->needs_layout() || content_->descendant_needs_layout()) content_->layout_if_needed();
    vec2 const p = pixel_ceil(s, clamp_scroll_position(target->position(), false));
    // Written back after the content's layout, which may have changed the target's position. With
    // an empty visible rect the target keeps what it has.
    if (!(p == target->position()) && (width != 0 || height != 0)) target->set_position(p);
    std::vector<subscriber*> const listening = subscribers;
    for (subscriber* sub : listening) sub->on_scroll_changed(visible);
}

void scroll_area_control::content_size_changed() {
    // Must come first, while content_size still holds the old size against which the edges are
    // judged.
    record_pins(true);
    // During a layout a further pass is enough; marking the area and telling the parent is for
    // changes from outside.
    if (layout_state != 0) {
        layout_state = 2;
        return;
    }
    set_needs_layout();
    tell_parent();
}

size_constraints_answer scroll_area_control::size_constraints(double available_width, double available_height) {
    double const s = ui_scale();
    double aw = available_width, ah = available_height;
    if (max_size.x != largest() && aw > max_size.x) aw = max_size.x;
    if (max_size.y != largest() && ah > max_size.y) ah = max_size.y;
    // The side controls are measured with the offer as it came, before a 0 is replaced by the
    // maximum size below.
    double const side_w = aw, side_h = ah;
    if (aw == 0 && max_size.x != largest()) aw = max_size.x;
    if (ah == 0 && max_size.y != largest()) ah = max_size.y;
    bool const wants_v = show_scroll_bars && target->scrolls_vertically();
    bool const wants_h = show_scroll_bars && target->scrolls_horizontally();
    // Works on local copies, so measuring does not alter which bars are shown.
    bool v = vertical_shown, hb = horizontal_shown;

    size_constraints_answer last{};
    for (int iteration = 0; iteration < size_iterations; ++iteration) {
        double w = aw - (v && !overlay_ ? measure_vertical_bar() : 0);
        double h = ah - (hb && !overlay_ ? measure_horizontal_bar() : 0);
        for (int side = 0; side < 4; ++side) {
            control* c = side_controls[side];
            if (!c) continue;
            vec2 const size = pixel_round(s, c->size_constraints(side_w, side_h).preferred);
            if (side == 0 || side == 2) w -= size.x;
            else h -= size.y;
        }
        last = measure_content(std::max(0.0, w), std::max(0.0, h));
        vec2 const p = pixel_ceil(s, last.preferred);
        // Compares with the whole offer, not with the room left after bars and side controls.
        bool const nv = wants_v && (ah < p.y || (always_show_vertical_bar && !overlay_));
        bool const nh = wants_h && (aw < p.x || (always_show_horizontal_bar && !overlay_));
        bool const changed = nv != v || nh != hb;
        v = nv;
        hb = nh;
        if (!changed) break;
    }
    vec2 preferred = known(content_size_override) ? content_size_override : last.preferred;
    for (int side = 0; side < 4; ++side) {
        control* c = side_controls[side];
        if (!c) continue;
        vec2 const size = c->size_constraints(side_w, side_h).preferred;
        // Left and right controls add to the width and can raise the height; top and bottom ones
        // do the reverse.
        if (side == 0 || side == 2) {
            preferred.x += size.x;
            preferred.y = std::max(preferred.y, size.y);
        } else {
            preferred.y += size.y;
            preferred.x = std::max(preferred.x, size.x);
        }
    }
    if (!overlay_) {
        if (hb) preferred.y += measure_horizontal_bar();
        if (v) preferred.x += measure_vertical_bar();
    }
    vec2 const minimum{std::max(last.minimum.x, min_size.x), std::max(last.minimum.y, min_size.y)};
    // The minimum is applied last and so wins over the maximum: a preferred 500 with maximum 400
    // and minimum 450 gives 450.
    preferred = {std::max(std::min(preferred.x, max_size.x), minimum.x),
                 std::max(std::min(preferred.y, max_size.y), minimum.y)};
    return {minimum, last.maximum, preferred};
}

// --- clamping and setting the position

vec2 scroll_area_control::clamp_scroll_position(vec2 requested, bool allow_overscroll) {
    vec2 const cur = scroll_position(true);
    vec2 const view = viewport_size();
    vec2 const m{std::max(0.0, extent.x - view.x), std::max(0.0, extent.y - view.y)};
    vec2 inset = target->overscroll_inset();
    vec2 const step = step_size();
    // A negative inset stands for one scroll step.
    if (inset.x < 0) inset.x = step.x;
    if (inset.y < 0) inset.y = step.y;
    // Overscroll is a share of the visible part less the inset: a view of 300 on content of 1000,
    // an inset of 16 and a factor of 0.5 allow 142.
    vec2 const span{std::min(view.x, content_size.x) - inset.x, std::min(view.y, content_size.y) - inset.y};
    vec2 const before_factor = target->overscroll_before(), after_factor = target->overscroll_after();
    vec2 const before{span.x * before_factor.x, span.y * before_factor.y};
    vec2 const after{span.x * after_factor.x, span.y * after_factor.y};
    bool const allows = target->allows_overscroll();
    auto const axis = [&](double want, double current, double maximum, double b, double a) {
        double lower = allow_overscroll ? -b : 0;
        double upper = allow_overscroll ? maximum + a : maximum;
        // Content already past an edge may stay there but go no further: at -30 with 142 allowed,
        // a request for -50 gives -30 and one for -10 gives -10. Without this, any call that
        // forbids overscroll would snap it back to 0.
        if (current < lower) lower = std::max(current, -b);
        if (current > upper && allows) upper = std::min(current, maximum + a);
        if (want < lower) return lower;
        return std::min(want, upper);
    };
    vec2 result{axis(requested.x, cur.x, m.x, before.x, after.x), axis(requested.y, cur.y, m.y, before.y, after.y)};
    // An axis that does not scroll stays at 0 whatever was requested, overscroll included.
    if (!target->scrolls_horizontally()) result.x = 0;
    if (!target->scrolls_vertically()) result.y = 0;
    return result;
}

void scroll_area_control::set_scroll_position(vec2 p, bool no_overscroll) {
    // Brings extent up to date before it is used for clamping, but not from inside a layout, which
    // would nest.
    if (layout_state == 0 && needs_layout()) layout_if_needed();
    if (std::isnan(p.x) || std::isnan(p.y)) return;
    double const s = ui_scale();
    p = clamp_scroll_position(pixel_round(s, p), !no_overscroll);
    vec2 const old = scroll_position(true);
    // The target is given the position even if it equals the old one; the content's placement and
    // the notices are skipped in that case.
    target->set_position(p);
    // True on coming back from before the start, or on reaching 0 from above. The bar decision
    // depends on the position being 0, so a layout is due, but it is held off while a bar is being
    // dragged.
    auto const crosses = [](double from, double to) { return (from < 0 && to >= 0) || (from > 0 && to <= 0); };
    if ((crosses(old.x, p.x) || crosses(old.y, p.y)) && !scroll_bar_dragging()) set_needs_layout();
    if (p == old) return;
    rect const f = content_->frame();
    // Keeps the frame's size, so place_content can usually just move the painted pixels.
    place_content({margin.x0 - p.x, margin.y0 - p.y, margin.x0 - p.x + (f.x1 - f.x0), margin.y0 - p.y + (f.y1 - f.y0)});
    visible = visible_for(p);
    rect final_rect = visible;
    double const width = visible.x1 - visible.x0, height = visible.y1 - visible.y0;
    if (find_animation(name_scrollx)) {
        final_rect.x0 = pixel_ceil(s, running_target(this, name_scrollx, 0));
        final_rect.x1 = final_rect.x0 + width;
    }
    if (find_animation(name_scrolly)) {
        final_rect.y0 = pixel_ceil(s, running_target(this, name_scrolly, 0));
        final_rect.y1 = final_rect.y0 + height;
    }
    tell_visible_rect(final_rect);
    // A pending layout will measure anyway, and an animated size is not to be compared with a
    // measured one.
    if (needs_layout() || content_->needs_layout() || content_->descendant_needs_layout() ||
        known(content_size_override)) {
        return;
    }
    double const bars_w = vertical_shown && !overlay_ ? measure_vertical_bar() : 0;
    double const bars_h = horizontal_shown && !overlay_ ? measure_horizontal_bar() : 0;
    vec2 const measured =
        pixel_ceil(s, measure_content(bounds().x1 - bars_w, bounds().y1 - bars_h).preferred);
    // Scrolling can change the size the content reports; a difference from the last layout is
    // handled like any other content change.
    if (!(measured == content_size)) content_size_changed();
}

// --- revealing

double reveal_axis(int mode, bool clamp, double view_start, double view_end, double span_start, double span_end,
                   double step, double extent) {
    double const vl = view_end - view_start, sl = span_end - span_start;
    // The share of the spare room left between the span and the edge it came in from: a fifth for
    // mode 1, half for mode 3, none otherwise.
    auto const fraction = [](int m) { return m == 1 ? 0.2 : m == 3 ? 0.5 : 0.0; };
    if (view_start > span_start) {
        // A span that fills the view or exceeds it is shown from its start.
        if (vl <= sl) return span_start;
        // Mode 2 turns into mode 1 when the span lies more than a step outside the view, and
        // otherwise scrolls just as far as needed.
        if (mode == 2) mode = view_start - step > span_start ? 1 : 0;
        double answer = span_start - std::floor((vl - sl) * fraction(mode));
        // Keeps the answer from going below 0, yet the next line lets the span's start win if that
        // is itself negative.
        answer = std::max(answer, 0.0);
        return std::min(answer, span_start);
    }
    if (span_end > view_end) {
        if (vl <= sl) return span_start;
        if (mode == 2) mode = view_end + step < span_end ? 1 : 0;
        // Centring a span of 500 to 520 in a view of 300 gives 220 + 140 = 360, with 140 free on
        // either side.
        double answer = (span_end - vl) + std::floor((vl - sl) * fraction(mode));
        if (clamp) answer = std::min(answer, extent - vl);
        // Applied after the extent limit, so the span's end stays in view even when it lies beyond
        // the extent.
        return std::max(answer, span_end - vl);
    }
    // A span already wholly in view causes no movement.
    return view_start;
}

void scroll_area_control::scroll_to_rect(rect r, int reveal_mode, bool animate, bool clamp) {
    if (layout_state == 0) layout_if_needed();
    // The rect comes in the content's coordinates; adding the margins turns it into scroll
    // positions.
    r = {r.x0 + margin.x0, r.y0 + margin.y0, r.x1 + margin.x0, r.y1 + margin.y0};
    // Judged from where a running scroll will end, so a rect that will be in view by then does not
    // divert it.
    vec2 const pos = scroll_position(false);
    vec2 const view = viewport_size();
    vec2 const step = step_size();
    double const x = reveal_axis(reveal_mode, clamp, pos.x, pos.x + view.x, r.x0, r.x1, step.x, extent.x);
    double const y = reveal_axis(reveal_mode, clamp, pos.y, pos.y + view.y, r.y0, r.y1, step.y, extent.y);
    scroll_to({x, y}, animate, clamp);
}

void scroll_area_control::scroll_to_point(vec2 point, int reveal_mode, bool animate, bool clamp) {
    // A point is an empty rect, so the whole view counts as spare room for the reveal mode.
    scroll_to_rect({point.x, point.y, point.x, point.y}, reveal_mode, animate, clamp);
}

void scroll_area_control::scroll_by(vec2 delta, bool animate, bool clamp) {
    // Adds to the destination of a running scroll: two quick steps of 40 aim 80 from the start,
    // not 40 from wherever the first had got to.
    vec2 const p = scroll_position(false);
    scroll_to({p.x + delta.x, p.y + delta.y}, animate, clamp);
}
