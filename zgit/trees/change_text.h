#pragma once
// How a change reads: its letter, whether it is a submodule's, and its text
// form "id[path:mode] → id[path:mode]".

#include <ostream>

#include "zgit/objects/change.h"

namespace zgit {

// 'A' for a new path, 'D' for a deleted one, else 'M' (a rename too).
char change_letter(change const& c);

bool is_submodule_change(change const& c);

void change_to_text(std::ostream& out, change const& c);
// One side: the old one when `old_side`.
void change_half_to_text(std::ostream& out, change const& c, bool old_side);

}  // namespace zgit
