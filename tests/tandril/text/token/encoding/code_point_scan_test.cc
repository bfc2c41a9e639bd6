// The vector scans against the standard algorithms on texts of every length
// up to a few vectors, starting at every offset, with the code point sought
// placed anywhere, absent or repeated, beside values that share its low or
// high bits.

#include "tandril/text/token/encoding/code_point_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

namespace {

TEST(code_point_scan, agrees_with_find_and_count) {
    char32_t const sought[] = {U'\n', U'\r', 0x10FFFF, 0xFFFFFFFF};
    std::mt19937 rng(93);
    for (char32_t const c : sought) {
        // Neighbours differ from c in one bit of each byte.
        char32_t const others[] = {c ^ 1, c ^ 0x100, c ^ 0x10000, c ^ 0x1000000, U'a', 0};
        for (std::size_t length = 0; length <= 40; ++length) {
            for (int trial = 0; trial < 20; ++trial) {
                std::u32string text(length + 3, U'x');
                for (char32_t& x : text) x = rng() % 4 == 0 ? c : others[rng() % 6];
                if (trial % 3 == 0) std::replace(text.begin(), text.end(), c, U'x');
                for (std::size_t offset = 0; offset < 3; ++offset) {
                    char32_t* const first = text.data() + offset;
                    char32_t* const last = first + length;
                    SCOPED_TRACE(::testing::Message() << "c " << uint32_t(c) << " length " << length << " trial "
                                                      << trial << " offset " << offset);
                    EXPECT_EQ(find_code_point(first, last, c), std::find(first, last, c));
                    EXPECT_EQ(count_code_point(first, last, c), std::size_t(std::count(first, last, c)));
                }
            }
        }
    }
}

// Past the run after which the lanes are added up, the count stays exact.
TEST(code_point_scan, counts_long_texts_exactly) {
    std::u32string text(16 * 65536 * 3 + 7, U'\n');
    text[5] = U'a';
    EXPECT_EQ(count_code_point(text.data(), text.data() + text.size(), U'\n'), text.size() - 1);
    EXPECT_EQ(find_code_point(text.data(), text.data() + text.size(), U'a'), text.data() + 5);
}

}  // namespace
