/*
 * Checks natural_compare in two ways: a table fixes the order of chosen pairs, and random triples
 * test the laws that sorting and searching rely on. The table says which order is wanted; the
 * random test only says that it is consistent.
 */
#include "zgit/refs/natural_compare.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct ordered_pair {
    char const* smaller;
    char const* larger;
};

TEST(NaturalCompare, OrdersNumbersByValueAndLeadingZerosDigitByDigit) {
    // A leading zero switches to digit-by-digit order, so "build02" sorts before "build1" although
    // 2 is more than 1. The "\x01" and "\xff" pair needs bytes compared as unsigned.
    ordered_pair const cases[] = {
        {"build2", "build10"}, {"build02", "build1"}, {"a", "a1"},     {"a9", "a10"},  {"v1.9", "v1.10"},
        {"x01", "x1"},         {"x001", "x01"},       {"10a", "10b"},  {"0", "00"},    {"A", "a"},
        {"release-2", "release-2a"}, {"1.2.3", "1.10.0"}, {"\x01", "\xff"}, {"", "a"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(zgit::natural_compare(c.smaller, c.larger), -1) << c.smaller << " < " << c.larger;
        EXPECT_EQ(zgit::natural_compare(c.larger, c.smaller), 1) << c.larger << " > " << c.smaller;
    }
    for (char const* same : {"abc", "", "build10", "007"}) EXPECT_EQ(zgit::natural_compare(same, same), 0) << same;
}

// Sorting and binary search need a strict weak order; random names of
// letters, digits and zeros find the cases a table misses.
TEST(NaturalCompare, IsAStrictWeakOrderOnRandomNames) {
    // The fixed seed repeats the same names on each run, so a failure can be reproduced.
    std::mt19937 random(20261227);
    auto name = [&] {
        static char const alphabet[] = "0012a9b.";
        std::string s(random() % 6, ' ');
        for (char& c : s) c = alphabet[random() % (sizeof alphabet - 1)];
        return s;
    };
    auto sign = [](std::string const& a, std::string const& b) { return zgit::natural_compare(a, b); };
    for (int round = 0; round < 200000; ++round) {
        std::string const a = name(), b = name(), c = name();
        ASSERT_EQ(sign(a, b), -sign(b, a)) << "antisymmetry: " << a << " " << b;
        // Only identical names may tie; "01" and "1" must still be ordered.
        ASSERT_EQ(sign(a, b) == 0, a == b) << a << " " << b;
        if (sign(a, b) < 0 && sign(b, c) < 0) {
            ASSERT_LT(sign(a, c), 0) << "transitivity: " << a << " " << b << " " << c;
        }
    }
}

}  // namespace
