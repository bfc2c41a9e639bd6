/*
 * Checks value_map by running the same operations on it and on a std::map, then comparing the two.
 * as_model does the comparison's groundwork: it walks a value_map, verifies that its keys strictly
 * ascend, and copies it into a model_map that operator== can compare. random_key supplies
 * colliding keys for the tests of single operations, bulk assignment and comparison. The random
 * generators have fixed seeds and are reduced with plain remainders, so a failing round and step
 * can be reproduced.
 */
#include "core/value_map.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/value.h"

namespace {

// std::map over std::string orders keys as unsigned bytes, the same order
// value_map promises, so it serves as the model.
using model_map = std::map<std::string, int64_t>;

// Converts a map to the model type and checks its own invariants on the way. It reads each member
// with as_int, so it suits maps that hold integers alone.
model_map as_model(value_map const& m) {
    model_map out;
    std::string previous;
    // The empty string is a valid key and is not less than itself, so the first key can't be
    // checked against the initial value of previous.
    bool first = true;
    for (auto const& [key, member] : m) {
        EXPECT_TRUE(first || previous < key) << "keys out of order or repeated at " << key;
        EXPECT_EQ(member.kind(), vkINT);
        out.emplace(key, member.as_int());
        previous = key;
        first = false;
    }
    // emplace ignores a key that is already present, so a repeated key in m leaves out smaller
    // than m and fails here too.
    EXPECT_EQ(out.size(), m.size());
    return out;
}

// Keys from a small pool so that operations hit present and absent keys;
// bytes above 0x7f and a NUL check that the order is unsigned and by length.
std::string random_key(std::mt19937& rng) {
    static char const* const pool[] = {"", "a", "ab", "b", "B", "\x80", "a\x80", "\xff", "z", "abc"};
    std::string key = pool[rng() % 10];
    // += with a char appends the NUL as a real byte. "a" and "a" followed by NUL are then two
    // keys, and the pool of 10 yields 20.
    if (rng() % 8 == 0) key += '\0';
    return key;
}

// Each step applies one random operation to both maps and compares what it returned. The contents
// are compared after every step, so a failure points at the operation that caused it.
TEST(value_map, random_operations_match_an_ordered_map) {
    std::mt19937 rng(7);
    for (int round = 0; round < 200; ++round) {
        value_map m;
        model_map model;
        for (int step = 0; step < 60; ++step) {
            std::string const key = random_key(rng);
            int64_t const n = static_cast<int64_t>(rng() % 1000);
            switch (rng() % 8) {
            case 0:
                m[key] = value::make_int(n);
                model[key] = n;
                break;
            case 1: {
                // try_emplace must leave an existing member untouched. The iterator is checked
                // here for its key, and an overwritten value would show up in the comparison that
                // ends the step.
                auto [it, added] = m.try_emplace(key, value::make_int(n));
                auto [model_it, model_added] = model.try_emplace(key, n);
                EXPECT_EQ(added, model_added);
                EXPECT_EQ(it->first, model_it->first);
                break;
            }
            case 2: {
                auto [it, added] = m.insert(value_map::value_type(key, value::make_int(n)));
                EXPECT_EQ(added, model.insert({key, n}).second);
                EXPECT_EQ(it->second.as_int(), model.at(key));
                break;
            }
            case 3: EXPECT_EQ(m.erase(key), model.erase(key)); break;
            case 4: {
                auto it = m.find(key);
                auto model_it = model.find(key);
                // The maps must agree on whether the key exists before going on, because the code
                // below erases through both iterators. ASSERT_EQ leaves the test when they differ,
                // where EXPECT_EQ would carry on.
                ASSERT_EQ(it == m.end(), model_it == model.end());
                if (model_it == model.end()) break;
                // Erasing by iterator returns the position of the following member, so the result
                // must name the same key as the model's, or be the end in both.
                auto next = m.erase(it);
                auto model_next = model.erase(model_it);
                ASSERT_EQ(next == m.end(), model_next == model.end());
                if (next != m.end()) {
                    EXPECT_EQ(next->first, model_next->first);
                }
                break;
            }
            case 5: {
                auto it = m.lower_bound(key);
                auto model_it = model.lower_bound(key);
                ASSERT_EQ(it == m.end(), model_it == model.end());
                if (it != m.end()) {
                    EXPECT_EQ(it->first, model_it->first);
                }
                break;
            }
            case 6:
                EXPECT_EQ(m.count(key), model.count(key));
                if (model.count(key)) {
                    EXPECT_EQ(m.at(key).as_int(), model.at(key));
                } else {
                    EXPECT_THROW(m.at(key), std::out_of_range);
                }
                break;
            default: {
                auto [it, added] = m.emplace(key, value::make_int(n));
                EXPECT_EQ(added, model.emplace(key, n).second);
                EXPECT_EQ(it->first, key);
                break;
            }
            }
            ASSERT_EQ(as_model(m), model) << "round " << round << " step " << step;
        }
    }
}

TEST(value_map, assigning_unsorted_entries_keeps_the_first_or_last_of_repeated_keys) {
    std::mt19937 rng(11);
    // Sizes on both sides of the point where the sort changes method.
    for (int count : {0, 1, 2, 5, 31, 32, 33, 100, 1000}) {
        for (auto rule : {value_map::repeated_key::first_wins, value_map::repeated_key::last_wins}) {
            value_map::storage entries;
            model_map model;
            for (int i = 0; i < count; ++i) {
                // The suffix runs from 0 to count, and the pool holds few stems, so larger counts
                // bring repeated keys for the rule to settle.
                std::string key = random_key(rng) + std::to_string(rng() % (count + 1));
                entries.emplace_back(key, value::make_int(i));
                if (rule == value_map::repeated_key::last_wins) {
                    // The value is the index of the entry, so it tells which of the repeated
                    // entries survived. Entries 4 and 9 with one key must give 9 under last_wins
                    // and 4 under first_wins.
                    model[key] = i;
                } else {
                    model.try_emplace(key, i);
                }
            }
            value_map m;
            // Assigning replaces the old contents. With a count of 0 the map must end up empty,
            // not keep this key.
            m["stale"] = value();
            m.assign_unsorted(std::move(entries), rule);
            EXPECT_EQ(as_model(m), model) << count;
        }
    }
}

// Sorting looks at eight bytes of each key, after any prefix all keys
// share, before the whole key: keys that end just before, at and after the
// eighth byte, share it, or differ from each other only by NUL bytes there,
// with and without a long shared prefix, which some keys end at.
TEST(value_map, assigning_unsorted_keys_around_eight_bytes_matches_an_ordered_map) {
    std::mt19937 rng(13);
    // Stems with NUL bytes pass their length, since a plain literal would be cut at the first NUL.
    // "abc" and "abc" with five NULs are different keys of 3 and 8 bytes, though padding the
    // shorter one with zeros would make them look alike.
    static std::string const stems[] = {std::string("abcdefg"), std::string("abcdefg\0", 8), std::string("abcdefgh"),
                                        std::string("abcdefgh\0", 9), std::string("abcdefg\xff"), std::string("abc"),
                                        std::string("abc\0\0\0\0\0", 8), std::string("\xff\xff\xff\xff\xff\xff\xff\xff")};
    for (std::string const shared : {"", "package_number_"}) {
        for (int count : {2, 7, 32, 33, 200}) {
            value_map::storage entries;
            model_map model;
            for (int i = 0; i < count; ++i) {
                std::string key = shared + (rng() % 16 == 0 ? std::string() : stems[rng() % std::size(stems)]);
                // Appends up to three bytes, each 'a', NUL or 0x80. "abcdefg" with one NUL added
                // equals the second stem, so repeated keys also arise from different stems.
                for (unsigned extra = rng() % 4; extra != 0; --extra) key += "a\0\x80"[rng() % 3];
                entries.emplace_back(key, value::make_int(i));
                model[key] = i;
            }
            value_map m;
            m.assign_unsorted(std::move(entries), value_map::repeated_key::last_wins);
            EXPECT_EQ(as_model(m), model) << count << " " << shared;
        }
    }
}

TEST(value_map, initializer_list_keeps_the_last_of_repeated_keys) {
    value_map m{{"b", value::make_int(1)}, {"a", value::make_int(2)}, {"b", value::make_int(3)}};
    EXPECT_EQ(as_model(m), (model_map{{"a", 2}, {"b", 3}}));
}

TEST(value_map, comparisons_match_an_ordered_map) {
    std::mt19937 rng(3);
    // Builds a map and its model from the same draws. With at most three members and values from 0
    // to 2, equal maps and maps that share their first members turn up among the 2000 pairs.
    auto random_pair = [&] {
        value_map m;
        model_map model;
        for (int i = static_cast<int>(rng() % 4); i > 0; --i) {
            std::string key = random_key(rng);
            int64_t n = static_cast<int64_t>(rng() % 3);
            m[key] = value::make_int(n);
            model[key] = n;
        }
        return std::make_pair(std::move(m), std::move(model));
    };
    for (int i = 0; i < 2000; ++i) {
        auto [a, model_a] = random_pair();
        auto [b, model_b] = random_pair();
        EXPECT_EQ(a == b, model_a == model_b);
        EXPECT_EQ(a != b, model_a != model_b);
        EXPECT_EQ(a < b, model_a < model_b);
    }
}

TEST(value_map, key_order_is_the_unsigned_byte_order_of_std_string) {
    // Long keys sharing prefixes of every length around the eight-byte steps
    // of the comparison, differing in bytes whose order flips when read as
    // signed or in the wrong byte order.
    std::mt19937 rng(8);
    char const bytes[] = {'\0', '\x01', 'a', 'b', '\x7f', '\x80', '\xfe', '\xff'};
    for (int i = 0; i < 20000; ++i) {
        std::string a;
        size_t const length = rng() % 40;
        for (size_t k = 0; k < length; ++k) a += bytes[rng() % 8];
        // b is a prefix of a plus up to 11 random bytes. It may be shorter than a, longer, or
        // equal to it when the whole of a is kept and the tail is empty.
        std::string b = a.substr(0, rng() % (a.size() + 1));
        size_t const tail = rng() % 12;
        for (size_t k = 0; k < tail; ++k) b += bytes[rng() % 8];
        EXPECT_EQ(value_key_less()(a, b), a < b) << testing::PrintToString(a) << " " << testing::PrintToString(b);
        // Asking in both directions also covers equal keys, where both answers must be false.
        EXPECT_EQ(value_key_less()(b, a), b < a) << testing::PrintToString(a) << " " << testing::PrintToString(b);
    }
}

TEST(value_map, lookups_take_a_view_with_embedded_nul_bytes) {
    value_map m;
    std::string const with_nul("k\0x", 3);
    m[with_nul] = value::make_int(1);
    m["k"] = value::make_int(2);
    EXPECT_EQ(m.at(substring(with_nul)).as_int(), 1);
    EXPECT_EQ(m.at("k").as_int(), 2);
    // The view spans two bytes, 'k' and NUL. It must match neither "k" nor the three-byte key, so
    // the lookup has to go by length and not stop at a NUL.
    EXPECT_EQ(m.find(substring(with_nul.data(), with_nul.data() + 2)), m.end());
}

}  // namespace
