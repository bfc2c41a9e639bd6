#pragma once
// The scroll area around a text control that shows output (output panels,
// the console): it tints the control's colour scheme with the theme's
// "color_scheme_tint" and "color_scheme_tint_2", again whenever the theme
// or the control's view settings change, and redraws the text when the
// colours moved.

#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/widget/tandril_tinter.h"
#include "ui/scroll/scroll_area_control.h"

extern theme_class tandril_scroll_area_control_class;

class tandril_scroll_area_control : public scroll_area_control, public tandril_tinter {
public:
    tandril_scroll_area_control(SP<tandril_text_control> content, scroll_target* target);
    ~tandril_scroll_area_control() override;

    ::theme_class* theme_class() const override { return &tandril_scroll_area_control_class; }
    void on_theme_changed() override;
    void update_scroll_bars() override;
    ViewStyle* target() override;

    packed_color scheme_tint() const { return tint; }
    void set_scheme_tint(packed_color c) { tint = c; }
    packed_color scheme_tint_2() const { return tint_2; }
    void set_scheme_tint_2(packed_color c) { tint_2 = c; }

private:
    void retint();

    SP<tandril_text_control> text;
};
