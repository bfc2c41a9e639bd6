#pragma once
// The control a phantom shows: its one child, an HTML control, inset by
// the owner's margins (and one more pixel on the left), its size the
// child's plus the insets.

#include "ui/control/control.h"

class html_phantom_container_control : public control {
public:
    // Logical pixels, scaled by the UI scale.
    void set_insets(rect insets);
    rect insets() const { return insets_; }

    void layout() override;
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void child_size_changed(control* child) override;
    void on_children_changed() override { set_needs_layout(); }
    bool clips_content() override { return true; }

private:
    rect insets_;  // left, top, right, bottom in window pixels
};
