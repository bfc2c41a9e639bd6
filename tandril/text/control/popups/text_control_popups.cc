/*
 * Keeps at most one popup at a text point and closes it when an event named by its flags arrives.
 * show() closes the old popup, records the selection, flags and point of the new one and calls
 * position(), which has the popup place itself with this object as the anchor that answers for
 * host, line and origin. The hiding rules end in hide_popup(), as does a popup that finds no
 * place.
 */
#include "tandril/text/control/popups/text_control_popups.h"

#include <limits>
#include <utility>

#include "render/geometry_ops.h"
#include "render/unicode_font.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

text_control_popups::~text_control_popups() {
    if (popup) popup->close();
}

void text_control_popups::show(SP<text_control_popup> shown, uint32_t flags, int64_t at) {
    if (showing) return;
    // Stays set until position() is done, so a show() that comes from hiding the completions or
    // from placing the new popup is refused too.
    showing = true;
    hide_popup();
    if (flags & popup_exclusive_with_completions) owner.hide_auto_complete();
    selection_at_show = owner.current_view()->selection();
    popup = std::move(shown);
    flags_ = flags;
    point = at;
    // With infinity the first distance measured becomes the closest one, wherever the pointer was
    // when the popup was shown.
    closest = std::numeric_limits<double>::infinity();
    position();
    showing = false;
}

void text_control_popups::position() {
    if (!popup) return;
    if ((flags_ & popup_exclusive_with_completions) && owner.auto_complete_shown()) {
        hide_popup();
        return;
    }
    // Beside a showing list, so that neither covers the other.
    rect list;
    // The list is widened to the left and right only: one from x 100 to 300 is passed on as 96 to
    // 304.
    bool const placed = owner.completion_list_rect(&list)
                            ? popup->place_beside(*this, {list.x0 - 4, list.y0, list.x1 + 4, list.y1})
                            : popup->place(*this);
    if (!placed) hide_popup();
}

void text_control_popups::hide_popup() {
    if (!popup) return;
    // Moved out first, so that a call back into this method during close() finds no popup and
    // returns; the local reference keeps the object alive until then.
    SP<text_control_popup> const gone = std::move(popup);
    flags_ = 0;
    gone->close();
    owner.undim_annotations();
}

void text_control_popups::focus_lost() {
    // Needs no test for a popup, since hide_popup() sets the flags to 0.
    if (flags_ & popup_hide_on_focus_lost) hide_popup();
}

void text_control_popups::selection_changed() {
    if (!popup) return;
    if ((flags_ & popup_hide_on_selection_change) && !(owner.current_view()->selection() == selection_at_show)) {
        hide_popup();
        return;
    }
    position();
}

void text_control_popups::character_typed() {
    if (flags_ & popup_hide_on_typing) hide_popup();
}

void text_control_popups::pointer_pressed_or_scrolled() {
    if (flags_ & (popup_hide_on_any_motion | popup_hide_on_moving_away)) hide_popup();
}

void text_control_popups::pointer_moved(vec2 window_point) {
    if (!popup) return;
    if (flags_ & popup_hide_on_any_motion) {
        hide_popup();
        return;
    }
    // A popup still loading has no place to move away from yet.
    if (!(flags_ & popup_hide_on_moving_away) || !popup->is_open()) return;
    // The host is the window's root, so its coordinates are the window's.
    double const distance = distance_to_rect(popup->placed_rect(), window_point);
    if (distance == 0) return;
    if (distance < closest) closest = distance;
    UnicodeFont* font = owner.current_view()->style.base_font;
    double const half_em = font ? font->em_width() / 2 : 0;
    // The pointer is measured against its nearest approach, so it may come closer freely: with
    // closest at 30 and half an em of 4, a distance of 33 keeps the popup and 35 hides it.
    if (distance > closest + half_em) hide_popup();
}

control* text_control_popups::host() { return owner.popup_host(); }

bool text_control_popups::anchor_line(popup_anchor_line* out) { return owner.anchor_line_at(point, out); }

vec2 text_control_popups::control_origin() { return owner.popup_origin(); }

bool text_control_popups::hides_when_left(control const* shown) {
    return popup.get() == shown && (flags_ & popup_hide_on_moving_away);
}
