#pragma once
// parse_error: the failure of a syntax reader (YAML, syntax definitions) or
// of the syntax compile context: what went wrong, where, and in which file.

#include <string>

#include "core/result.h"
#include "tandril/text/lexer/source_location.h"

struct parse_error {
    source_location location;
    std::string file;  // empty when not known
    std::string message;
    friend bool operator==(parse_error const&, parse_error const&) = default;
};

template <class T>
using parse_result = result<T, parse_error>;

// The message, then " at line " and the 1-based row when the row is known,
// then " column " and the 1-based column when the column is known too.
std::string to_string(parse_error const& failure);
