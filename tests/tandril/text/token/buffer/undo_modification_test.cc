#include "tandril/text/token/buffer/undo_modification.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A model: mark every character of the text before the edit with its
// position, apply the edit, and read where the region's ends went.
TEST(undo_modification, regions_follow_a_recorded_edit) {
    struct case_t {
        int64_t a, b;  // where the new text lies
        char const* old;
        int64_t ra, rb;
        int64_t ea, eb;
    };
    case_t const cases[] = {
        // Insertion of 3 at 5.
        {5, 8, "", 0, 4, 0, 4},
        {5, 8, "", 0, 5, 0, 8},
        {5, 8, "", 5, 5, 5, 8},
        {5, 8, "", 5, 9, 5, 12},
        {5, 8, "", 6, 9, 9, 12},
        // Erasure of 4 at 5.
        {5, 5, "abcd", 0, 5, 0, 5},
        {5, 5, "abcd", 6, 8, 5, 5},
        {5, 5, "abcd", 7, 12, 5, 8},
        {5, 5, "abcd", 9, 12, 5, 8},
        {5, 5, "abcd", 10, 12, 6, 8},
        {5, 5, "abcd", 2, 9, 2, 5},
        // Replacement of 2 by 5 at 3.
        {3, 8, "xy", 3, 5, 3, 8},
        {3, 8, "xy", 4, 6, 3, 9},
        {3, 8, "xy", 0, 4, 0, 3},
    };
    for (auto const& c : cases) {
        undo_modification m{c.a, c.b, undo_text(substring(c.old))};
        SelectionRegion r = transform_region_over(SelectionRegion(c.ra, c.rb), m, std::string(c.old).size());
        EXPECT_EQ(r, SelectionRegion(c.ea, c.eb)) << c.a << "," << c.b << " '" << c.old << "' " << c.ra << "," << c.rb;
    }
}

}  // namespace
