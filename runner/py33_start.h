#pragma once
// The Python 3.3 embedding start-up carried out on the linked 3.11
// interpreter. 3.3 asked for global switches and one ':'-joined search
// path; here they become fields of the configuration record, so none of the
// calls that 3.11 deprecates is made.

#include <string>

// The rules of the 3.3 start-up: the environment ignored, no site, no user
// site, no bytecode written, no signal handlers, optimisation level 0
// (assertions run), the search path split at ':'. Starts the interpreter;
// on return the calling thread holds the interpreter lock, which exists
// from then on (what 3.3's thread set-up made). A failure ends the process
// with Python's fatal error report, as 3.3's start-up had no failure
// result.
void start_python33(std::wstring const& search_path);
