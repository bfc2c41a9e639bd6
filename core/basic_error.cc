#include "core/basic_error.h"

#include <cstring>
#include <ostream>

std::ostream& operator<<(std::ostream& out, source_code_location const& where) {
    char const* function = where.function ? where.function : "";
    char const* file = where.file ? where.file : "";
    // Paths under a source tree read better from the tree's root.
    if (char const* src = std::strstr(file, "/src/")) file = src + 5;
    return out << function << ": " << file << ':' << where.line;
}

std::ostream& operator<<(std::ostream& out, basic_error const& failure) {
    return out << failure.message << " at " << failure.location;
}
