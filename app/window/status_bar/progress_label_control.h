#pragma once
// The status bar's percentage of the window's background tasks. It keeps a
// minimum width so that the columns beside it do not jump as the number
// changes, and a click on its text opens the progress window.

#include "ui/label/label_control.h"

class progress_label_control final : public label_control {
public:
    progress_label_control() : label_control(substring()) {}

    // Tells the parent when the width changes.
    void set_min_width(double width);
    double min_width() const { return min_width_; }

    size_constraints_answer size_constraints(double available_width, double available_height) override;
    // A release of button 1 while text shows runs "show_progress_window";
    // the event is never consumed.
    bool on_input(input_event const& event) override;

private:
    double min_width_ = 0;
};
