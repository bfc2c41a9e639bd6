#pragma once
// Reading a mapped file that another process truncated raises SIGBUS. Copies
// out of mappings run under a per-thread guard that turns that signal into a
// failed copy; a bus error anywhere else becomes SIGSEGV, the ordinary crash.

#include <cstddef>

namespace zgit {

// Called once by the program's start-up, before any mapped read.
void install_sigbus_handler();

// Copies n bytes; false when a bus error cut the copy short.
bool guarded_copy(void* destination, void const* source, size_t n);

}  // namespace zgit
