#pragma once
// Gluing: several undo groups become one whose command string is the
// "sequence" command listing each command run, oldest first, as
// [name, arguments].

#include <string>

#include "core/value.h"

struct undo_group;

// Appends the group's command `repeat` times as [name, arguments]; a
// command string that does not parse is logged and kept with null
// arguments. Groups without a command add nothing.
void append_glued_commands(undo_group const& group, value_array* commands);

// "sequence {"commands": [...]}".
std::string sequence_command_string(value_array const& commands);
