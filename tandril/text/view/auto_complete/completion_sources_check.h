#pragma once
// The invariants of a merged completion list.

#include <string>

#include "plugin/completion_entry.h"

// The first broken invariant of a list the merge made, or empty: every entry
// has a trigger, texts behind every length, a known format and origin; an
// entry folded by its trigger keeps no completion of its own, and no bare
// entry repeats the trigger of an earlier foldable one.
std::string check_completion_data(completion_data const& data);
