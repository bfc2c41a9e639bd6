#pragma once
// The invariants of a tab strip between change batches: each row's tab is
// a child of the strip, knows its row and its strip, and serves one row.

#include <string>

class tabset_control;

// Empty when the strip is sound, else the first problem found.
std::string check_tabset(tabset_control const& strip);
