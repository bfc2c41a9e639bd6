#pragma once
// A check box with an optional label to the right of its box. The checked
// and disabled states live only in the "checked" and "disabled"
// attributes. A press or the "toggle_selected" command flips the state,
// through a callback that decides the new state when one is installed.

#include "core/function.h"
#include "ui/control/themed_control.h"

class label_control;

extern theme_class checkbox_control_class;

class checkbox_control : public themed_control {
public:
    explicit checkbox_control(bool checked);
    ~checkbox_control() override;

    ::theme_class* theme_class() const override { return &checkbox_control_class; }
    bool on_input(input_event const& event) override;
    void create_commands(std::vector<command*>* out) override;
    bool accepts_focus() override { return !is_disabled(); }
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void layout() override;
    void child_size_changed(control*) override;
    bool clips_content() override { return false; }

    void toggle();
    void set_label(std::string const& text);
    // Takes the current state and answers the new one.
    void set_toggle_callback(function<bool(bool)> callback) { on_toggle = std::move(callback); }
    bool is_checked() const { return (attributes() & attr_checked) != 0; }
    void set_disabled(bool disabled) { set_attribute(attr_disabled, disabled, true); }
    bool is_disabled() const { return (attributes() & attr_disabled) != 0; }
    themed_control* box() const { return box_.get(); }
    label_control* label() const { return label_.get(); }

    // Theme property: logical pixels in, device pixels stored.
    double box_margin() const { return box_margin_; }
    void set_box_margin(int logical);

private:
    vec2 box_size() const;

    double box_margin_;
    SP<themed_control> box_;
    SP<label_control> label_;
    function<bool(bool)> on_toggle;
};
