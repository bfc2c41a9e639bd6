#pragma once
// The wire form in which a second start of the editor hands its command line
// to the running instance: one framed message holding the format number 9,
// the four path and command lists, the activation token and the twelve flags.
// argv0 stays behind.

#include <string>

#include "app/command_line_args.h"

class binary_input_stream;

constexpr unsigned int command_line_format = 9;

// The bytes of the record's message.
std::string write_command_line(command_line_args const& args);
// Fills `args` from a message; false, reading nothing more, when its format
// is not ours. Fields a short message lacks read as zero or empty.
bool read_command_line(binary_input_stream& in, command_line_args* args);
