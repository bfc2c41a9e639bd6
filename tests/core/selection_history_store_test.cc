/*
 * Checks a bounded history of key/value pairs in which the newest comes first, a repeated key
 * replaces its earlier pair and a full store drops its oldest. Two tests state these rules by
 * hand; the third compares the store with a plain list after each random add and also runs
 * check_selection_history_store, whose empty result stands for a consistent store.
 */
#include "core/selection_history_store.h"

#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<std::pair<std::string, std::string>> pairs_of(selection_history_store const& store) {
    std::vector<std::pair<std::string, std::string>> pairs;
    for (unsigned long k = 0; k < store.size(); ++k) pairs.emplace_back(store.at(k).key, store.at(k).value);
    return pairs;
}

TEST(selection_history_store, same_key_keeps_the_newer_pair_first) {
    selection_history_store store(128);
    store.add("ma", "main");
    store.add("pr", "print");
    store.add("ma", "map");
    EXPECT_EQ(pairs_of(store), (std::vector<std::pair<std::string, std::string>>{{"ma", "map"}, {"pr", "print"}}));
}

TEST(selection_history_store, a_full_ring_drops_the_oldest) {
    selection_history_store store(128);
    // 129 adds to 128 slots push out only key0, so index 0 is key128 and index 127 is key1.
    for (int i = 0; i < 129; ++i) store.add("key" + std::to_string(i), "v");
    EXPECT_EQ(store.size(), 128u);
    EXPECT_EQ(store.at(0).key, "key128");
    EXPECT_EQ(store.at(127).key, "key1");
    EXPECT_EQ(check_selection_history_store(store), "");
}

// Random adds against a plain list that removes and pushes the obvious way;
// a small capacity makes the ring wrap and remove from both sides often.
TEST(selection_history_store, matches_a_plain_list) {
    std::mt19937 random(15104);
    for (unsigned long capacity : {1ul, 2ul, 5ul, 128ul}) {
        selection_history_store store(capacity);
        std::deque<std::pair<std::string, std::string>> expected;
        for (int step = 0; step < 3000; ++step) {
            // Twelve keys overflow capacities 1, 2 and 5 but can never fill 128, where only
            // replacement is exercised.
            std::string const key(1, static_cast<char>('a' + random() % 12));
            std::string const value = std::to_string(step);
            // The old pair must go before the size check, or a repeated key in a full list would
            // also cost the oldest pair.
            std::erase_if(expected, [&](auto const& p) { return p.first == key; });
            if (expected.size() == capacity) expected.pop_back();
            expected.emplace_front(key, value);
            store.add(key, value);
            ASSERT_EQ(check_selection_history_store(store), "");
            ASSERT_EQ(pairs_of(store), std::vector(expected.begin(), expected.end())) << "capacity " << capacity;
        }
        store.clear();
        EXPECT_TRUE(store.empty());
    }
}

}  // namespace
