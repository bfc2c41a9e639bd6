/*
 * Turns null arguments into a null pointer, which the shared writer takes as none.
 */
#include "ui/commands/edit_command_string.h"

#include "ui/commands/written_command_string.h"

std::string format_edit_command_string(substring name, value const& args) {
    return written_command_string(name, args.is_null() ? nullptr : &args);
}
