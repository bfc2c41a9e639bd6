#include "ui/button/icon_button_panel.h"

#include <algorithm>

#include "render/ui_scale.h"

theme_class icon_button_panel_class;

namespace {

void declare_icon_button_panel() {
    ensure_theme_class(&control_class);
    add_property_impl("spacing", &icon_button_panel::spacing, &icon_button_panel::set_spacing, 0.0,
                      &icon_button_panel_class);
    icon_button_panel_class.finalise();
}

theme_class_registration icon_button_panel_registration(&icon_button_panel_class, "icon_button_panel",
                                                        &control_class, &declare_icon_button_panel);

}  // namespace

icon_button_panel::icon_button_panel() { set_theme_class("icon_button_group"); }

void icon_button_panel::set_spacing(int logical) {
    double const device = to_device_pixels(logical);
    if (device == spacing_) return;
    spacing_ = device;
    set_needs_layout();
    if (parent()) parent()->child_size_changed(this);
}

icon_button_control* icon_button_panel::add_button(substring icon_class, function<void()> action) {
    SP<icon_button_control> button(new icon_button_control);
    button->set_action(std::move(action));
    add_icon_button(icon_class, button.get());
    return button.get();
}

icon_toggle_button_control* icon_button_panel::add_toggle(substring icon_class, observable<bool>* source,
                                                          std::string tool_tip, char const* command_name) {
    SP<icon_toggle_button_control> button(new icon_toggle_button_control(source));
    button->set_tool_tip(std::move(tool_tip));
    button->set_command_name(command_name);
    add_icon_button(icon_class, button.get());
    return button.get();
}

void icon_button_panel::add_icon_button(substring icon_class, button_control* button) {
    SP<themed_control> icon(new themed_control);
    icon->set_theme_class(icon_class);
    button->add_child(icon.get());
    add_child(button);
    for (control* c = first_child(); c; c = c->next_sibling()) {
        bool const first = c == first_child(), last = c == last_child();
        uint64_t bits = c->attributes() & ~(attr_left | attr_right);
        if (first) bits |= attr_left;
        if (last) bits |= attr_right;
        c->set_attributes(bits, false);
    }
    if (parent()) parent()->child_size_changed(this);
}

size_constraints_answer icon_button_panel::size_constraints(double available_width, double) {
    double width = 0, height = 0;
    for (control* c = first_child(); c; c = c->next_sibling()) {
        if (c != first_child()) width += spacing_;
        vec2 const p = c->size_constraints(available_width - width, 0).preferred;
        width += p.x;
        height = std::max(height, p.y);
    }
    vec2 const size{width, height};
    return {size, size, size};
}

void icon_button_panel::layout() {
    double x = 0;
    for (control* c = first_child(); c; c = c->next_sibling()) {
        if (c != first_child()) x += spacing_;
        vec2 const p = c->size_constraints(0, 0).preferred;
        c->set_frame({x, 0, x + p.x, p.y});
        x += p.x;
    }
}

void icon_button_panel::child_size_changed(control*) {
    rect const f = frame();
    if (f.x1 - f.x0 != 0 || f.y1 - f.y0 != 0) set_needs_layout();
    if (parent()) parent()->child_size_changed(this);
}
