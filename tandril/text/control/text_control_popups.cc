// The text control's side of its popup: the calls that show, place and
// hide it, and the layout positions the popup is anchored at.

#include "html/popup/text_control_popup.h"
#include "tandril/text/control/popups/text_control_popups.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

vec2 tandril_text_control::layout_to_window_point(vec2 layout_point) const {
    rect const area = rect_in_window();
    vec2 const origin = layout_origin();
    vec2 const shown = view->layout_to_window(layout_point);
    return {shown.x + area.x0 + origin.x, shown.y + area.y0 + origin.y};
}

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
