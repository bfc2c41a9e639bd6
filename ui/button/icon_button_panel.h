#pragma once
// A row of icon buttons ("icon_button_group"). The first button carries
// the "left" attribute and the last "right", so themes can round the ends.

#include "core/function.h"
#include "ui/button/icon_button_control.h"

extern theme_class icon_button_panel_class;

class icon_button_panel : public control {
public:
    icon_button_panel();

    ::theme_class* theme_class() const override { return &icon_button_panel_class; }
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void layout() override;
    void child_size_changed(control*) override;
    bool clips_content() override { return false; }

    icon_button_control* add_button(substring icon_class, function<void()> action);
    // The command name must live for the whole run.
    icon_toggle_button_control* add_toggle(substring icon_class, observable<bool>* source, std::string tool_tip,
                                           char const* command_name);
    void add_icon_button(substring icon_class, button_control* button);

    // Theme property: logical pixels in, device pixels stored.
    double spacing() const { return spacing_; }
    void set_spacing(int logical);

private:
    double spacing_ = 0;
};
