#include "ui/control/themed_grid_container_control.h"

#include "render/ui_scale.h"

theme_class themed_grid_container_control_class;

namespace {

void declare_themed_grid_container_control() {
    ensure_theme_class(&control_class);
    using grid = themed_grid_container_control;
    add_property_alias("inside_spacing", &grid::inside_spacing, &grid::set_inside_spacing,
                       &themed_grid_container_control_class);
    add_property_impl<grid, double, double>("inside_vspacing", &grid::inside_vspacing, &grid::set_inside_vspacing, 4.0,
                      &themed_grid_container_control_class);
    add_property_impl<grid, double, double>("inside_hspacing", &grid::inside_hspacing, &grid::set_inside_hspacing, 4.0,
                      &themed_grid_container_control_class);
    add_property_impl<grid, double, double>("outside_vspacing", &grid::outside_vspacing, &grid::set_outside_vspacing, 4.0,
                      &themed_grid_container_control_class);
    add_property_impl<grid, double, double>("outside_hspacing", &grid::outside_hspacing, &grid::set_outside_hspacing, 4.0,
                      &themed_grid_container_control_class);
    themed_grid_container_control_class.finalise();
}

theme_class_registration themed_grid_container_control_registration(&themed_grid_container_control_class,
                                                                    "themed_grid_container_control", &control_class,
                                                                    &declare_themed_grid_container_control);

}  // namespace

void themed_grid_container_control::spacing_changed() {
    set_needs_layout();
    if (parent()) parent()->child_size_changed(this);
}

double themed_grid_container_control::inside_spacing() const {
    return inside_vspacing() == inside_hspacing() ? inside_vspacing() : 4.0;
}

void themed_grid_container_control::set_inside_spacing(double logical) {
    double const d = to_device_pixels(logical);
    if (d == inside_vspacing() && d == inside_hspacing()) return;
    grid_container_control::set_inside_spacing(logical);
    spacing_changed();
}

void themed_grid_container_control::set_outside_spacing(double logical) {
    double const d = to_device_pixels(logical);
    if (d == outside_vspacing() && d == outside_hspacing()) return;
    grid_container_control::set_outside_spacing(logical);
    spacing_changed();
}

void themed_grid_container_control::set_inside_vspacing(double logical) {
    if (to_device_pixels(logical) == inside_vspacing()) return;
    grid_container_control::set_inside_vspacing(logical);
    spacing_changed();
}

void themed_grid_container_control::set_inside_hspacing(double logical) {
    if (to_device_pixels(logical) == inside_hspacing()) return;
    grid_container_control::set_inside_hspacing(logical);
    spacing_changed();
}

void themed_grid_container_control::set_outside_vspacing(double logical) {
    if (to_device_pixels(logical) == outside_vspacing()) return;
    grid_container_control::set_outside_vspacing(logical);
    spacing_changed();
}

void themed_grid_container_control::set_outside_hspacing(double logical) {
    if (to_device_pixels(logical) == outside_hspacing()) return;
    grid_container_control::set_outside_hspacing(logical);
    spacing_changed();
}
