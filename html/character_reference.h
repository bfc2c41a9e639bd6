#pragma once
// Character references of HTML: the name between '&' and the ';' or blank
// that ends it, decoded into UTF-8 text.

#include "core/memory_arena.h"
#include "core/substring.h"

namespace minihtml {

// `name` includes its one terminating byte. The NUL-terminated text, or
// null when the name is no reference. A named reference's text lies in a
// constant table; a numeric one's is copied into the arena.
char const* decode_character_reference(memory_arena* arena, substring name);

}  // namespace minihtml
