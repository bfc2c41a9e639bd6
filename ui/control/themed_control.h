#pragma once
// The base of the controls a theme draws: a content margin, an icon colour
// and an opacity that theme rules set, and the "hover" attribute while the
// pointer rests on it. It paints inside its frame. Its drawing of the
// theme's layers comes with the stock controls.

#include "render/color.h"
#include "ui/control/control.h"

extern theme_class themed_control_class;

class themed_control : public control {
public:
    ::theme_class* theme_class() const override { return &themed_control_class; }

    bool on_hover_enter() override;
    bool on_hover_leave() override;
    bool draws_outside_frame() override { return false; }

    rect content_margin() const { return margin; }
    // Logical lengths; an equal margin changes nothing, another asks for
    // layout and tells the parent the wanted size changed.
    virtual void set_content_margin(rect logical);
    virtual void set_icon_color(uint32_t packed);
    uint32_t icon_color() const { return icon_packed; }
    color icon_channels() const { return icon; }
    void set_opacity(float value);
    float opacity() const { return opacity_; }

private:
    rect margin;
    uint32_t icon_packed = 0;
    color icon;
    float opacity_ = 1;
};
