#include "ui/filter/manual_layout_container_control.h"

theme_class manual_layout_container_control_class;

namespace {

void declare_manual_layout_container_control() {
    ensure_theme_class(&themed_container_control_class);
    add_property_impl("indent", &manual_layout_container_control::indent,
                      &manual_layout_container_control::set_indent, 4.0, &manual_layout_container_control_class);
    add_property_impl("spacing", &manual_layout_container_control::spacing,
                      &manual_layout_container_control::set_spacing, 2.0, &manual_layout_container_control_class);
    manual_layout_container_control_class.finalise();
}

theme_class_registration manual_layout_container_control_registration(
    &manual_layout_container_control_class, "manual_layout_container_control", &themed_container_control_class,
    &declare_manual_layout_container_control);

}  // namespace

void manual_layout_container_control::set_indent(double value) {
    if (value == indent_) return;
    indent_ = value;
    if (parent()) parent()->child_size_changed(this);
}

void manual_layout_container_control::set_spacing(double value) {
    if (value == spacing_) return;
    spacing_ = value;
    if (parent()) parent()->child_size_changed(this);
}
