#include "app/window/panels/dialog_panel_control.h"

#include <cmath>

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
