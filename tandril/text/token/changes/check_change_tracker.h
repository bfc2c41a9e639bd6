#pragma once
// The structural rules a change tracker keeps after every public operation.
// Returns a description of the first broken rule, empty when all hold.

#include <string>

class ChangeTracker;

// No empty piece; valid offsets are running sums; inserted pieces are never
// neighbours; reference pieces go forward through the reference without
// touching and end inside it; the stored fragments are non-empty, sorted,
// apart and inside the reference; and every stretch of the reference that
// no piece covers any more lies inside one fragment.
std::string check_change_tracker(ChangeTracker const& tracker);
