/*
 * Finds the rows of one name by binary search, which needs the entries sorted with
 * length_first_compare, as the index's map gives them.
 */
#include "index/symbols/symbol_listing.h"

#include <algorithm>

std::pair<std::size_t, std::size_t> symbol_listing::rows_named(substring wanted) const {
    auto const before = [](filter_entry const& e, substring n) {
        return substring(e.text, e.text + e.text_length).length_first_compare(n) < 0;
    };
    auto const after = [](substring n, filter_entry const& e) {
        return n.length_first_compare(substring(e.text, e.text + e.text_length)) < 0;
    };
    auto const first = std::lower_bound(entries.begin(), entries.end(), wanted, before);
    auto const last = std::upper_bound(first, entries.end(), wanted, after);
    // For a name without rows both numbers are equal, an empty range.
    return {std::size_t(first - entries.begin()), std::size_t(last - entries.begin())};
}
