/*
 * Checks the packing of float colours into 32-bit words and back, and the conversion from HSL to
 * RGB. Packing is tested against fixed words. The conversion is compared with Python's colorsys
 * over a grid of inputs and then, without Python, on a few primaries and a grey; those last checks
 * pack the result, so they depend on the packing as well.
 */
#include "render/color.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/oracle.h"

namespace {

TEST(color, packing) {
    EXPECT_EQ((color{1, 0, 0, 1}).to_rgba32(), 0xff0000ffu);
    // Half of 255 is 127.5, which must round up to 0x80; cutting off the fraction would give 0x7f.
    EXPECT_EQ((color{0, 0.5f, 0, 0}).to_rgba32(), 0x00008000u);
    EXPECT_EQ((color{0.2f, 0.4f, 0.6f, 0.8f}).to_rgba32(), 0xcc996633u);
    // Out-of-range channels clamp instead of wrapping.
    EXPECT_EQ((color{-0.5f, 1.5f, 0, 2}).to_rgba32(), 0xff00ff00u);
    for (uint32_t packed : {0u, 0xffffffffu, 0x80402010u, 0x01fe7f80u}) {
        color c = color::from_rgba32(packed);
        EXPECT_EQ(c.to_rgba32(), packed);
    }
    color c = color::from_rgba32(0xff336699u);
    EXPECT_FLOAT_EQ(c.r, 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(c.g, 0x66 / 255.0f);
    EXPECT_FLOAT_EQ(c.b, 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(c.a, 1.0f);
}

// Python's colorsys implements the same HSL model (with the arguments in the
// order hue, lightness, saturation).
TEST(color, hsl_to_rgb_matches_python_colorsys) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    std::vector<color> inputs;
    // Both ends of the hue circle are in the grid, so hue 1 is checked as well as hue 0.
    for (int h = 0; h <= 360; h += 15) {
        for (int s = 0; s <= 100; s += 20) {
            for (int l = 0; l <= 100; l += 10) inputs.push_back({h / 360.0f, s / 100.0f, l / 100.0f, 0.25f});
        }
    }
    std::ostringstream lines;
    // The stream writes six significant digits, so Python sees slightly rounded inputs; the 1e-5
    // tolerance below leaves room for that.
    for (color const& c : inputs) lines << c.r << ' ' << c.g << ' ' << c.b << '\n';
    std::string out = test_support::run_python(
        "import colorsys, sys\n"
        "for line in sys.stdin:\n"
        "    h, s, l = map(float, line.split())\n"
        "    print('%.9f %.9f %.9f' % colorsys.hls_to_rgb(h, l, s))\n",
        lines.str());
    std::istringstream expected(out);
    for (color const& hsl : inputs) {
        double r, g, b;
        ASSERT_TRUE(expected >> r >> g >> b);
        color rgb = hsl_to_rgb(hsl);
        SCOPED_TRACE(::testing::Message() << hsl.r << ' ' << hsl.g << ' ' << hsl.b);
        EXPECT_NEAR(rgb.r, r, 1e-5);
        EXPECT_NEAR(rgb.g, g, 1e-5);
        EXPECT_NEAR(rgb.b, b, 1e-5);
        EXPECT_EQ(rgb.a, 0.25f);
    }
}

TEST(color, hsl_primaries) {
    EXPECT_EQ(hsl_to_rgb({0, 1, 0.5f, 1}).to_rgba32(), 0xff0000ffu);
    EXPECT_EQ(hsl_to_rgb({1.0f / 3, 1, 0.5f, 1}).to_rgba32(), 0xff00ff00u);
    EXPECT_EQ(hsl_to_rgb({2.0f / 3, 1, 0.5f, 1}).to_rgba32(), 0xffff0000u);
    EXPECT_EQ(hsl_to_rgb({1, 1, 0.5f, 1}).to_rgba32(), 0xff0000ffu);
    // Without saturation the hue has no effect, and lightness 0.5 packs as 0x80 in each channel.
    EXPECT_EQ(hsl_to_rgb({0.3f, 0, 0.5f, 0}).to_rgba32(), 0x00808080u);
}

}  // namespace
