#include "ui/checkbox/checkbox_control.h"

#include <algorithm>
#include <limits>

#include "platform/interfaces/input_event.h"
#include "render/ui_scale.h"
#include "ui/commands/bound_command.h"
#include "ui/label/label_control.h"

theme_class checkbox_control_class;

namespace {

void declare_checkbox_control() {
    ensure_theme_class(&themed_control_class);
    add_property_impl("box_margin", &checkbox_control::box_margin, &checkbox_control::set_box_margin, 6.0,
                      &checkbox_control_class);
    checkbox_control_class.finalise();
}

theme_class_registration checkbox_control_registration(&checkbox_control_class, "checkbox_control",
                                                       &themed_control_class, &declare_checkbox_control);

}  // namespace

checkbox_control::checkbox_control(bool checked) : box_margin_(to_device_pixels(6)), box_(new themed_control) {
    box_->set_theme_class("checkbox_box_control");
    add_child(box_.get());
    box_->focus(this);
    set_attribute(attr_checked, checked, true);
}

checkbox_control::~checkbox_control() = default;

void checkbox_control::set_box_margin(int logical) {
    double const device = to_device_pixels(logical);
    if (device == box_margin_) return;
    box_margin_ = device;
    if (parent()) parent()->child_size_changed(this);
}

void checkbox_control::toggle() {
    if (is_disabled()) return;
    SP<control> const keep(this);
    bool const next = on_toggle ? on_toggle(is_checked()) : !is_checked();
    set_attribute(attr_checked, next, true);
    focus(nullptr);
}

void checkbox_control::set_label(std::string const& text) {
    if (label_) {
        label_->set_text(substring(text));
        return;
    }
    label_ = new label_control(substring(text));
    add_child(label_.get());
}

bool checkbox_control::on_input(input_event const& event) {
    if (event.kind != mouse_button) return themed_control::on_input(event);
    auto const& e = event.data.mouse_button;
    if (e.button != 1) return false;
    if (e.clicks > 0) toggle();
    return true;
}

void checkbox_control::create_commands(std::vector<command*>* out) {
    themed_control::create_commands(out);
    out->push_back(new bound_command("toggle_selected", [this] { toggle(); }));
}

vec2 checkbox_control::box_size() const {
    rect const m = box_->content_margin();
    return {m.x0 + m.x1, m.y0 + m.y1};
}

size_constraints_answer checkbox_control::size_constraints(double available_width, double available_height) {
    rect const m = content_margin();
    vec2 const box = box_size();
    double const u = m.x0 + m.x1 + box.x + box_margin_;
    double const v = m.y0 + m.y1 + box.y;
    double const inf = std::numeric_limits<double>::infinity();
    vec2 size{u, v};
    if (label_) {
        vec2 const label_minimum = label_->size_constraints(available_width - u, available_height - v).minimum;
        size = {u + label_minimum.x, std::max(v, label_minimum.y)};
    }
    return {size, {inf, inf}, size};
}

void checkbox_control::layout() {
    rect const b = bounds();
    rect const m = content_margin();
    double const s = ui_scale();
    double const c = b.y1 / 2;
    vec2 const box = box_size();
    box_->set_frame({m.x0, pixel_floor(s, c - box.y / 2), m.x0 + box.x, pixel_floor(s, c + box.y / 2)});
    if (label_) {
        double const left = m.x0 + box.x + box_margin_;
        vec2 const p = label_->size_constraints(b.x1 - m.x1 - left, b.y1 - m.y1 - m.y0).preferred;
        label_->set_frame({left, pixel_floor(s, c - p.y / 2), left + p.x, pixel_floor(s, c + p.y / 2)});
    }
    themed_control::layout();
}

void checkbox_control::child_size_changed(control*) {
    set_needs_layout();
    if (parent()) parent()->child_size_changed(this);
}
