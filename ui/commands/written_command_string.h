#pragma once
// The command string that a binding or menu file writes as a "command" name
// and optional "args": unlike format_command_string, arguments that are
// present are always written, so "args": {} gives "name {}" and "args":
// null gives "name null".

#include <string>

#include "core/string_buffer.h"
#include "core/substring.h"
#include "core/value.h"

// The name alone when `args` is null (no arguments member), otherwise the
// name, one space and the compact JSON text of *args. Readers of many
// bindings pass a scratch buffer to write into, which is reused.
std::string written_command_string(substring name, value const* args, string_buffer* scratch = nullptr);
