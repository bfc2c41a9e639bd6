#include "core/basic_hash_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/cpu_features.h"

namespace {

// The key is its own hash, so a test places keys where it wants: the low
// bits pick the first group, the top 7 bits are the tag.
struct identity_traits {
    static unsigned long hash(unsigned long k) { return k; }
    static unsigned long hash(std::pair<unsigned long, int> const& e) { return e.first; }
    static bool equal(unsigned long a, unsigned long b) { return a == b; }
    static bool equal(std::pair<unsigned long, int> const& e, unsigned long k) { return e.first == k; }
    static bool equal(std::pair<unsigned long, int> const& e, std::pair<unsigned long, int> const& o) {
        return e.first == o.first;
    }
};

using placed_set = basic_hash_set<unsigned long, identity_traits>;

unsigned long key_at(unsigned long pos, unsigned long distinct) { return pos | distinct << 20; }

// Both ways of matching a group against a byte-by-byte scan, on control
// bytes that are tags or empty.
TEST(hash_table_group, matches_agree_with_a_byte_scan) {
    std::mt19937 rng(8);
    for (int round = 0; round < 20000; ++round) {
        unsigned char ctrl[8];
        unsigned char tag = static_cast<unsigned char>(rng() % 128);
        for (auto& c : ctrl) {
            unsigned r = rng() % 4;
            c = static_cast<unsigned char>(r == 0 ? 0x80 : r == 1 ? tag : rng() % 128);
        }
        unsigned expected_match = 0, expected_empty = 0;
        for (int i = 0; i < 8; ++i) {
            if (ctrl[i] == tag) expected_match |= 1u << i;
            if (ctrl[i] == 0x80) expected_empty |= 1u << i;
        }
        hash_table_detail::portable_group portable(ctrl);
        ASSERT_EQ(portable.match(tag), expected_match) << "round " << round;
        ASSERT_EQ(portable.empties(), expected_empty) << "round " << round;
        hash_table_detail::group used(ctrl);
        ASSERT_EQ(used.match(tag), expected_match) << "round " << round;
        ASSERT_EQ(used.empties(), expected_empty) << "round " << round;
    }
}

TEST(basic_hash_set, capacity_grows_from_0_to_8_to_16) {
    placed_set set;
    EXPECT_EQ(set.capacity(), 0u);
    EXPECT_EQ(set.find(5ul), set.end().position());
    EXPECT_EQ(set.begin(), set.end());
    set.insert(1);
    EXPECT_EQ(set.capacity(), 8u);
    for (unsigned long k = 2; k <= 7; ++k) set.insert(k);
    EXPECT_EQ(set.size(), 7u);
    EXPECT_EQ(set.capacity(), 8u);
    set.insert(1);  // present: no growth
    EXPECT_EQ(set.capacity(), 8u);
    set.insert(8);
    EXPECT_EQ(set.capacity(), 16u);
    for (unsigned long k = 9; k <= 14; ++k) set.insert(k);
    EXPECT_EQ(set.capacity(), 16u);
    set.insert(15);
    EXPECT_EQ(set.capacity(), 32u);
    for (unsigned long k = 1; k <= 15; ++k) EXPECT_NE(set.find(k), set.end().position()) << k;
}

// Keys that share their first group fill it in byte order, then the groups at
// triangular distances 8, 24, 48, 80, ... behind it, wrapping at the end.
TEST(basic_hash_set, probe_order_is_triangular_in_groups_of_eight) {
    placed_set set;
    set.reserve(64);
    std::vector<unsigned> expected;
    for (unsigned first : {3u, 11u, 27u, 51u, 19u})  // 3 + 8, + 16, + 24, + 32 mod 64
        for (unsigned i = 0; i < 8; ++i) expected.push_back(first + i);
    for (unsigned long n = 0; n < expected.size(); ++n) {
        unsigned long key = key_at(3, n + 1);
        set.insert(key);
        EXPECT_EQ(set.find(key), expected[n]) << "key " << n;
    }
    EXPECT_EQ(set.capacity(), 64u);
}

// A group read near the end continues at slot 0 through the mirrored bytes.
TEST(basic_hash_set, groups_wrap_around_the_end) {
    placed_set set;
    set.reserve(64);
    unsigned const expected[] = {60, 61, 62, 63, 0, 1, 2, 3, 4};
    for (unsigned long n = 0; n < 9; ++n) {
        unsigned long key = key_at(60, n + 1);
        set.insert(key);
        EXPECT_EQ(set.find(key), expected[n]) << "key " << n;
    }
    // The slots taken through the mirror are seen from their own position.
    EXPECT_EQ(set.find(key_at(0, 99)), set.end().position());
    set.insert(key_at(0, 99));
    EXPECT_EQ(set.find(key_at(0, 99)), 5u);
}

// Keys that all start in the last slot, whatever the capacity: every probe
// wraps through the mirrored bytes into slot 0 and on around the end, and
// each growth moves the whole crowd to the new last slot. Each key must stay
// findable, once, through every growth and in a copy.
TEST(basic_hash_set, keys_crowding_the_last_group_survive_every_growth) {
    auto const key_of = [](unsigned long n) { return 0xffffful | (n % 128) << 57 | (n / 128) << 20; };
    using table_type = basic_hash_set<std::pair<unsigned long, int>, identity_traits>;
    table_type map;
    for (unsigned long n = 0; n < 600; ++n) {
        map.insert({key_of(n), static_cast<int>(n)});
        ASSERT_EQ(map.size(), n + 1);
        table_type const copy(map);
        for (table_type const* table : std::initializer_list<table_type const*>{&map, &copy}) {
            for (unsigned long k = 0; k <= n; ++k) {
                unsigned slot = table->find(key_of(k));
                ASSERT_NE(slot, table->end().position()) << "key " << k << " of " << n + 1;
                ASSERT_EQ(table->at(slot).second, static_cast<int>(k));
            }
            ASSERT_EQ(table->find(key_of(n + 1)), table->end().position()) << n + 1 << " keys";
            std::vector<int> seen;
            for (auto const& entry : *table) seen.push_back(entry.second);
            std::sort(seen.begin(), seen.end());
            ASSERT_EQ(seen.size(), n + 1);
            for (unsigned long k = 0; k <= n; ++k) ASSERT_EQ(seen[k], static_cast<int>(k)) << "in the iteration";
        }
    }
}

TEST(basic_hash_set, reserve_rounds_up_to_a_power_of_two_of_at_least_8) {
    struct reserve_case {
        unsigned long n;
        unsigned capacity;
    };
    for (auto c : {reserve_case{0, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 32}, {1000, 1024}}) {
        placed_set set;
        set.reserve(c.n);
        EXPECT_EQ(set.capacity(), c.capacity) << "reserve " << c.n;
    }
    placed_set set;
    set.reserve(100);
    set.reserve(10);  // never shrinks
    EXPECT_EQ(set.capacity(), 128u);
}

TEST(basic_hash_set, clear_keeps_the_storage) {
    basic_hash_map<std::string, std::string> map;
    for (int i = 0; i < 100; ++i) map.insert({std::to_string(i), std::string(50, 'v')});
    unsigned capacity = map.capacity();
    map.clear();
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(map.capacity(), capacity);
    EXPECT_EQ(map.begin(), map.end());
    EXPECT_EQ(map.find(std::string("7")), map.end().position());
    map.insert({"7", "seven"});
    EXPECT_EQ(map.at(map.find(std::string("7"))).second, "seven");
}

// Elements own memory: moves during growth, overwrites, copies and
// destruction must neither leak nor free twice (the sanitizer build checks).
TEST(basic_hash_set, owning_elements_survive_growth_copy_and_move) {
    basic_hash_map<std::string, std::unique_ptr<std::string>> map;
    for (int i = 0; i < 500; ++i) map.insert({"key" + std::to_string(i), std::make_unique<std::string>(40, 'a' + i % 26)});
    map.insert({"key3", std::make_unique<std::string>("replaced")});
    basic_hash_map<std::string, std::unique_ptr<std::string>> moved(std::move(map));
    EXPECT_EQ(map.size(), 0u);
    EXPECT_EQ(map.capacity(), 0u);
    EXPECT_EQ(moved.size(), 500u);
    EXPECT_EQ(*moved.at(moved.find(std::string("key3"))).second, "replaced");
    EXPECT_EQ(*moved.at(moved.find(std::string("key499"))).second, std::string(40, 'a' + 499 % 26));

    basic_hash_map<std::string, std::string> strings;
    for (int i = 0; i < 300; ++i) strings.insert({std::to_string(i), std::string(30, 'x')});
    auto copy = strings;
    strings.insert({"5", "changed"});
    EXPECT_EQ(copy.at(copy.find(std::string("5"))).second, std::string(30, 'x'));
    EXPECT_EQ(copy.size(), 300u);
    copy = std::move(strings);
    EXPECT_EQ(copy.at(copy.find(std::string("5"))).second, "changed");
}

// Random inserts, overwrites and lookups against std::unordered_map, with the
// full contents compared through iteration as the table grows.
template <class Map, class MakeKey>
void run_model(Map& map, MakeKey make_key, std::mt19937_64& rng, int steps) {
    using key_type = decltype(make_key(0ul));
    std::unordered_map<key_type, int> model;
    unsigned last_capacity = 0;
    for (int step = 0; step < steps; ++step) {
        auto key = make_key(rng() % (2 * static_cast<unsigned long>(steps) / 3 + 1));
        int value = static_cast<int>(rng() % 1000000);
        if (rng() % 4) {
            map.insert({key, value});
            model[key] = value;
        } else {
            unsigned slot = map.find(key);
            auto it = model.find(key);
            if (it == model.end()) {
                ASSERT_EQ(slot, map.end().position()) << "step " << step;
            } else {
                ASSERT_NE(slot, map.end().position()) << "step " << step;
                ASSERT_EQ(map.at(slot).second, it->second);
            }
        }
        ASSERT_EQ(map.size(), model.size());
        unsigned capacity = map.capacity();
        ASSERT_TRUE(capacity >= 8 && (capacity & (capacity - 1)) == 0);
        ASSERT_LE(8ul * map.size(), 7ul * capacity);
        if (capacity != last_capacity || step % 997 == 0) {
            std::map<key_type, int> seen;
            for (auto const& [k, v] : map) ASSERT_TRUE(seen.emplace(k, v).second) << "key twice";
            ASSERT_EQ(seen, (std::map<key_type, int>(model.begin(), model.end())));
            last_capacity = capacity;
        }
    }
}

class hash_map_model : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam() && !detect_cpu_aes()) GTEST_SKIP() << "the processor has no AES instructions";
        set_cpu_has_aes_for_testing(GetParam());
    }
    void TearDown() override { set_cpu_has_aes_for_testing(true); }
};

TEST_P(hash_map_model, string_keys_match_unordered_map) {
    std::mt19937_64 rng(105);
    basic_hash_map<std::string, int> map;
    run_model(map, [](unsigned long n) { return "key/" + std::to_string(n * 2654435761u); }, rng, 20000);
}

INSTANTIATE_TEST_SUITE_P(both, hash_map_model, ::testing::Values(true, false),
                         [](auto const& info) { return info.param ? "aes_hash" : "portable_hash"; });

// Keys that agree in the low 20 bits and often in the tag: every lookup walks
// long probe chains and tests many equal tags.
TEST(basic_hash_set, colliding_keys_match_unordered_map) {
    std::mt19937_64 rng(7);
    basic_hash_set<std::pair<unsigned long, int>, identity_traits> map;
    run_model(map, [](unsigned long n) { return 0x5a5a5ul | (n % 64) << 57 | (n / 64) << 20; }, rng, 6000);
}

}  // namespace
