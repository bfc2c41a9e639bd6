#pragma once
// Whether an interactive rebase stopped at a "break" command.

#include "core/substring.h"

namespace zgit {

// True when the last non-empty line of "rebase-merge/done" begins with "break".
bool last_line_starts_with_break(substring text);

}  // namespace zgit
