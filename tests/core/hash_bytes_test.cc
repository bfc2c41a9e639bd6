/*
 * Checks that hash_bytes_64 follows the processor setting and depends on the bytes alone. The
 * hash_choice fixture runs its tests once with AES and once without, forcing the process-wide
 * setting before each test.
 */
#include "core/hash_bytes.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/ahash.h"
#include "core/cpu_features.h"
#include "core/mx3.h"

namespace {

class hash_choice : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // The skip has to come before the setting is forced: GTEST_SKIP returns from SetUp and the
        // test body does not run, so AES code is not reached on a processor that lacks it.
        if (GetParam() && !detect_cpu_aes()) GTEST_SKIP() << "the processor has no AES instructions";
        set_cpu_has_aes_for_testing(GetParam());
    }
    void TearDown() override { set_cpu_has_aes_for_testing(true); }
};

// With AES the byte hash is the AES-based one; without it, mx3 with seed 7.
TEST_P(hash_choice, picks_the_hash_by_the_processor) {
    EXPECT_EQ(hash_uses_aes(), GetParam());
    std::mt19937_64 rng(64);
    std::string bytes(300, '\0');
    for (auto& c : bytes) c = static_cast<char>(rng());
    // Goes through each length from 0 to 300, so the empty input and every tail length are
    // covered.
    for (unsigned long n = 0; n <= bytes.size(); ++n) {
        unsigned long expected = GetParam() ? ahash_hash_bytes(bytes.data(), n) : mx3_hash_bytes(bytes.data(), n, 7);
        EXPECT_EQ(hash_bytes_64(bytes.data(), n), expected) << "length " << n;
    }
}

TEST_P(hash_choice, equal_bytes_at_other_addresses_hash_equally) {
    std::string text = "The same bytes in two places, long enough for several blocks.";
    // The prefix moves the copy two bytes into its buffer; the comparison skips it again with + 2.
    std::string copy = "##" + text;
    for (unsigned long n = 0; n <= text.size(); ++n)
        EXPECT_EQ(hash_bytes_64(text.data(), n), hash_bytes_64(copy.data() + 2, n)) << "length " << n;
}

INSTANTIATE_TEST_SUITE_P(both, hash_choice, ::testing::Values(true, false),
                         [](auto const& info) { return info.param ? "aes_instructions" : "portable"; });

TEST(init_core, detects_the_processor) { EXPECT_EQ(cpu_has_aes(), detect_cpu_aes()); }

}  // namespace
