#include "ui/commands/edit_command_string.h"

#include "core/json_writer.h"
#include "core/string_buffer.h"

std::string format_edit_command_string(substring name, value const& args) {
    if (args.is_null()) return name.str();
    string_buffer out;
    out.append(name);
    out += ' ';
    write_value(args, &out);
    return out.str();
}
