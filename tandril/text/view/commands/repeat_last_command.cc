/*
 * Fetches the buffer's last modifying command, parses its string, finds the command in the control
 * and runs it again. A string that does not parse or an unknown name is logged, and nothing is
 * run.
 */
#include "tandril/text/view/commands/repeat_last_command.h"

#include "core/command_string.h"
#include "core/log.h"
#include "tandril/text/control/interfaces/text_control_interface.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "ui/commands/command.h"

void repeat_last_command(text_control_interface& control) {
    SP<TextBufferView> const view = control.current_view();
    if (!view) return;
    TextBuffer& buffer = *view->buffer;
    // Has to come before the runs, or their edits could merge into the group being repeated.
    buffer.break_undo_merge();
    // Held by value, since each run below can itself become the last modifying command.
    undo_command_record const last = buffer.last_modifying_command();
    substring name;
    value args;
    if (!parse_command_string(substring(last.command), &name, &args)) {
        CORVANE_LOG_HERE << "Unable to parse command " << last.command;
        return;
    }
    command* found = control.find_command(name);
    if (!found) {
        CORVANE_LOG_HERE << "Unknown command " << name.str();
        return;
    }
    value_map const context;
    for (int64_t i = 0; i < static_cast<int64_t>(last.repeat); ++i) {
        // Asked before each run, because the one before may have changed the answer.
        if (found->is_enabled(args, &context)) found->run(args, &context);
    }
}
