/*
 * Plays recorded steps in order. Each step is looked up, asked whether it is enabled and then run
 * before the next one is read, so a step's check sees what earlier steps changed.
 */
#include "tandril/text/view/commands/run_macro_commands.h"

#include "core/log.h"
#include "tandril/text/control/interfaces/text_control_interface.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "ui/commands/command.h"

void run_macro_commands(text_control_interface& control, value_array const& steps) {
    // Held so that the steps finish on this view even if the control
    // switches to another.
    SP<TextBufferView> const view = control.current_view();
    value_map const context;
    for (value const& step : steps) {
        std::string name;
        if (!step.get_member("command", &name)) {
            CORVANE_LOG_HERE << "Missing command name";
            continue;
        }
        // A step without "args" goes on with a default-constructed value; only a missing command
        // name skips it.
        value args;
        step.get_member("args", &args);
        command* found = control.find_command(name);
        if (!found) {
            CORVANE_LOG_HERE << "Unknown macro command " << name;
            continue;
        }
        if (found->is_enabled(args, &context)) found->run(args, &context);
    }
}
