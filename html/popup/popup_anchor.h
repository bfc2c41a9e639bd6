#pragma once
// What a popup needs of the text control it hangs from: the control it is
// shown in and, in that control's coordinates, the anchored text point and
// its line, and whether the pointer leaving the popup hides it. The text
// control implements it.

#include "render/geometry.h"

class control;

struct popup_anchor_line {
    double x = 0;    // the anchored text point
    double top = 0;  // its line
    double height = 0;
    double text_left = 0;  // the text area's left edge
    rect visible;          // the text control's visible rectangle
};

class popup_anchor {
public:
    virtual ~popup_anchor() = default;
    // The root control of the text control's window; null without one.
    virtual control* host() = 0;
    // False when the point lies outside the view's visible layout range.
    virtual bool anchor_line(popup_anchor_line* out) = 0;
    // The text control's top-left corner in the host, for popups at a point.
    virtual vec2 control_origin() = 0;
    // Whether the popup is the current one and the pointer leaving it hides
    // it.
    virtual bool hides_when_left(control const* popup) = 0;
    virtual void hide_popup() = 0;
};
