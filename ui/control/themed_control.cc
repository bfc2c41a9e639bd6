#include "ui/control/themed_control.h"

#include "render/ui_scale.h"

theme_class themed_control_class;

namespace {

void declare_themed_control() {
    ensure_theme_class(&control_class);
    add_property_impl("content_margin", &themed_control::content_margin, &themed_control::set_content_margin, rect{},
                      &themed_control_class);
    add_property_impl("opacity", &themed_control::opacity, &themed_control::set_opacity, 1.0f, &themed_control_class);
    themed_control_class.finalise();
}

theme_class_registration themed_control_registration(&themed_control_class, "themed_control", &control_class,
                                                     &declare_themed_control);

}  // namespace

bool themed_control::on_hover_enter() {
    add_attributes(attr_hover, true);
    return true;
}

bool themed_control::on_hover_leave() {
    remove_attributes(attr_hover, true);
    return true;
}

void themed_control::set_content_margin(rect logical) {
    rect const device{to_device_pixels(logical.x0), to_device_pixels(logical.y0), to_device_pixels(logical.x1),
                      to_device_pixels(logical.y1)};
    if (device == margin) return;
    margin = device;
    set_needs_layout();
    if (parent()) parent()->child_size_changed(this);
}

void themed_control::set_icon_color(uint32_t packed) {
    if (packed == icon_packed) return;
    icon_packed = packed;
    icon = color::from_rgba32(packed);
    restyle_subtree(false);
}

void themed_control::set_opacity(float value) {
    if (value == opacity_) return;
    opacity_ = value;
    invalidate();
}
