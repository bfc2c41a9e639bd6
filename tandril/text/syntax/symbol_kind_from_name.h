#pragma once
// The kind a file names by its lower-case name: "keyword", "color_redish"...

#include "core/substring.h"
#include "tandril/text/syntax/symbol_kind.h"

// False, leaving *out alone, for a text that names no kind exactly.
bool symbol_kind_from_name(substring name, symbol_kind* out);
