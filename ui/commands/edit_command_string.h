#pragma once
// The command string that names an edit in its undo group: unlike
// format_command_string, an empty argument object is kept, so "insert {}"
// and "insert" stay two different commands.

#include <string>

#include "core/substring.h"
#include "core/value.h"

// The bare name for null arguments, otherwise the name, one space and the
// compact JSON text of the arguments.
std::string format_edit_command_string(substring name, value const& args);
