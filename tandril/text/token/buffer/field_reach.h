#pragma once
// field_reach: the snippet area arranged so that each selection region asks
// in logarithmic time whether some field holds it. A region counts as held
// exactly when SelectionRegion::intersectsOrAdjacentIfEmpty says so for some
// field: a caret up to and including a field's ends, text overlapping a
// field's text, text holding an empty field at or between its ends.

#include <cstdint>
#include <vector>

#include "tandril/text/token/selection/selection_set.h"

class field_reach {
public:
    explicit field_reach(SelectionSet const& fields);

    bool holds(SelectionRegion const& region) const;

private:
    struct span {
        int64_t begin;
        int64_t end;
    };
    // Whether a non-empty field begins before `before` and ends after `after`.
    bool span_reaches(int64_t before, int64_t after) const;
    // Whether an empty field lies in [first, last].
    bool empty_field_within(int64_t first, int64_t last) const;

    // The non-empty fields by begin, with the farthest end of each prefix.
    std::vector<span> spans_;
    std::vector<int64_t> farthest_end_;
    std::vector<int64_t> empty_fields_;  // ascending
};
