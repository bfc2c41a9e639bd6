#pragma once
// Looking up options among a program's arguments (argv[1] onwards).

#include <string>

// True when an argument equals `name` exactly.
bool has_arg(char const* name, int argc, char const* const* argv);

// Finds the first argument that begins with `prefix` and stores the text
// after its first '=' in *out (empty when it has none). False when no
// argument begins with the prefix.
bool get_arg_value(char const* prefix, int argc, char const* const* argv, std::string* out);
