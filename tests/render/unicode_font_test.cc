/*
 * Checks the advance cache of the font base class with a test font whose advances can be changed
 * and whose measurements are counted. Changing an advance after a read shows whether the next
 * answer comes from the cache or from a new measurement. cached_char_width measures on a miss,
 * char_width measures on every call and updates the cache, and the width of a range goes through
 * the cached path.
 */
#include "render/unicode_font.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/render/fixed_advance_font.h"

namespace {

// Code points on both sides of the ASCII array's bounds and far from it.
constexpr char32_t sample_code_points[] = {0x00, 0x1F, 0x20, U'a', 0x7F, 0x80, 0xE9, 0x4E00, 0xFFFF, 0x1F600, 0x10FFFF};

TEST(unicode_font, a_miss_measures_once_and_later_reads_come_from_the_cache) {
    for (char32_t cp : sample_code_points) {
        fixed_advance_font font;
        font.set_advance(cp, 7.5f);
        EXPECT_EQ(font.cached_char_width(cp), 7.5f) << std::hex << static_cast<uint32_t>(cp);
        EXPECT_EQ(font.advance_calls, 1) << std::hex << static_cast<uint32_t>(cp);
        font.set_advance(cp, 99);  // the font now measures otherwise; the cache still answers
        EXPECT_EQ(font.cached_char_width(cp), 7.5f) << std::hex << static_cast<uint32_t>(cp);
        EXPECT_EQ(font.advance_calls, 1) << std::hex << static_cast<uint32_t>(cp);
    }
}

TEST(unicode_font, char_width_always_measures_and_refreshes_the_cache) {
    for (char32_t cp : sample_code_points) {
        fixed_advance_font font;
        font.set_advance(cp, 3);
        EXPECT_EQ(font.char_width(cp), 3);
        font.set_advance(cp, 4);
        EXPECT_EQ(font.char_width(cp), 4);
        EXPECT_EQ(font.advance_calls, 2);
        // The cache holds the second measurement, 4, and answers without a third call.
        EXPECT_EQ(font.cached_char_width(cp), 4) << std::hex << static_cast<uint32_t>(cp);
        EXPECT_EQ(font.advance_calls, 2);
    }
}

// Zero must not double as the mark for an unmeasured entry: six reads of two code points, one
// ASCII and one not, cost two measurements.
TEST(unicode_font, a_zero_advance_is_cached_like_any_other) {
    fixed_advance_font font;
    font.set_advance(U' ', 0);
    font.set_advance(0x0301, 0);
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(font.cached_char_width(U' '), 0);
        EXPECT_EQ(font.cached_char_width(0x0301), 0);
    }
    EXPECT_EQ(font.advance_calls, 2);
}

TEST(unicode_font, neighbouring_code_points_keep_their_own_advances) {
    fixed_advance_font font;
    // Two code points share an advance only if they differ by a multiple of 97, so a cache slot
    // mixed up by a power of two would show. For example, 128 gives 31.5 and 256 gives 62.5.
    for (char32_t cp = 0; cp < 3000; ++cp) font.set_advance(cp, static_cast<float>(cp % 97) + 0.5f);
    for (char32_t cp = 0; cp < 3000; ++cp) font.cached_char_width(cp);
    EXPECT_EQ(font.advance_calls, 3000);
    for (char32_t cp = 0; cp < 3000; ++cp)
        ASSERT_EQ(font.cached_char_width(cp), static_cast<float>(cp % 97) + 0.5f) << static_cast<uint32_t>(cp);
    EXPECT_EQ(font.advance_calls, 3000);
}

TEST(unicode_font, range_width_through_the_cache) {
    fixed_advance_font double_font(12, 6);
    UnicodeFont& font = double_font;
    double_font.set_advance(U'W', 11);
    std::u32string const text = U"WaW\u4E00a";
    float const width = font.width(text.data(), text.data() + text.size(), 0, 0);
    // The kerned-looking sum is plain addition of advances, 40 in all: W counts twice with its own
    // 11, and the others use the default 6.
    EXPECT_EQ(width, 11 + 6 + 11 + 6 + 6);
    EXPECT_EQ(double_font.advance_calls, 3);  // W, a and U+4E00 once each
    // An empty range is 0 wide.
    EXPECT_EQ(font.width(text.data(), text.data(), 0, 0), 0);
    EXPECT_EQ(font.size, 12);
    EXPECT_EQ(font.ascent(), 8);
    EXPECT_EQ(font.descent(), 4);
}

}  // namespace
