#pragma once
// The themed box of a filter row whose children the row places itself; it
// only lends them its margins, indent and spacing.

#include "ui/control/themed_container_control.h"

extern theme_class manual_layout_container_control_class;

class manual_layout_container_control : public themed_container_control {
public:
    manual_layout_container_control() = default;

    ::theme_class* theme_class() const override { return &manual_layout_container_control_class; }
    void layout() override { themed_control::layout(); }

    // Theme properties: the left indent of detail lines in rows without a
    // leading column, and the gap above each detail line.
    double indent() const { return indent_; }
    void set_indent(double value);
    double spacing() const { return spacing_; }
    void set_spacing(double value);

private:
    double indent_ = 4;
    double spacing_ = 2;
};
