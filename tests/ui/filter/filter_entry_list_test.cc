// The entry list against a plain vector of where each entry came from,
// over random runs of shared and owned entries.

#include "ui/filter/filter_entry_list.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/memory_arena.h"

namespace {

// The destructor raises the caller's flag, which lets a test see the moment the last reference is
// dropped. The flag is only ever set to true and must outlive the object.
struct shared_entries : ref_counted {
    explicit shared_entries(bool* gone) : gone(gone) {
        // Entry i carries the text "s" followed by i, so a text read back from a list tells which
        // index it came from.
        for (int i = 0; i < 50; ++i) entries.push_back(make_filter_entry(substring("s" + std::to_string(i)), &arena, true));
    }
    ~shared_entries() override { *gone = true; }
    memory_arena arena{4096};
    std::vector<filter_entry> entries;
    bool* gone;
};

TEST(filter_entry_list, random_runs_give_the_entries_appended_in_order) {
    bool gone = false;
    SP<shared_entries> const shared(new shared_entries(&gone));
    memory_arena own_texts;
    for (unsigned seed = 1; seed <= 300; ++seed) {
        // Each run has its own generator, so the seed in a failure message is enough to repeat
        // that run alone.
        std::mt19937 random(seed);
        filter_entry_list list(shared, shared->entries.data(), shared->entries.size());
        std::vector<filter_entry_list::origin> expected;
        std::vector<filter_entry const*> owned_copies;  // what each owned entry was made from
        std::vector<filter_entry> owned_made;
        // At most 11 steps add at most 3 owned entries each, 33 in all, so the vector never
        // reallocates.
        owned_made.reserve(64);
        for (int step = int(random() % 12); step > 0; --step) {
            if (random() % 2) {
                // Runs that meet, gaps, repeats and runs past the end.
                std::size_t const first = random() % 60;
                // The start is 0 to 59 and the count 0 to 19 over 50 entries: start 45 with count
                // 10 adds 45 to 49, start 55 adds nothing.
                std::size_t const count = random() % 20;
                list.append_shared(first, count);
                for (std::size_t i = first; i < first + count && i < shared->entries.size(); ++i)
                    expected.push_back({true, i});
            } else {
                for (int n = 1 + int(random() % 3); n > 0; --n) {
                    owned_made.push_back(make_filter_entry(substring("o" + std::to_string(owned_made.size())), &own_texts, true));
                    list.append_owned(owned_made.back());
                    // The index counts owned entries alone, not places in the list: the first one
                    // is {false, 0} even after ten shared ones.
                    expected.push_back({false, owned_made.size() - 1});
                }
            }
            // Checking after each step stops the run at the step that broke the list, not at its
            // end.
            ASSERT_EQ(check_filter_entry_list(list), "") << "seed " << seed;
        }
        ASSERT_EQ(list.size(), int(expected.size())) << "seed " << seed;
        for (int i = 0; i < list.size(); ++i) {
            filter_entry_list::origin const at = list.origin_of(i);
            ASSERT_EQ(at.shared, expected[size_t(i)].shared) << "seed " << seed << " entry " << i;
            ASSERT_EQ(at.index, expected[size_t(i)].index) << "seed " << seed << " entry " << i;
            filter_entry const& want = at.shared ? shared->entries[at.index] : owned_made[at.index];
            EXPECT_EQ(list[i], want) << "seed " << seed << " entry " << i;
            if (at.shared) {
                // Equal contents would also pass for a copy, so the addresses are compared.
                EXPECT_EQ(&list[i], &shared->entries[at.index]) << "shared, not copied";
            }
        }
    }
    // By now 300 lists have taken and dropped a reference; the object must still be there because
    // this test holds its own.
    EXPECT_FALSE(gone);
}

TEST(filter_entry_list, the_list_keeps_what_it_shares_alive) {
    bool gone = false;
    filter_entry_list list;
    {
        SP<shared_entries> const shared(new shared_entries(&gone));
        list = filter_entry_list(shared, shared->entries.data(), shared->entries.size());
        // Adds shared entries 3 and 4, so list[1] below is "s4".
        list.append_shared(3, 2);
    }
    // The test's own pointer ended with the block, so the list holds the last reference.
    EXPECT_FALSE(gone);
    EXPECT_EQ(std::string(list[1].text, list[1].text_length), "s4");
    list = filter_entry_list();
    EXPECT_TRUE(gone);
}

TEST(filter_entry_list, owned_entries_alone_and_an_empty_list) {
    memory_arena arena;
    std::vector<filter_entry> owned;
    for (char const* t : {"a", "b", "c"}) owned.push_back(make_filter_entry(substring(t), &arena, true));
    filter_entry_list const list(owned);
    EXPECT_EQ(check_filter_entry_list(list), "");
    ASSERT_EQ(list.size(), 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(list[i], owned[size_t(i)]);

    // The count claims ten entries but the array is null, so a run that is in range by the count
    // must still add nothing.
    filter_entry_list nothing(nullptr, nullptr, 10);
    nothing.append_shared(0, 5);
    EXPECT_EQ(nothing.size(), 0) << "no array to share";
    EXPECT_EQ(check_filter_entry_list(nothing), "");
    EXPECT_EQ(check_filter_entry_list(filter_entry_list(std::vector<filter_entry>{})), "");
}

}  // namespace
