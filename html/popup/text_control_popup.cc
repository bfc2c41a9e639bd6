/*
 * Places a popup and controls how long it stays. A placement asks the anchor for its host, works
 * out a frame and puts the popup into the host inside a shadow, which is reused until the popup is
 * closed. A placement made while the popup is not ready is stored, and a later one replaces it.
 * The pointer leaving may start a timer that has the anchor hide the popup; entering, closing or
 * destruction cancels it. The anchor is held by plain pointer, so it must outlive the stored
 * placement and the timer.
 */
#include "html/popup/text_control_popup.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "html/popup/text_control_popup_shadow.h"
#include "platform/interfaces/input_event.h"
#include "render/ui_scale.h"
#include "ui/control/popup_placement.h"
#include "ui/title_bar/title_bar_control.h"

theme_class text_control_popup_class;

namespace {

void declare_text_control_popup() {
    ensure_theme_class(&themed_container_control_class);
    text_control_popup_class.finalise();
}

theme_class_registration text_control_popup_registration(&text_control_popup_class, "text_control_popup",
                                                         &themed_container_control_class,
                                                         &declare_text_control_popup);

// Open at the left and right: an anchor of no width at the visible edge
// still counts.
bool within(rect const& anchor, rect const& visible) {
    return anchor.x0 <= visible.x1 && visible.x0 <= anchor.x1 && anchor.y0 < visible.y1 && visible.y0 < anchor.y1;
}

// The host's visible rectangle below a title bar it draws.
rect container_of(control* host) {
    rect container = host->bounds();
    if (auto* bar = dynamic_cast<title_bar_control*>(host)) container.y0 += bar->title_bar_height();
    return container;
}

}  // namespace

text_control_popup::~text_control_popup() {
    cancel_hide_timer();
    // The callback is moved into the posted work, which therefore touches nothing of the destroyed
    // popup.
    if (on_hide) px_run_on_main_thread([callback = std::move(on_hide)] { callback(); }, 0);
}

void text_control_popup::set_point(vec2 at, vec2 largest) {
    at_a_point = true;
    point = at;
    max_size = largest;
}

bool text_control_popup::place(popup_anchor& anchor) {
    if (!ready_) {
        deferred = [this, &anchor] { place(anchor); };
        // True here means only that the placement was stored; whether the anchor is in sight is
        // found out when it runs.
        return true;
    }
    control* host = anchor.host();
    if (!host) return false;
    owner = &anchor;
    if (at_a_point) {
        vec2 const corner{point.x + anchor.control_origin().x, point.y + anchor.control_origin().y};
        vec2 const size = size_constraints(max_size.x, max_size.y).preferred;
        placement_ = at_point;
        open_in(host, {corner.x, corner.y, corner.x + size.x, corner.y + size.y});
        return true;
    }
    popup_anchor_line line;
    if (!anchor.anchor_line(&line)) return false;
    // Shifts the popup's left edge so that its content starts at the text point: with x 100, a
    // content offset of 7 and a left margin of 5, the edge is at 88.
    double const a = line.x - content_offset_ - content_margin().x0;
    rect const anchor_rect{std::min(a, line.text_left), line.top, a, line.top + std::floor(line.height)};
    rect visible = line.visible;
    // A line whose top lies exactly on the visible bottom edge still counts.
    visible.y1 += 1;
    // Near the left edge the shift can push the anchor out of the visible area: at x 4 with a
    // shift of 12 it is -8. Widening the area keeps such a popup from being refused.
    if (a < 1) visible.x0 = std::min(visible.x0, a);
    if (!within(anchor_rect, visible)) return false;
    int const below_first[] = {popup_below_right, popup_above_right};
    int const above_first[] = {popup_above_right, popup_below_right};
    // The side chosen last time is tried first, which keeps the popup from jumping between sides
    // as it is placed again.
    return choose(host, placement_ == popup_above_right ? above_first : below_first, anchor_rect);
}

bool text_control_popup::place_beside(popup_anchor& anchor, rect beside) {
    if (!ready_) {
        deferred = [this, &anchor, beside] { place_beside(anchor, beside); };
        return true;
    }
    control* host = anchor.host();
    if (!host) return false;
    owner = &anchor;
    int const before_first[] = {popup_beside_before, popup_beside_right};
    int const right_first[] = {popup_beside_right, popup_beside_before};
    return choose(host, placement_ == popup_beside_right ? right_first : before_first, beside);
}

bool text_control_popup::choose(control* host, std::span<int const> candidates, rect anchor_rect) {
    rect const container = container_of(host);
    vec2 const size = size_constraints(container.x1 - container.x0, container.y1 - container.y0).preferred;
    placed_popup const placed = choose_popup_placement(candidates, anchor_rect, container, size);
    placement_ = placed.placement;
    open_in(host, placed.frame);
    return true;
}

void text_control_popup::open_in(control* host, rect frame) {
    SP<text_control_popup_shadow> shadow(this->shadow());
    if (!shadow) {
        // The popup must leave an old parent before the new shadow's constructor adds it as a
        // child.
        if (parent()) parent()->remove_child(this);
        shadow = SP<text_control_popup_shadow>(new text_control_popup_shadow(this));
    } else if (open_) {
        shadow->raise();
    }
    if (shadow->parent() != host) {
        if (shadow->parent()) shadow->parent()->remove_child(shadow.get());
        host->add_child(shadow.get());
    }
    rect m = shadow->content_margin();
    if (px_window()) m = pixel_round(ui_scale(), m);
    // The popup's own frame is grown by the shadow's margins: left and right edges of 100 and 300
    // with margins of 8 give a shadow from 92 to 308.
    shadow->set_frame({frame.x0 - m.x0, frame.y0 - m.y0, frame.x1 + m.x1, frame.y1 + m.y1});
    shadow->layout();
    set_visible(true);
    open_ = true;
}

text_control_popup_shadow* text_control_popup::shadow() const {
    return dynamic_cast<text_control_popup_shadow*>(parent());
}

rect text_control_popup::placed_rect() const {
    rect const own = frame();
    control const* shadow = this->shadow();
    if (!shadow) return own;
    rect const outer = shadow->frame();
    // The popup's frame is relative to its shadow, so the shadow's top-left corner is added to
    // both corners.
    return {own.x0 + outer.x0, own.y0 + outer.y0, own.x1 + outer.x0, own.y1 + outer.y0};
}

void text_control_popup::set_ready(bool ready) {
    ready_ = ready;
    // The ready flag is set first, or the placement would only store itself again. The stored call
    // is taken out before it runs, so it cannot run twice.
    if (ready_ && deferred) std::exchange(deferred, nullptr)();
}

void text_control_popup::close() {
    deferred = nullptr;
    open_ = false;
    cancel_hide_timer();
    // Removal from the shadow may drop the last reference to the popup, so one is held until the
    // function ends.
    SP<control> keep(this);
    if (SP<control> const shadow{this->shadow()}) {
        shadow->remove_child(this);
        if (shadow->parent()) shadow->parent()->remove_child(shadow.get());
    } else if (parent()) {
        parent()->remove_child(this);
    }
}

bool text_control_popup::on_input(input_event const& event) {
    return event.kind == scroll || themed_container_control::on_input(event);
}

bool text_control_popup::on_hover_enter() {
    hovered_ = true;
    cancel_hide_timer();
    return themed_container_control::on_hover_enter();
}

bool text_control_popup::on_hover_leave() {
    hovered_ = false;
    if (owner && owner->hides_when_left(this)) {
        cancel_hide_timer();
        popup_anchor* const anchor = owner;
        // Cancelled when the popup goes, so the popup is there when it runs.
        hide_timer = px_set_timeout(
            [this, anchor] {
                // Cleared before the call, since hiding may destroy the popup; the anchor is
                // captured separately so that the call needs no member.
                hide_timer = nullptr;
                anchor->hide_popup();
            },
            hide_delay_ms);
    }
    return themed_container_control::on_hover_leave();
}

void text_control_popup::cancel_hide_timer() {
    px_cancel_timeout(hide_timer);
    hide_timer = nullptr;
}
