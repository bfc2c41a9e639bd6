#pragma once
// One tab of a pane's strip: a tab made on the label its group's model
// made, taking over the label's state attributes and colours. The accent
// colour, mixed toward "accent_tint_modifier", can tint one theme layer.

#include "ui/tabs/tab_control.h"

extern theme_class sheet_tab_control_class;

class fading_label_control;

class sheet_tab_control : public tab_control {
public:
    sheet_tab_control(tabset_control* owner, control* label);

    ::theme_class* theme_class() const override { return &sheet_tab_control_class; }

    packed_color accent_color() const { return accent_; }
    int accent_tint_index() const { return accent_tint_index_; }
    void set_accent_tint_index(int index);
    packed_color accent_tint_modifier() const { return accent_tint_modifier_; }
    void set_accent_tint_modifier(packed_color c);

private:
    void retint();

    packed_color accent_{0};
    int accent_tint_index_ = -1;
    packed_color accent_tint_modifier_{0};
};
