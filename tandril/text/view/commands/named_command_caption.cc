/*
 * Parses the command string, finds the command in the control and asks it for its caption with the
 * parsed arguments. Each failure returns before *caption is written, so a caller can put a
 * fallback there beforehand.
 */
#include "tandril/text/view/commands/named_command_caption.h"

#include "core/command_string.h"
#include "tandril/text/control/interfaces/text_control_interface.h"
#include "ui/commands/command.h"

bool named_command_caption(text_control_interface& control, std::string const& command_string,
                           value_map const* context, std::string* caption) {
    if (command_string.empty()) return false;
    substring name;
    value args;
    if (!parse_command_string(substring(command_string), &name, &args)) return false;
    command* named = control.find_command(name);
    if (!named) return false;
    *caption = named->caption(args, context);
    return true;
}
