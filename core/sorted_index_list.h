#pragma once
// Sorted index lists: ascending positions without duplicates (hidden rows,
// marked lines, ...) that follow insertions into and removals from the
// sequence they describe, and convert between positions in the full sequence
// and positions among the elements that are not listed.

#include <cstdint>
#include <vector>

// Inserts i at its sorted place; the elements from i on move up by one, so an
// element that was i becomes i + 1.
void insert_index_shifting(std::vector<uint64_t>& list, uint64_t i);
// An element was inserted into the sequence at i: every element at or above i
// moves up by one.
void shift_indices_up(std::vector<uint64_t>& list, uint64_t i);
// Removes the listed element i; the elements after it move down by one.
// Nothing happens when i is not listed.
void erase_index_shifting(std::vector<uint64_t>& list, uint64_t i);
// Every element at or above i moves down by one. An element equal to i that
// would land on the listed i - 1, or below 0, merges into it and goes away, so
// the list stays sorted and free of duplicates.
void shift_indices_down(std::vector<uint64_t>& list, uint64_t i);

// The n-th (from 0) non-negative integer that is not listed.
uint64_t nth_unlisted_index(std::vector<uint64_t> const& list, uint64_t n);
// False when i is listed; otherwise stores in *out how many non-negative
// integers below i are not listed.
bool unlisted_rank(std::vector<uint64_t> const& list, uint64_t i, uint64_t* out);
