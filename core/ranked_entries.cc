/*
 * Orders rows by score and then entry index with two stable sorts, the lesser key first, and
 * counts the matches.
 */
#include "core/ranked_entries.h"

#include <algorithm>

#include "core/fuzzy_match.h"

int sort_ranked_entries(std::vector<ranked_entry>* rows, std::vector<ranked_entry>* scratch, int count) {
    radix_sort_ranked_entries(rows, scratch, count,
                              [](ranked_entry const& r) { return static_cast<uint32_t>(r.entry_index); });
    // Flipping the sign bit makes unsigned order follow signed order: -1 becomes 0x7fffffff and 0
    // becomes 0x80000000.
    radix_sort_ranked_entries(rows, scratch, count,
                              [](ranked_entry const& r) { return static_cast<uint32_t>(r.score) ^ 0x80000000u; });
    // This binary search relies on the non-matching rows forming one run at the end.
    auto const end = std::partition_point(rows->begin(), rows->begin() + count,
                                          [](ranked_entry const& r) { return r.score != fuzzy_no_match; });
    return static_cast<int>(end - rows->begin());
}
