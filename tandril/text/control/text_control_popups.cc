// The text control's side of its popup: the calls that show, place and
// hide it, and the layout positions the popup is anchored at.

#include "html/popup/text_control_popup.h"
#include "platform/interfaces/window.h"
#include "tandril/text/control/popups/text_control_popups.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

// Converts layout positions to window positions for the popup and forwards its calls to a helper
// that is created when first needed. Showing goes through the creating accessor, while placing,
// hiding and the visibility query leave a missing helper missing. That keeps them cheap for
// callers such as a viewport change, which places the popup every time.
vec2 tandril_text_control::layout_to_window_point(vec2 layout_point) const {
    rect const area = rect_in_window();
    vec2 const origin = layout_origin();
    vec2 const shown = view->layout_to_window(layout_point);
    return {shown.x + area.x0 + origin.x, shown.y + area.y0 + origin.y};
}

bool tandril_text_control::anchor_line_at(int64_t point, popup_anchor_line* out) {
    TextBufferView const& shown = *view;
    vec2 const layout = shown.text_to_layout(point);
    rect const range = shown.visible_layout_rect();
    // Only the horizontal position is tested: a point scrolled off sideways fails and leaves the
    // output untouched, while one above or below the view still succeeds.
    if (layout.x < range.x0 || layout.x >= range.x1) return false;
    // The point's layout position is at the top of its line.
    vec2 const at = layout_to_window_point(layout);
    out->x = at.x;
    out->top = at.y;
    // A length, not a position, so it goes through the view's conversion without the origins that
    // layout_to_window_point adds.
    out->height = shown.layout_to_window({0, shown.line_height().first}).y;
    out->text_left = rect_in_window().x0 + text_left_edge();
    out->visible = visible_rect_in_window();
    return true;
}

// Null while the control is in no window.
control* tandril_text_control::popup_host() {
    ::window* w = control::window();
    return w ? w->root_control() : nullptr;
}

vec2 tandril_text_control::popup_origin() const {
    rect const area = rect_in_window();
    return {area.x0, area.y0};
}

// The reference stays valid as long as the control keeps the helper, which is built once and then
// reused.
text_control_popups& tandril_text_control::popups() {
    if (!popups_) popups_ = std::make_unique<text_control_popups>(*this);
    return *popups_;
}

void tandril_text_control::show_popup(SP<text_control_popup> popup, uint32_t flags, int64_t point) {
    popups().show(std::move(popup), flags, point);
}

void tandril_text_control::position_popup() {
    if (popups_) popups_->position();
}

void tandril_text_control::hide_popup() {
    if (popups_) popups_->hide_popup();
}

bool tandril_text_control::popup_visible() const { return popups_ && popups_->visible(); }
