#include "ui/commands/written_command_string.h"

#include "core/json_writer.h"
#include "core/string_buffer.h"

std::string written_command_string(substring name, value const* args) {
    if (!args) return name.str();
    string_buffer out;
    out.append(name);
    out += ' ';
    write_value(*args, &out);
    return out.str();
}
