#pragma once
// A label that carries the colours of a tab made from it: the tint of the
// tab's background and its accent. The fading itself is the plain label's.

#include "render/color.h"
#include "ui/label/label_control.h"

extern theme_class fading_label_control_class;

class fading_label_control : public label_control {
public:
    explicit fading_label_control(substring text) : label_control(text) {}

    ::theme_class* theme_class() const override { return &fading_label_control_class; }

    packed_color tint_color() const { return tint_; }
    void set_tint_color(packed_color c) { tint_ = c; }
    packed_color accent_color() const { return accent_; }
    void set_accent_color(packed_color c) { accent_ = c; }

private:
    packed_color tint_{};
    packed_color accent_{};
};
