#pragma once
// The clickable control: a themed control, usually holding one label or
// icon child centred in its content margin. A press starts a drag handler
// that keeps the "pressed" look, tracks whether the pointer is still over
// the button and runs the click action on a release over it; a repeat
// action runs on every drag tick while the button is held instead.

#include <cstdint>
#include <string>

#include "core/function.h"
#include "ui/control/themed_control.h"

extern theme_class button_control_class;

class button_control : public themed_control {
public:
    using click_action = function<void(uint32_t modifiers, bool strong)>;
    using secondary_action = function<void(double x, double y)>;
    using repeat_action = function<void(double elapsed)>;

    button_control();
    ~button_control() override;

    ::theme_class* theme_class() const override { return &button_control_class; }
    bool on_input(input_event const& event) override;
    void const* has_tool_tip(double, double) override;
    SP<control> create_tool_tip(tool_tip_request const& request, double, double) override;
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void layout() override;
    void child_size_changed(control*) override;
    bool is_interactive() override { return true; }
    bool clips_content() override { return false; }

    void set_action(function<void()> action);
    void set_action(function<void(uint32_t)> action);
    virtual void set_click_action(click_action action);
    void set_secondary_action(secondary_action action) { secondary = std::move(action); }
    void set_secondary_action(function<void()> action);
    void set_repeat_action(repeat_action action) { repeat = std::move(action); }
    bool has_repeat_action() const { return static_cast<bool>(repeat); }
    // The drag handler's calls.
    void run_click(uint32_t modifiers, bool strong);
    void run_secondary(double x, double y);
    void run_repeat(double elapsed);

    void set_label(substring text);
    bool has_label_child() const;
    // The command whose key binding the tool tip shows; the text must live
    // for the whole run.
    void set_command_name(char const* name) { command_name = name; }
    void set_tool_tip(std::string text) { tool_tip_text = std::move(text); }
    bool release_clears_pressed = true;

    // Theme property, logical lengths.
    vec2 min_size() const { return minimum_size; }
    void set_min_size(vec2 logical);

private:
    click_action click;
    secondary_action secondary;
    repeat_action repeat;
    vec2 minimum_size{0, 0};
    char const* command_name = nullptr;
    std::string tool_tip_text;
};

// The tool tip of a button with a bound command: the first line of the
// tip, " (", the keys, ")", then the rest of the tip from its first line
// break on; the keys alone without a tip, the tip alone without keys.
std::string button_tool_tip_text(substring tip, substring keys);
