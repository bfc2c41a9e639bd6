#pragma once
// Small routines the git parsers share, over byte ranges.

#include <cstdint>

#include "core/substring.h"

namespace zgit {

struct text_cursor {
    char const* begin;
    char const* end;
};

// Passes spaces, tabs, line feeds and carriage returns.
void skip_whitespace(text_cursor* c);
void skip_digits(text_cursor* c);
// Takes one byte when it is in the NUL-terminated set.
bool consume_any_of(text_cursor* c, char const* set);
// Moves to the next `ch` (or the end) and returns it, null when absent.
char const* advance_to_char(text_cursor* c, char ch);

struct parsed_int {
    int64_t value;
    char const* next;  // after the last digit read
};

struct parsed_uint {
    uint64_t value;
    char const* next;
};

// An optional sign as the first byte, then non-digits are skipped, then
// decimal digits; no digits give 0.
parsed_int parse_int(substring text);
parsed_uint parse_uint(substring text);

}  // namespace zgit
