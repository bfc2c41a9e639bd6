#pragma once
// The themed frame around one text widget: it tints the widget's colour
// scheme with the theme's "color_scheme_tint" and "color_scheme_tint_2",
// again whenever the widget's view settings change, writes the theme's
// font into the widget's view settings, and marks the widget "highlighted"
// while it has the focus.

#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/widget/tandril_tinter.h"
#include "ui/control/control_listener.h"
#include "ui/control/themed_container_control.h"
#include "ui/font/font_descriptor.h"

extern theme_class text_line_control_class;

class text_line_control : public themed_container_control, public tandril_tinter, private control_listener {
public:
    // Frames `content`, which holds the widget.
    text_line_control(SP<tandril_text_control> widget, SP<control> content);
    ~text_line_control() override;

    ::theme_class* theme_class() const override { return &text_line_control_class; }
    void on_style_changed() override;

    ViewStyle* target() override;

    packed_color scheme_tint() const { return tint; }
    void set_scheme_tint(packed_color c) { tint = c; }
    packed_color scheme_tint_2() const { return tint_2; }
    void set_scheme_tint_2(packed_color c) { tint_2 = c; }
    font_descriptor const& font() const { return font_; }
    font_descriptor& writable_font() { return font_; }

    tandril_text_control* widget() const { return widget_.get(); }
    // The control's own focus slots; the listener's below hear the widget.
    using themed_container_control::on_focus_gained;
    using themed_container_control::on_focus_lost;

private:
    // Reverts and applies the tint; a set tint redraws the widget.
    void retint();
    void write_font();
    void on_focus_gained(control*) override;
    void on_focus_lost(control*) override;

    SP<tandril_text_control> widget_;
    SP<control> content_;
    font_descriptor font_;
};

// A frame around a scroll area over the widget, which fills it.
SP<text_line_control> create_text_line_control(SP<tandril_text_control> widget);
// A frame around the widget's scroll area with another control at its
// right, centred beside it, 4 scaled pixels apart; the widget takes the
// spare width.
SP<text_line_control> framed_input_with_control(SP<tandril_text_control> widget, SP<control> beside);
