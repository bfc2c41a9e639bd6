#pragma once
// The order a selection set keeps through its merging operations: for
// neighbours r before s, r.end <= s.begin when both are non-empty and
// r.end < s.begin when either is empty. Returns a description of the first
// pair out of order, empty when all are in order.

#include <cstddef>
#include <string>

class SelectionSet;

std::string check_selection_set(SelectionSet const& set);
// Only the neighbours among the regions [first, last), clipped to the set.
std::string check_selection_order(SelectionSet const& set, size_t first, size_t last);
