#pragma once
// basic_error: the base library's failure report for programmers and logs,
// saying where in the code a failure was detected and what it was (usually
// the system's text for errno). `result` carries it.

#include <cstdint>
#include <iosfwd>
#include <string>

// Where a failure was detected. The strings are static literals and are
// copied as pointers only.
struct source_code_location {
    char const* function = "";
    char const* file = "";
    int32_t line = 0;
};

// The location of the code that names it: the enclosing function (its bare
// name, "create" inside pipe_files::create), the source file and the line.
#define CURRENT_SOURCE_LOCATION (source_code_location{__func__, __FILE__, __LINE__})

struct basic_error {
    source_code_location location;
    std::string message;
};

// "function: file:line", the file shown from after its first "/src/" (the
// whole path when it holds none).
std::ostream& operator<<(std::ostream& out, source_code_location const& where);
// "message at " and the location as above.
std::ostream& operator<<(std::ostream& out, basic_error const& failure);
