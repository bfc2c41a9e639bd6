#pragma once
// A button that scrolls a tab strip: a click by a step, held by a speed, a
// double click by the strip's visible width.

#include "ui/button/button_control.h"

class tabset_scroll_button_control : public button_control {
public:
    // The second press of a double click runs the double-click action and
    // no click of its own.
    bool on_input(input_event const& event) override;
    void set_double_click_action(function<void()> f) { double_click_ = std::move(f); }
    void run_double_click() {
        if (double_click_) double_click_();
    }

private:
    function<void()> double_click_;
};
