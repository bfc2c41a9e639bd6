#pragma once
// Programs on the core's binary streams, for the compiled-syntax cache:
// little-endian u32 fields, the code, the class records, the counts. A
// program read back is checked before anything can run it: one that does
// not hold together fails the stream and is left empty, so the caller
// recompiles.

#include <string>

#include "core/binary_stream.h"
#include "tandril/text/uregex/engine/interface/regex_set_program.h"

void write_regex_program(binary_output_stream& out, RegexProgram const& program);
void write_regex_set_program(binary_output_stream& out, RegexSetProgram const& program);

// False (with the stream failed) when the input is short or the program
// read is not well formed.
bool read_regex_program(binary_input_stream& in, RegexProgram& program);
bool read_regex_set_program(binary_input_stream& in, RegexSetProgram& program);

// The first way the program breaks the verifier's rules, the expression
// ids and the register counts, empty when it holds together.
std::string check_regex_set_program(RegexSetProgram const& program);
