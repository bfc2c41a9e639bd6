#pragma once
// The one popup a text control shows at a text point (a plug-in's HTML
// popup, the annotation popup), its flags and the rules that hide it:
// focus loss, a changed selection, pointer motion over the control, the
// pointer moving away from the popup, completions appearing, typing. Main
// thread only.

#include <cstdint>

#include "html/popup/popup_anchor.h"
#include "html/popup/text_control_popup.h"
#include "tandril/text/token/selection/selection_set.h"

class tandril_text_control;

enum popup_flag : uint32_t {
    popup_hide_on_focus_lost = 1,
    popup_hide_on_selection_change = 2,
    popup_hide_on_any_motion = 4,
    popup_hide_on_moving_away = 8,
    popup_exclusive_with_completions = 16,
    popup_hide_on_typing = 32,
};

class text_control_popups : public popup_anchor {
public:
    explicit text_control_popups(tandril_text_control& owner) : owner(owner) {}
    ~text_control_popups() override;

    // Hides the shown popup and shows this one at the text point; a popup
    // shown from the old one's hiding is refused.
    void show(SP<text_control_popup> popup, uint32_t flags, int64_t point);
    // Places the popup again; one that cannot be placed is hidden.
    void position();
    text_control_popup* current() const { return popup.get(); }
    uint32_t flags() const { return flags_; }
    bool visible() const { return popup && popup->is_open(); }

    // The hiding rules, told by the control.
    void focus_lost();
    void selection_changed();
    void character_typed();
    // A window point of pointer motion over the control.
    void pointer_moved(vec2 window_point);
    // A button or a wheel turn over the control.
    void pointer_pressed_or_scrolled();

    // --- popup_anchor
    control* host() override;
    bool anchor_line(popup_anchor_line* out) override;
    vec2 control_origin() override;
    bool hides_when_left(control const* shown) override;
    void hide_popup() override;

private:
    tandril_text_control& owner;
    SP<text_control_popup> popup;
    uint32_t flags_ = 0;
    int64_t point = 0;
    SelectionSet selection_at_show;
    double closest = 0;
    bool showing = false;
};
