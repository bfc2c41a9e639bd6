#pragma once
// Shorthands for the selection tests: sets written as lists of {a, b}, and
// the iteration count of the randomised tests.

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/json_reader.h"
#include "core/value.h"
#include "tandril/text/token/selection/batched_edit_list.h"
#include "tandril/text/token/selection/selection_set.h"
#include "tests/support/property_iterations.h"

// Lets test failures print sets.
inline void PrintTo(SelectionSet const& set, std::ostream* out) {
    *out << '{';
    for (size_t i = 0; i < set.size(); ++i) *out << (i ? " " : "") << set[i];
    *out << '}';
}

namespace selection_test {

// The value that a JSON text reads as.
inline value parsed(char const* json) {
    value v;
    EXPECT_TRUE(parse_value(json, &v, nullptr, nullptr, nullptr)) << json;
    return v;
}

using ends = std::vector<std::pair<int64_t, int64_t>>;

// The regions as they are stored, without merging.
inline SelectionSet stored(ends const& regions) {
    SelectionSet set;
    for (auto [a, b] : regions) set.push_back(SelectionRegion(a, b));
    return set;
}

inline ends ends_of(SelectionSet const& set) {
    ends out;
    for (SelectionRegion const& r : set) out.emplace_back(r.a, r.b);
    return out;
}

using token_testing::property_iterations;

// The edits of one command at several places in a text of text_size
// characters, made from the highest place to the lowest: each place is below
// the previous one, and what is erased there ends at or before it. Now and
// then a place gets more than one edit, made one after the other in the text
// the earlier ones left. Places are often taken from `aims` (the ends of the
// regions or points under test), where the rules differ.
struct made_edit {
    int64_t position;
    int64_t change;  // > 0 inserted, < 0 erased characters
    bool stay;
};

inline std::vector<made_edit> random_batch(std::mt19937_64& rng, std::vector<int64_t> const& aims,
                                           int64_t text_size) {
    std::vector<made_edit> edits;
    int64_t limit = text_size;  // erasures end here at the latest
    bool first = true;
    int const places = 1 + static_cast<int>(rng() % 6);
    for (int i = 0; i < places && (first || limit > 0); ++i) {
        int64_t const highest = first ? limit : limit - 1;
        int64_t c = std::uniform_int_distribution<int64_t>(0, highest)(rng);
        if (rng() % 2 && !aims.empty()) {
            int64_t const aim = aims[rng() % aims.size()];
            if (0 <= aim && aim <= highest) c = aim;
        }
        int64_t room = limit - c;  // text after c that belongs to this place
        int const edits_here = rng() % 4 == 0 ? 2 + static_cast<int>(rng() % 2) : 1;
        for (int k = 0; k < edits_here; ++k) {
            bool const erase = room > 0 && rng() % 2;
            int64_t const change = erase ? -std::uniform_int_distribution<int64_t>(1, room)(rng)
                                         : std::uniform_int_distribution<int64_t>(1, 5)(rng);
            room += change;
            edits.push_back({c, change, rng() % 2 != 0});
        }
        limit = c;
        first = false;
    }
    return edits;
}

inline batched_edit_list as_list(std::vector<made_edit> const& edits) {
    batched_edit_list list;
    for (made_edit const& e : edits) list.add(e.position, e.change, e.stay);
    return list;
}

}  // namespace selection_test
