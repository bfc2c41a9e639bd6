#include "core/random_numbers.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

TEST(minstd_next, first_steps_from_one) {
    unsigned int state = 1;
    EXPECT_EQ(minstd_next(&state), 48271u);
    EXPECT_EQ(state, 48271u);
    EXPECT_EQ(minstd_next(&state), static_cast<unsigned int>(48271ull * 48271 % 2147483647));
}

// The standard library's minstd_rand is the same generator.
TEST(minstd_next, follows_std_minstd_rand) {
    for (unsigned int seed : {1u, 12345u, 2147483646u, 0x7fff0001u}) {
        std::minstd_rand reference(seed);
        unsigned int state = seed;
        for (int i = 0; i < 100000; ++i) ASSERT_EQ(minstd_next(&state), reference()) << "seed " << seed << " step " << i;
    }
}

TEST(minstd_next, zero_stays_zero) {
    unsigned int state = 0;
    EXPECT_EQ(minstd_next(&state), 0u);
    EXPECT_EQ(state, 0u);
}

// Eight equal draws from the device would mean it is not read at all.
TEST(random_seed, draws_vary) {
    std::set<unsigned int> seen;
    for (int i = 0; i < 8; ++i) seen.insert(random_seed());
    EXPECT_GT(seen.size(), 1u);
}

}  // namespace
