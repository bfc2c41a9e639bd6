#pragma once
// Command strings: a command's name, then a space and the compact JSON text
// of its arguments; a command without arguments is its name alone. Undo
// groups, macros and sessions keep commands in this form.

#include <string>

#include "core/json_reader.h"
#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "core/substring.h"
#include "core/value.h"

inline std::string format_command_string(substring name, value const& args) {
    bool no_arguments = args.is_null() || (args.kind() == vkOBJECT && args.as_object().empty());
    if (no_arguments) return name.str();
    string_buffer out;
    out.append(name);
    out += ' ';
    write_value(args, &out);
    return out.str();
}

// Splits at the first space. A string without one is a bare name with null
// arguments. False when the argument text is not valid JSON; *args is then
// null.
inline bool parse_command_string(substring command, substring* name, value* args) {
    char const* space = command.find(' ');
    if (!space) {
        *name = command;
        args->set_null();
        return true;
    }
    *name = substring(command.begin, space);
    return parse_value(substring(space + 1, command.end), args, nullptr, nullptr, nullptr);
}
