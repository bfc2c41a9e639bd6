#include "app/window/panels/dialog_panel_control.h"

#include <cmath>

#include "core/history_list.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "ui/control/tab_focus.h"
#include "ui/theme/theme_class.h"

theme_class dialog_panel_control_class;

namespace {

void declare_dialog_panel_control() {
    ensure_theme_class(&control_class);
    dialog_panel_control_class.finalise();
}

theme_class_registration dialog_panel_control_registration(&dialog_panel_control_class, "dialog_panel_control",
                                                           &control_class, &declare_dialog_panel_control);

}  // namespace

bool dialog_panel_control::pre_handle_input(input_event const& event) {
    return handle_tab_key(this, event, nullptr);
}

void dialog_panel_control::child_size_changed(control*) {
    if (height != 0) {
        double const minimum = size_constraints(frame().x1 - frame().x0, height).minimum.y;
        if (height < minimum) height = minimum;
    }
    if (control* p = parent()) p->child_size_changed(this);
}

size_constraints_answer dialog_panel_control::size_constraints(double available_width, double available_height) {
    if (control* content = first_child()) return content->size_constraints(available_width, available_height);
    return control::size_constraints(available_width, available_height);
}

void dialog_panel_control::layout() {
    if (control* content = first_child()) content->set_frame(bounds());
}

bool dialog_panel_control::save_state(value_map* state) {
    (*state)["height"] = value::make_double(height);
    return true;
}

void dialog_panel_control::load_state(value_map const& state) {
    auto const found = state.find("height");
    double v = 0;
    if (found == state.end() || !found->second.copy_to(&v)) return;
    // A damaged state leaves the panel to be sized from its preferred height.
    if (std::isfinite(v) && v >= 0) height = v;
}

bool is_plain_enter(input_event const& event) {
    if (event.kind != input_event_kind::key || !event.data.key.pressed ||
        (event.data.key.modifiers & key_modifier::keys) != 0)
        return false;
    return event.data.key.key == key_codes::enter || event.data.key.key == key_codes::keypad_enter;
}

void save_panel_state(dialog_panel_control& panel, history_list const& history, value_map* state) {
    panel.dialog_panel_control::save_state(state);
    (*state)["history"] = history.to_value();
}

void load_panel_state(dialog_panel_control& panel, history_list* history, value_map const& state) {
    panel.dialog_panel_control::load_state(state);
    auto const found = state.find("history");
    if (found != state.end()) history->from_value(found->second);
}
