#include "index/symbols/symbol_listing.h"

#include <algorithm>

std::pair<std::size_t, std::size_t> symbol_listing::rows_named(substring wanted) const {
    auto const before = [](row const& r, substring n) {
        return substring(r.entry.text, r.entry.text + r.entry.text_length).length_first_compare(n) < 0;
    };
    auto const after = [](substring n, row const& r) {
        return n.length_first_compare(substring(r.entry.text, r.entry.text + r.entry.text_length)) < 0;
    };
    auto const first = std::lower_bound(rows.begin(), rows.end(), wanted, before);
    auto const last = std::upper_bound(first, rows.end(), wanted, after);
    return {std::size_t(first - rows.begin()), std::size_t(last - rows.begin())};
}
