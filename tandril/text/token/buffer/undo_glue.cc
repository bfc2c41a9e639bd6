/*
 * Turns the commands of undo groups that are being glued into one command string: a group's string
 * is parsed into name and arguments, the pairs gather in the caller's array, and that array is
 * written as JSON inside a "sequence" command.
 */
#include "tandril/text/token/buffer/undo_glue.h"

#include "core/command_string.h"
#include "core/json_writer.h"
#include "core/log.h"
#include "core/string_buffer.h"
#include "tandril/text/token/buffer/undo_group.h"

void append_glued_commands(undo_group const& group, value_array* commands) {
    substring const command = group.command_text();
    if (command.empty()) return;
    substring name;
    value args;
    if (!parse_command_string(command, &name, &args)) {
        CORVANE_LOG_HERE << "Warning: Unable to glue correctly, cmd string: " << command.str();
        args.set_null();
    }
    // A group with repeat 3 adds three equal pairs, so the sequence lists the command as often as
    // it ran.
    for (uint32_t i = 0; i < group.repeat; ++i) commands->push_back(value(value_array{value(name), args}));
}

std::string sequence_command_string(value_array const& commands) {
    string_buffer out;
    out.append(substring("sequence {\"commands\": "));
    write_value(value(commands), &out);
    out += '}';
    return out.str();
}
