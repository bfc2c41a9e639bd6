#include "tandril/text/token/selection/check_selection_set.h"

#include <algorithm>

#include "tandril/text/token/selection/selection_set.h"

namespace {

std::string describe(SelectionRegion const& r) {
    return "(" + std::to_string(r.a) + ", " + std::to_string(r.b) + ")";
}

}  // namespace

std::string check_selection_order(SelectionSet const& set, size_t first, size_t last) {
    last = std::min(last, set.size());
    for (size_t i = first + 1; i < last; ++i) {
        SelectionRegion const& r = set[i - 1];
        SelectionRegion const& s = set[i];
        bool const apart = (r.empty() || s.empty()) ? r.end() < s.begin() : r.end() <= s.begin();
        if (!apart) return "region " + std::to_string(i - 1) + " " + describe(r) + " then " + describe(s);
    }
    return {};
}

std::string check_selection_set(SelectionSet const& set) { return check_selection_order(set, 0, set.size()); }
