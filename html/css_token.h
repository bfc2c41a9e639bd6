#pragma once
// The CSS tokenizer: one token at a time over UTF-8 bytes, without copies
// (every token is a byte range of the source). Comments are skipped; a
// comment alone yields no whitespace token.

#include <cstdint>

#include "core/substring.h"

enum css_token_kind : uint32_t {
    css_whitespace = 0,
    css_delim = 1,
    css_string = 2,
    css_open_brace = 3,
    css_close_brace = 4,
    css_open_paren = 5,
    css_close_paren = 6,
    css_semicolon = 7,
    css_colon = 8,
    css_comma = 9,
    css_star = 10,
    css_dot = 11,
    css_hash_name = 12,  // '#' and a name that starts an identifier
    css_hash = 13,       // '#' and other name bytes, as in #fff
    css_identifier = 14,
    css_number = 15,
    css_dimension = 16,
    css_percentage = 17,
    css_plus_space = 18,
    css_minus_space = 19,
    css_end = 20,
};

struct css_token {
    uint32_t kind = css_end;
    // Strings without their quotes, hashes without '#', percentages
    // without '%', dimensions without their unit.
    substring text;
    substring unit;  // dimensions only
};

// Reads the token at begin; returns the position after it.
char const* next_css_token(char const* begin, char const* end, css_token* out);
