#pragma once
// Stack traces for log output: the return addresses of the calling thread and
// their demangled function names, one per line.

#include <iosfwd>

#include "core/string_buffer.h"
#include "core/substring.h"

// Fills frames with up to max return addresses, innermost first; returns how
// many.
int stack_trace(void** frames, int max);

// Appends prefix + function name for each frame, lines separated by "\n",
// up to and including the frame of main(). A frame without a symbol shows as
// "<unknown>"; one whose name cannot be demangled for want of memory is left
// out.
void format_stack_trace(void** frames, int count, substring prefix, string_buffer* out);

// Writes "\n" and the trace of the calling thread from the caller of
// append_trace outwards, with a tab before each name.
void append_trace(std::ostream& os);
