/*
 * Folds regions of one 39-character text through direct calls, then reads them back and opens them
 * again. The checks build on one another: later ones rely on exactly the three folds made at the
 * start.
 */
#include "plugin/host/view_fold_requests.h"

#include <gtest/gtest.h>

#include "tests/plugin/host/registered_view_rig.h"

namespace {

using host_testing::registered_view_rig;
using pairs = std::vector<std::pair<int64_t, int64_t>>;

pairs ends(std::vector<SelectionRegion> const& regions) {
    pairs out;
    for (SelectionRegion const& r : regions) out.emplace_back(r.a, r.b);
    return out;
}

TEST(view_fold_requests, folds_made_read_and_opened_again) {
    registered_view_rig rig("line one\nline two\nline three\nline four\n");
    EXPECT_TRUE(api_view_fold_region(rig.id, SelectionRegion(12, 4)));
    EXPECT_FALSE(api_view_fold_region(rig.id, SelectionRegion(4, 12))) << "folded already";
    // The end 1000 is cut to the text's length, 9 + 9 + 11 + 10 = 39, so this fold reads back as
    // {30, 39}.
    EXPECT_TRUE(api_view_fold_regions(rig.id, {{20, 25}, {30, 1000}}));
    EXPECT_EQ(ends(api_view_folded_regions(rig.id)), (pairs{{4, 12}, {20, 25}, {30, 39}}));
    EXPECT_TRUE(api_view_is_folded(rig.id, SelectionRegion(5, 10)));
    EXPECT_FALSE(api_view_is_folded(rig.id, SelectionRegion(10, 22)));
    // A region touching two folds opens both.
    EXPECT_EQ(ends(api_view_unfold_region(rig.id, SelectionRegion(10, 22))), (pairs{{4, 12}, {20, 25}}));
    // {0, 1} touches no fold and adds nothing to the answer.
    EXPECT_EQ(ends(api_view_unfold_regions(rig.id, {{0, 1}, {31, 32}})), (pairs{{30, 39}}));
    EXPECT_TRUE(api_view_folded_regions(rig.id).empty());
    EXPECT_FALSE(api_view_fold_region(0, SelectionRegion(0, 3)));
    EXPECT_TRUE(api_view_unfold_region(0, SelectionRegion(0, 3)).empty());
}

}  // namespace
