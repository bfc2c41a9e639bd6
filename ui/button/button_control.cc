#include "ui/button/button_control.h"

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "core/clock.h"
#include "core/string_buffer.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/window.h"
#include "render/ui_scale.h"
#include "ui/bindings/key_binding_display_text.h"
#include "ui/bindings/key_binding_table.h"
#include "ui/button/button_drag_handler.h"
#include "ui/control/tool_tip.h"
#include "ui/label/label_control.h"

theme_class button_control_class;

namespace {

void declare_button_control() {
    ensure_theme_class(&themed_control_class);
    add_property_impl("min_size", &button_control::min_size, &button_control::set_min_size, vec2{0, 0},
                      &button_control_class);
    button_control_class.finalise();
}

theme_class_registration button_control_registration(&button_control_class, "button_control",
                                                     &themed_control_class, &declare_button_control);

// The display text of the keys bound to the command; empty without a
// binding or when a key of it stands for any character.
std::string bound_keys_text(window* w, char const* command_name) {
    key_binding_table* table = command_name && w ? w->key_bindings() : nullptr;
    key_binding const* bound = table ? table->find_binding_for_command(substring(command_name)) : nullptr;
    return bound ? key_binding_display_text(*bound) : std::string();
}

}  // namespace

std::string button_tool_tip_text(substring tip, substring keys) {
    if (keys.empty()) return tip.str();
    if (tip.empty()) return keys.str();
    char const* line_end = tip.begin;
    while (line_end != tip.end && *line_end != '\n') ++line_end;
    return std::string(tip.begin, line_end) + " (" + keys.str() + ")" + std::string(line_end, tip.end);
}

button_control::button_control() = default;
button_control::~button_control() = default;

void button_control::set_action(function<void()> action) {
    set_click_action([action = std::move(action)](uint32_t, bool) mutable { action(); });
}

void button_control::set_action(function<void(uint32_t)> action) {
    set_click_action([action = std::move(action)](uint32_t modifiers, bool) mutable { action(modifiers); });
}

void button_control::set_click_action(click_action action) { click = std::move(action); }

void button_control::set_secondary_action(function<void()> action) {
    secondary = [action = std::move(action)](double, double) mutable { action(); };
}

void button_control::run_click(uint32_t modifiers, bool strong) {
    if (click) click(modifiers, strong);
}

void button_control::run_secondary(double x, double y) {
    if (secondary) secondary(x, y);
}

void button_control::run_repeat(double elapsed) {
    if (repeat) repeat(elapsed);
}

void button_control::set_min_size(vec2 logical) {
    vec2 const device{to_device_pixels(logical.x), to_device_pixels(logical.y)};
    if (device == minimum_size) return;
    minimum_size = device;
    if (parent()) parent()->child_size_changed(this);
}

bool button_control::has_label_child() const {
    return first_child() && first_child()->theme_class() == &label_control_class;
}

void button_control::set_label(substring text) {
    if (has_label_child()) {
        static_cast<label_control*>(first_child())->set_text(text);
        return;
    }
    SP<label_control> label(new label_control(text));
    add_child(label.get());
    if (parent()) parent()->child_size_changed(this);
}

bool button_control::on_input(input_event const& event) {
    if (event.kind != mouse_button) return themed_control::on_input(event);
    auto const& e = event.data.mouse_button;
    bool const starts = e.clicks > 0 && (e.button == 1 || (e.button == 2 && secondary));
    if (starts && window()) {
        SP<drag_handler> press(new button_drag_handler(this, e.button, time_now_seconds()));
        window()->begin_drag(press.get());
    }
    return e.button == 1;
}

void const* button_control::has_tool_tip(double, double) {
    return command_name || !tool_tip_text.empty() ? this : nullptr;
}

SP<control> button_control::create_tool_tip(tool_tip_request const& request, double, double) {
    std::string const keys = bound_keys_text(window(), command_name);
    return make_tool_tip_control(const_cast<::theme*>(request.tool_tip_theme),
                                 button_tool_tip_text(substring(tool_tip_text), substring(keys)));
}

size_constraints_answer button_control::size_constraints(double available_width, double available_height) {
    rect const m = content_margin();
    double const mh = m.x0 + m.x1, mv = m.y0 + m.y1;
    double const inf = std::numeric_limits<double>::infinity();
    size_constraints_answer child{{0, 0}, {inf, inf}, {0, 0}};
    if (control* c = first_child()) child = c->size_constraints(available_width - mh, available_height - mv);
    vec2 const minimum{std::max(minimum_size.x, child.minimum.x) + mh, std::max(minimum_size.y, child.minimum.y) + mv};
    return {minimum,
            {std::max(child.maximum.x + mh, minimum.x), minimum.y},
            {std::max(child.preferred.x + mh, minimum.x), std::max(child.preferred.y + mv, minimum.y)}};
}

void button_control::layout() {
    if (control* c = first_child()) {
        rect const b = bounds();
        rect const m = content_margin();
        rect const box{b.x0 + m.x0, b.y0 + m.y0, b.x1 - m.x1, b.y1 - m.y1};
        vec2 const size = c->size_constraints(box.x1 - box.x0, box.y1 - box.y0).preferred;
        double const s = ui_scale();
        double const x = pixel_round(s, box.x0 + (box.x1 - box.x0 - size.x) / 2);
        double const y = pixel_round(s, box.y0 + (box.y1 - box.y0 - size.y) / 2);
        c->set_frame({x, y, x + size.x, y + size.y});
    }
    themed_control::layout();
}

void button_control::child_size_changed(control*) {
    if (parent()) parent()->child_size_changed(this);
    set_needs_layout();
}
