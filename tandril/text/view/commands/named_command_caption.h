#pragma once
// The caption of the command an undo group names: its command string is split
// into name and arguments and the command is looked up in the control's table.

#include <string>

#include "core/value_map.h"

class text_control_interface;

// False, leaving *caption alone, when the string does not parse or names a
// command the control does not have.
bool named_command_caption(text_control_interface& control, std::string const& command_string,
                           value_map const* context, std::string* caption);
