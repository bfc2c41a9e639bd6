#pragma once
// Bracket matching over a token storage's text: the pair of brackets that
// encloses a point, and the balance of brackets in a region. Brackets count
// only where their character's scope passes a selector (the buffer's
// "-(comment, string)"), so brackets in comments and strings are ignored.
// Walks skip phantom runs and lex the text as far as they read it.

#include <cstdint>

#include "tandril/text/lexer/cached_selector.h"
#include "tandril/text/token/selection/selection_region.h"

class TokenStorage;

// Bracket kinds, as bits of a mask.
enum bracket_mask_bits : uint32_t {
    bracket_parentheses = 1u << 0,
    bracket_square = 1u << 1,
    bracket_braces = 1u << 2,
    bracket_angle = 1u << 3,
};

// The region from the opening to just after the closing bracket of the
// innermost pair of one enabled kind around the point, looking at most
// `distance` characters either way. A counting opening bracket at the point,
// or closing one just before it, is the pair asked for. (0, 0) when no pair
// is found.
SelectionRegion find_enclosing_brackets(TokenStorage* storage, int64_t point, uint32_t mask, int64_t distance,
                                        cached_selector& counts);

// The depth of the region's enabled brackets at its end, starting from 0.
// Above 0, *out gets the innermost unmatched opening bracket; below 0, the
// closing bracket that first reached the lowest depth; at 0 it is untouched.
int32_t bracket_balance(TokenStorage* storage, SelectionRegion const& region, uint32_t mask,
                        cached_selector& counts, int64_t* out);
