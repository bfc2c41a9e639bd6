/*
 * Joins a name and its arguments in a buffer, the caller's if one is given, and returns a copy, so
 * the buffer can be reused at once.
 */
#include "ui/commands/written_command_string.h"

#include "core/json_writer.h"

std::string written_command_string(substring name, value const* args, string_buffer* scratch) {
    if (!args) return name.str();
    string_buffer own;
    string_buffer& out = scratch ? *scratch : own;
    out.length = 0;
    out.append(name);
    out += ' ';
    write_value(*args, &out);
    return std::string(out.data, out.length);
}
