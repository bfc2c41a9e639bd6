// field_reach against asking every field in turn, over field sets in any
// order, overlapping, reversed and empty, as pushed without merging.

#include "tandril/text/token/buffer/field_reach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// The slow reference answer: asks the region about each field in turn, with the region as receiver
// and the field as argument, and gives false for an empty set.
bool some_field_holds(SelectionSet const& fields, SelectionRegion const& region) {
    return std::any_of(fields.begin(), fields.end(),
                       [&](SelectionRegion const& f) { return region.intersectsOrAdjacentIfEmpty(f); });
}

// Both ends lie in 0..size-1, so size must be positive. At least about a third of the regions come
// out empty, and a > b gives a reversed one.
SelectionRegion random_region(std::mt19937& rng, int64_t size) {
    int64_t const a = static_cast<int64_t>(rng() % static_cast<uint32_t>(size));
    int64_t const b = rng() % 3 == 0 ? a : static_cast<int64_t>(rng() % static_cast<uint32_t>(size));
    return SelectionRegion(a, b);
}

TEST(field_reach, agrees_with_asking_each_field) {
    std::mt19937 rng(29);
    for (int round = 0; round < 400; ++round) {
        int64_t const size = 4 + static_cast<int64_t>(rng() % 30);
        SelectionSet fields;
        for (uint32_t n = rng() % 6; n > 0; --n) fields.push_back(random_region(rng, size));
        field_reach const reach(fields);
        // Asks both orders of every pair of ends, so forward, reversed and empty regions all
        // occur. With size at most 33 that is at most 1089 questions a round.
        for (int64_t a = 0; a < size; ++a) {
            for (int64_t b = 0; b < size; ++b) {
                SelectionRegion const region(a, b);
                ASSERT_EQ(reach.holds(region), some_field_holds(fields, region))
                    << "region " << region << " round " << round;
            }
        }
    }
}

}  // namespace
