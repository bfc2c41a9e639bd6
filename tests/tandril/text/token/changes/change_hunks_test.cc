// Hunks and modified regions of a tracked text: hand-made changes whose
// line kinds are known, and random edits where reverting every hunk (or
// every modified region) must give the reference back.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tandril/text/token/changes/change_hunks.h"
#include "tests/tandril/text/token/changes/change_tracker_model.h"
#include "tests/tandril/text/token/changes/tracked_edits.h"
#include "tests/tandril/text/token/storage/toy_storage.h"

using change_tracker_testing::apply_reverts;
using change_tracker_testing::tracked_text;
using tracked_edits::random_edit;
using tracked_edits::random_reference;
using tracked_edits::shown;

namespace {

class change_hunks_test : public ::testing::Test {
protected:
    static void SetUpTestSuite() { init_core(); }

    std::unique_ptr<TokenStorage> storage_of(tracked_text const& t) {
        return toy_storage::fresh_storage(toy.handle, t.text);
    }
    SelectionRegion whole(tracked_text const& t) { return {0, static_cast<int64_t>(t.text.size())}; }

    toy_storage::toy_syntax toy;
};

TEST_F(change_hunks_test, UnchangedTextHasNoHunks) {
    tracked_text t(U"a\nb\nc");
    auto storage = storage_of(t);
    EXPECT_TRUE(change_hunks(*storage, t.tracker, whole(t)).empty());
    EXPECT_EQ(changed_lines_extent(*storage, t.tracker, {3, 3}), SelectionRegion(2, 2));
    SelectionSet modified;
    modified_regions(t.tracker, &modified);
    EXPECT_TRUE(modified.empty());
}

TEST_F(change_hunks_test, HunkEndsFollowTheLineKinds) {
    struct hunk_case {
        char const* name;
        std::u32string reference;
        std::function<void(tracked_text&)> edit;
        SelectionRegion hunk;
        hunk_record record;
    };
    hunk_case const cases[] = {
        // Typing inside one line marks that line.
        {"modified", U"ab\ncd\nef\n", [](tracked_text& t) { t.insert(4, U"X"); }, {3, 6}, {1, false, false}},
        // A new line before the second line: its own line break is new too.
        {"line inserted", U"a\nb\n", [](tracked_text& t) { t.insert(2, U"x\n"); }, {2, 4}, {1, false, false}},
        // Whole lines deleted: the hunk is empty at the next line's start.
        {"deleted before", U"a\nb\nc\n", [](tracked_text& t) { t.erase(2, 2); }, {2, 2}, {1, true, false}},
        // The rest of the text after the first line deleted.
        {"deleted after", U"a\nb", [](tracked_text& t) { t.erase(1, 2); }, {1, 1}, {1, false, true}},
        // Two neighbouring changed lines make one hunk.
        {"two lines", U"ab\ncd\nef\n",
         [](tracked_text& t) {
             t.insert(1, U"X");
             t.insert(5, U"Y");
         },
         {0, 7}, {2, false, false}},
    };
    for (hunk_case const& c : cases) {
        tracked_text t(c.reference);
        c.edit(t);
        auto storage = storage_of(t);
        std::vector<hunk_record> records;
        SelectionSet const hunks = change_hunks(*storage, t.tracker, whole(t), &records);
        ASSERT_EQ(hunks.size(), 1u) << c.name;
        EXPECT_EQ(hunks[0], c.hunk) << c.name;
        ASSERT_EQ(records.size(), 1u) << c.name;
        EXPECT_EQ(records[0], c.record) << c.name;
        // Asking from a point inside the hunk finds the same one.
        EXPECT_EQ(change_hunks(*storage, t.tracker, {c.hunk.begin(), c.hunk.begin()}), hunks) << c.name;
    }
}

TEST_F(change_hunks_test, ExtentCoversTheNeighbouringChangedLines) {
    tracked_text t(U"a\nb\nc\nd\n");
    t.insert(3, U"X");  // bX
    t.insert(6, U"Y");  // cY
    auto storage = storage_of(t);
    struct extent_case {
        SelectionRegion region;
        SelectionRegion extent;
    } const cases[] = {
        {{3, 3}, {2, 8}},    // inside the first changed line
        {{6, 6}, {2, 8}},    // inside the second one
        {{0, 0}, {0, 0}},    // an unchanged line before them
        {{1, 2}, {0, 8}},    // from the end of the unchanged line into them
        {{8, 9}, {2, 8}},    // the line after them reaches back over them
        {{10, 10}, {10, 10}},
    };
    for (extent_case const& c : cases)
        EXPECT_EQ(changed_lines_extent(*storage, t.tracker, c.region), c.extent) << c.region;
}

TEST_F(change_hunks_test, ModifiedRegionsByHand) {
    tracked_text t(U"abcdef");
    t.insert(1, U"XY");  // aXYbcdef
    t.erase(6, 1);       // aXYbcdf: e deleted
    SelectionSet modified;
    modified_regions(t.tracker, &modified);
    EXPECT_EQ(modified, SelectionSet(std::vector<SelectionRegion>{{1, 3}, {6, 6}}));

    tracked_text tail(U"abc");
    tail.erase(2, 1);
    SelectionSet end;
    modified_regions(tail.tracker, &end);
    EXPECT_EQ(end, SelectionSet(SelectionRegion(2, 2)));
}

TEST_F(change_hunks_test, RevertingEveryHunkRestoresTheReference) {
    std::mt19937 rng(4242);
    int const rounds = toy_storage::property_iterations(400);
    for (int round = 0; round < rounds; ++round) {
        std::u32string const reference = random_reference(rng);
        tracked_text t(reference);
        std::string history = "reference " + shown(reference) + ": ";
        int const steps = 1 + static_cast<int>(rng() % 6);
        for (int step = 0; step < steps; ++step) random_edit(t, rng, &history);

        auto storage = storage_of(t);
        std::vector<hunk_record> records;
        SelectionSet const hunks = change_hunks(*storage, t.tracker, whole(t), &records);
        ASSERT_EQ(records.size(), hunks.size());
        for (size_t i = 0; i + 1 < hunks.size(); ++i)
            EXPECT_LT(hunks[i].end(), hunks[i + 1].begin()) << history << " hunks touch";
        for (size_t i = 0; i < hunks.size(); ++i) {
            // The record's line count is the number of lines the hunk's
            // lines spread over.
            int64_t const first = storage->row_of(records[i].starts_at_deleted_after ? hunks[i].begin() - 1
                                                                                      : hunks[i].begin());
            int64_t const last = storage->row_of(hunks[i].end());
            EXPECT_GE(records[i].lines, last - first) << history;
        }
        EXPECT_EQ(shown(apply_reverts(t.text, t.tracker.revert_edits(hunks))), shown(t.reference))
            << history << "\n" << t.tracker << "\nhunks " << ::testing::PrintToString(hunks.regions());

        SelectionSet modified;
        modified_regions(t.tracker, &modified);
        EXPECT_EQ(shown(apply_reverts(t.text, t.tracker.revert_edits(modified))), shown(t.reference)) << history;
        if (t.text != t.reference) {
            EXPECT_FALSE(hunks.empty()) << history;
        }
    }
}

}  // namespace
