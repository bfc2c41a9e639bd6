#pragma once
// The grid container with its four spacings as theme properties
// ("inside_spacing" setting both inside ones), laid out again when a theme
// changes one of them. It has no layers and no content margin.

#include "ui/layout/grid_container_control.h"

extern theme_class themed_grid_container_control_class;

class themed_grid_container_control : public grid_container_control {
public:
    themed_grid_container_control(int rows, int columns) : grid_container_control(rows, columns) {}

    ::theme_class* theme_class() const override { return &themed_grid_container_control_class; }

    // Each compares the spacing in device pixels with the one it sets (a
    // pair with both) and, when it differs, stores it and asks for layout.
    void set_inside_spacing(double logical) override;
    void set_outside_spacing(double logical) override;
    void set_inside_vspacing(double logical) override;
    void set_inside_hspacing(double logical) override;
    void set_outside_vspacing(double logical) override;
    void set_outside_hspacing(double logical) override;

    // Both inside spacings when they are equal, else 4.
    double inside_spacing() const;

private:
    void spacing_changed();
};
