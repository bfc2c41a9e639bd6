// The checkers of the storage's parts name a broken rule when one is broken
// and stay quiet for the states the storage builds.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tandril/text/token/storage/phantom_list.h"
#include "tandril/text/token/storage/relex_state.h"
#include "tandril/text/token/storage/text_format.h"

namespace {

// Builds one phantom for the list checks. The flag for having started with width is passed apart
// from the ends, so a case can describe a region that was once wide and is now a single point.
PhantomEntry entry(int64_t a, int64_t b, bool non_empty) {
    PhantomEntry e;
    e.a = a;
    e.b = b;
    e.non_empty = non_empty;
    e.run = std::make_unique<phantom_run>(nullptr, 0, nullptr);
    return e;
}

TEST(storage_part_checks, phantom_list_rules) {
    struct phantom_case {
        std::vector<std::pair<int64_t, int64_t>> regions;
        bool emptied;
        std::string problem;
    };
    for (phantom_case const& c : {
             // Regions may be empty, share a start, and sit at the very end of the text; only the
             // order and the bounds matter here.
             phantom_case{{{0, 0}, {2, 5}, {2, 6}, {10, 10}}, false, ""},
             phantom_case{{{3, 4}, {1, 2}}, false, "phantoms out of order"},
             phantom_case{{{4, 3}}, false, "phantom region out of order or outside the text"},
             phantom_case{{{-1, 2}}, false, "phantom region out of order or outside the text"},
             phantom_case{{{2, 11}}, false, "phantom region out of order or outside the text"},
             phantom_case{{{5, 5}}, true, "phantom emptied by an edit is still there"},
         }) {
        std::vector<PhantomEntry> entries;
        // Width sets the flag by itself, and emptied forces it: (5, 5) with the flag set is the
        // state an edit must not leave behind.
        for (auto [a, b] : c.regions) entries.push_back(entry(a, b, c.emptied || a != b));
        phantom_list list;
        // The entries go in as one batch in the order given, so the swapped pair is still swapped
        // when the check sees it.
        list.adopt(std::move(entries));
        EXPECT_EQ(check_phantom_list(list, 10), c.problem) << c.regions.front().first;
    }
}

// Shifting for edits keeps the list sound, and drops what an edit empties.
TEST(storage_part_checks, shifted_phantoms_pass_the_check) {
    phantom_list list;
    list.insert(entry(2, 4, true));
    list.insert(entry(4, 4, false));
    list.insert(entry(6, 9, true));
    std::vector<PhantomEntry> removed;
    // Replacing 1 to 5 with nothing collapses (2, 4) to (1, 1), and it is dropped because it once
    // had width. The phantom at (4, 4) was empty from the start and stays. (6, 9) moves down by 4
    // to (2, 5), which fits the length 6 checked next.
    list.shift(SelectionRegion(1, 5), 0, &removed);
    EXPECT_EQ(check_phantom_list(list, 6), "");
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].region(), SelectionRegion(1, 1));
}

TEST(storage_part_checks, replaced_runs_must_ascend_below_their_length) {
    TokenRun run{};
    relex_state state;
    state.replaced = {{&run, 0}, {&run, 3}};
    state.replaced_length = 5;
    EXPECT_EQ(check_relex_state(state), "");
    // Positions must strictly ascend, so an equal pair fails just as a descending one would.
    state.replaced = {{&run, 3}, {&run, 3}};
    EXPECT_EQ(check_relex_state(state), "replaced runs out of order or past their length");
    // The length is an exclusive bound: with a length of 5, position 5 is already too far.
    state.replaced = {{&run, 0}, {&run, 5}};
    EXPECT_EQ(check_relex_state(state), "replaced runs out of order or past their length");
}

TEST(storage_part_checks, text_format_holds_one_of_the_four_line_endings) {
    text_format format;
    EXPECT_EQ(check_text_format(format), "");
    format.set_line_endings(line_ending::CR);
    EXPECT_EQ(check_text_format(format), "");
    format.set_line_endings(static_cast<line_ending>(4));
    EXPECT_EQ(check_text_format(format), "line ending is none of the four");
}

}  // namespace
