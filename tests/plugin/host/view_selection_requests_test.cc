/*
 * Changes a view's selection through the plug-in calls and compares it with the set the view
 * holds. The calls find the view by id, bring offsets into the range of the text and leave a set
 * that is sorted and merged; changes are also noticed through the set's change counter. The tests
 * build up state step by step, so each expectation depends on the calls before it. An id whose
 * view is gone gives empty answers.
 */
#include "plugin/host/view_selection_requests.h"

#include <gtest/gtest.h>

#include "tandril/text/token/selection/selection_set.h"
#include "tests/plugin/host/registered_view_rig.h"

namespace {

using host_testing::registered_view_rig;

// Reads the view's selection directly instead of through the plug-in calls, so a mistake shared by
// the calls that write and read cannot hide itself.
std::vector<std::pair<int64_t, int64_t>> selection_of(registered_view_rig const& rig) {
    std::vector<std::pair<int64_t, int64_t>> out;
    for (SelectionRegion const& r : rig.view->selection()) out.emplace_back(r.a, r.b);
    return out;
}

std::pair<int64_t, int64_t> ends(SelectionRegion r) { return {r.a, r.b}; }

TEST(view_selection_requests, regions_from_plugins_are_clamped_merged_and_split) {
    registered_view_rig rig("0123456789");
    int32_t const counter = rig.view->selection().change_counter();
    api_view_selection_clear(rig.id);
    EXPECT_EQ(api_view_selection_size(rig.id), 0);
    EXPECT_GT(rig.view->selection().change_counter(), counter);
    // The ends -5 and 99 are clamped to 0 and 10, the length of the text. The last argument is
    // stored as the region's xpos.
    api_view_selection_add_region(rig.id, -5, 99, 12.5);
    EXPECT_EQ(selection_of(rig), (std::vector<std::pair<int64_t, int64_t>>{{0, 10}}));
    EXPECT_EQ(rig.view->selection()[0].xpos, 12.5);
    // Cutting out the middle leaves both sides.
    api_view_selection_subtract_region(rig.id, 4, 6);
    EXPECT_EQ(selection_of(rig), (std::vector<std::pair<int64_t, int64_t>>{{0, 4}, {6, 10}}));
    EXPECT_TRUE(api_view_selection_contains(rig.id, 1, 3));
    // Offsets 3 to 7 start in {0, 4} and end in {6, 10}, but the gap between them is not selected.
    // One region has to cover the whole range.
    EXPECT_FALSE(api_view_selection_contains(rig.id, 3, 7));
    EXPECT_TRUE(api_view_selection_contains(rig.id, 8, 500)) << "clamped to the end";
    // Offset 5 lies in the gap and touches neither neighbour, so it stays as an empty region of
    // its own. The point at -3 is clamped to 0 and falls into {0, 4}.
    api_view_selection_add_point(rig.id, 5);
    api_view_selection_add_point(rig.id, -3);  // inside (0, 4): swallowed
    EXPECT_EQ(selection_of(rig), (std::vector<std::pair<int64_t, int64_t>>{{0, 4}, {5, 5}, {6, 10}}));
    EXPECT_TRUE(api_view_selection_has_empty_region(rig.id));
    EXPECT_TRUE(api_view_selection_has_non_empty_region(rig.id));
    EXPECT_TRUE(api_view_selection_has_multiple_non_empty_regions(rig.id));
}

TEST(view_selection_requests, indices_count_from_either_end_and_outside_ones_do_nothing) {
    registered_view_rig rig("abcdefgh");
    api_view_selection_clear(rig.id);
    // Leaves {0, 1}, {3, 4} and {6, 7}, far enough apart not to merge.
    for (int64_t a : {0, 3, 6}) api_view_selection_add_region(rig.id, a, a + 1, -1.0);
    struct step {
        int32_t index;
        std::pair<int64_t, int64_t> expected;
    } const steps[] = {{0, {0, 1}}, {2, {6, 7}}, {-1, {6, 7}}, {-3, {0, 1}}, {3, {-1, -1}}, {-4, {-1, -1}}};
    // With three regions, -1 is the last and -3 the first. Both 3 and -4 fall outside and give the
    // pair -1, -1 instead of an error.
    for (step const& s : steps) EXPECT_EQ(ends(api_view_selection_get(rig.id, s.index)), s.expected) << s.index;
    // Erasing does not count from the end: -1 names the last region when reading, but removes
    // nothing here.
    for (int32_t index : {-1, 3}) api_view_selection_erase(rig.id, index);
    EXPECT_EQ(api_view_selection_size(rig.id), 3);
    int32_t const counter = rig.view->selection().change_counter();
    api_view_selection_erase(rig.id, 1);
    EXPECT_GT(rig.view->selection().change_counter(), counter);
    EXPECT_EQ(selection_of(rig), (std::vector<std::pair<int64_t, int64_t>>{{0, 1}, {6, 7}}));
    // Index 0 is removed from a set of two, which leaves {6, 7} alone: one non-empty region, no
    // longer several.
    api_view_selection_erase(rig.id, 0);
    EXPECT_FALSE(api_view_selection_has_multiple_non_empty_regions(rig.id));
    EXPECT_TRUE(api_view_selection_has_non_empty_region(rig.id));
    EXPECT_FALSE(api_view_selection_has_empty_region(rig.id));
}

TEST(view_selection_requests, a_view_that_is_gone_gives_the_empty_answers) {
    uint32_t gone = 0;
    {
        registered_view_rig rig("x");
        gone = rig.id;
    }
    api_view_selection_clear(gone);
    api_view_selection_add_region(gone, 0, 1, -1.0);
    EXPECT_EQ(api_view_selection_size(gone), 0);
    // This is the same answer as for an index outside the set, so a caller cannot tell the two
    // cases apart by it.
    EXPECT_EQ(ends(api_view_selection_get(gone, 0)), std::make_pair(int64_t(-1), int64_t(-1)));
    EXPECT_FALSE(api_view_selection_contains(gone, 0, 0));
    EXPECT_FALSE(api_view_selection_has_empty_region(gone));
}

}  // namespace
