#pragma once
// The command rig's buffer and view shown by the real text control, whose
// command table the rig's commands run through.

#include <string>

#include "tandril/text/control/tandril_text_control.h"
#include "tests/support/json_values.h"
#include "tests/tandril/text/view/command_rig.h"

namespace command_testing {

struct control_rig_options {
    // Stored as the view setting "is_widget" before the control is made,
    // as the command list reads it.
    bool widget = false;
    TextServicesContext context = {};
};

struct control_command_rig : command_rig {
    explicit control_command_rig(std::u32string const& text, control_rig_options const& options = {})
        : command_rig(text) {
        if (options.widget) {
            view->get_settings()->set("is_widget", value::make_bool(true));
            view->get_settings()->notify_changed();
        }
        text_control = SP<tandril_text_control>(new tandril_text_control(view, options.context));
    }

    bool run(char const* name, char const* args = "null") {
        return text_control->run_command(name, test_support::json(args), nullptr);
    }

    SP<tandril_text_control> text_control;
};

}  // namespace command_testing
