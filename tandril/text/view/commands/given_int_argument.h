#pragma once
// A required integer argument: read as int_argument reads it, but telling
// an absent or wrongly typed member apart from a given one.

#include <cstdint>

#include "core/substring.h"
#include "core/value.h"

// False, with `out` untouched, when the member is absent or not a number.
bool given_int_argument(value const& args, substring key, int64_t* out);
