#pragma once
// Whether a typed prefix abbreviates a completion trigger: every code point
// of the prefix is found in the trigger in the same order, gaps allowed,
// both sides lower-cased ("pt" and "PR" abbreviate "print", "tp" does not).

#include <string>

#include "core/substring.h"

// The prefix decoded and lower-cased once per query; invalid UTF-8 gives
// an empty prefix.
std::u32string lowered_prefix(substring prefix);

// An empty prefix matches every trigger. Bytes of the trigger that are not
// UTF-8 match nothing.
bool trigger_contains_prefix(substring trigger, std::u32string const& lowered);
