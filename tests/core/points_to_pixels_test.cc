#include "core/points_to_pixels.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <sstream>
#include <vector>

#include "tests/support/oracle.h"

namespace {

TEST(points_to_pixels, sizes) {
    struct size_case {
        float points;
        float pixels;
    };
    size_case const cases[] = {
        {10, 13.333334f}, {12, 16.0f}, {72, 96.0f}, {0, 0.0f}, {-3, -4.0f}, {2, 2.6666667f}, {128, 170.66667f},
    };
    for (auto const& c : cases) EXPECT_EQ(points_to_pixels(c.points), c.pixels) << c.points;
    // The factor itself is the single-precision number nearest to 4/3.
    EXPECT_EQ(std::bit_cast<uint32_t>(points_to_pixels(1)), 0x3FAAAAABu);
}

TEST(points_to_pixels, one_single_precision_product) {
    // Python rounds the exact product of the two single-precision numbers to
    // single precision, which is what one float multiplication gives.
    std::vector<float> sizes;
    for (int i = 0; i <= 512; ++i) sizes.push_back(static_cast<float>(i) * 0.25f + 0.125f * (i % 3));
    std::ostringstream input;
    for (float s : sizes) input << std::bit_cast<uint32_t>(s) << '\n';
    std::istringstream expected(test_support::run_python(R"(
import struct, sys
k = struct.unpack('<f', struct.pack('<I', 0x3FAAAAAB))[0]
for line in sys.stdin:
    x = struct.unpack('<f', struct.pack('<I', int(line)))[0]
    print(struct.unpack('<I', struct.pack('<f', x * k))[0])
)",
                                                         input.str()));
    for (float s : sizes) {
        uint32_t bits = 0;
        ASSERT_TRUE(expected >> bits);
        EXPECT_EQ(std::bit_cast<uint32_t>(points_to_pixels(s)), bits) << s;
    }
}

}  // namespace
