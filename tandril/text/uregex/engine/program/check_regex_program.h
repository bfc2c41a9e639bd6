#pragma once
// The invariants of a compiled program, for tests and for programs read back
// from storage: instructions and tables well formed, every jump, spawn,
// lookahead and table target an instruction start inside the code, jumps
// backward, compact spawns forward, class ids in the class table; and the
// work of one step bounded: no loop that consumes nothing, a bounded number
// of paths per thread, lookaheads nested a bounded depth.

#include <string>

#include "tandril/text/uregex/engine/program/regex_program.h"

// The first violation, empty when there is none.
std::string check_regex_program(RegexProgram const& program);
