/*
 * Answers whether a region touches a field with a binary search over the non-empty fields and, if
 * that fails, one over the empty ones, both lists being put in order once by the constructor.
 */
#include "tandril/text/token/buffer/field_reach.h"

#include <algorithm>

field_reach::field_reach(SelectionSet const& fields) {
    for (SelectionRegion const& f : fields) {
        if (f.empty())
            empty_fields_.push_back(f.begin());
        else
            spans_.push_back({f.begin(), f.end()});
    }
    // Edits keep the fields in begin order, but a set pushed without merging
    // need not be, so the order is checked rather than trusted.
    auto const by_begin = [](span const& x, span const& y) { return x.begin < y.begin; };
    if (!std::is_sorted(spans_.begin(), spans_.end(), by_begin)) std::sort(spans_.begin(), spans_.end(), by_begin);
    if (!std::is_sorted(empty_fields_.begin(), empty_fields_.end()))
        std::sort(empty_fields_.begin(), empty_fields_.end());
    farthest_end_.reserve(spans_.size());
    // Fields may nest, so the last one to begin need not reach farthest. Spans 0-10 and 2-4 give
    // farthest ends 10 and 10, so a caret at 7 is found although 2-4 ends before it.
    for (span const& s : spans_)
        farthest_end_.push_back(farthest_end_.empty() ? s.end : std::max(farthest_end_.back(), s.end));
}

bool field_reach::holds(SelectionRegion const& region) const {
    int64_t const begin = region.begin(), end = region.end();
    // Both tests in span_reaches are strict, so a caret widens them by one: at 4, begin < 5 and
    // end > 3 accept a field that begins or ends there.
    if (region.empty()) return span_reaches(begin + 1, begin - 1) || empty_field_within(begin, begin);
    return span_reaches(end, begin) || empty_field_within(begin, end);
}

bool field_reach::span_reaches(int64_t before, int64_t after) const {
    auto const beginning_before = std::lower_bound(spans_.begin(), spans_.end(), before,
                                                   [](span const& s, int64_t p) { return s.begin < p; });
    auto const count = beginning_before - spans_.begin();
    return count > 0 && farthest_end_[static_cast<size_t>(count - 1)] > after;
}

bool field_reach::empty_field_within(int64_t first, int64_t last) const {
    auto const at = std::lower_bound(empty_fields_.begin(), empty_fields_.end(), first);
    return at != empty_fields_.end() && *at <= last;
}
