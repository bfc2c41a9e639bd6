#pragma once
// The compact text form of a region set that the view state uses for large
// sets: the set's binary form (u32 count, then i64 a, i64 b and f64 xpos per
// region, little-endian) in URL-safe base64 without padding.

#include <string>

#include "core/substring.h"
#include "tandril/text/token/selection/selection_set.h"

std::string region_set_to_base64(SelectionSet const& set);

// False for text outside the alphabet, a count the bytes do not hold, or
// bytes left over; `out` is then unspecified.
bool region_set_from_base64(substring text, SelectionSet* out);
