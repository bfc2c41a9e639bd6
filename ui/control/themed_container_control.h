#pragma once
// A themed control around one child, which fills it inside the content
// margins: the frame of panels, popups, input wrappers, dialogs and
// one-line tool tips. In a platform window the margins and the child's
// sizes are snapped to whole pixels of the window's scale.

#include "ui/control/themed_control.h"

extern theme_class themed_container_control_class;

class themed_container_control : public themed_control {
public:
    themed_container_control() = default;
    ~themed_container_control() override;

    ::theme_class* theme_class() const override { return &themed_container_control_class; }
    // The first child's sizes plus the margins; only the margins without one.
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void child_size_changed(control*) override;
    void on_children_changed() override;
    // Places the first child; further children are not placed.
    void layout() override;
    void on_scale_changed(double) override;
};
