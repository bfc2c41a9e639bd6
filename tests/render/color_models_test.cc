#include "render/color_models.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cmath>
#include <cstring>
#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "render/color_contrast.h"
#include "render/color_text.h"
#include "tests/support/oracle.h"

namespace {

// Python computes the HSL, HSV and HWB forms (colorsys, with HWB from the
// HSV hue and the min and max channels) and the WCAG luminance of the same
// colours in double precision.
char const* const python_models = R"(
import colorsys, sys
for line in sys.stdin:
    r, g, b = map(float, line.split())
    h, l, s = colorsys.rgb_to_hls(r, g, b)
    hv, sv, v = colorsys.rgb_to_hsv(r, g, b)
    w, k = min(r, g, b), 1 - max(r, g, b)
    lin = lambda c: ((c + 0.055) / 1.055) ** 2.4 if c > 0.03928 else c / 12.92
    lum = 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b)
    print(h, s, l, hv, sv, v, hv, w, k, lum)
)";

TEST(color_models, conversions_match_python_over_random_colours) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    std::mt19937 random(37);
    std::uniform_int_distribution<int> byte(0, 255);
    std::vector<color> colours;
    std::ostringstream input;
    for (int i = 0; i < 2000; ++i) {
        // Bytes, so that ties between channels (greys, two equal maxima) occur.
        color c{byte(random) / 255.0f, byte(random) / 255.0f, byte(random) / 255.0f, 0.5f};
        if (i % 7 == 0) c.g = c.r;
        colours.push_back(c);
        char line[80];
        std::snprintf(line, sizeof line, "%.9g %.9g %.9g\n", c.r, c.g, c.b);
        input << line;
    }
    std::istringstream out(test_support::run_python(python_models, input.str()));
    for (color const& c : colours) {
        double want[10];
        for (double& w : want) ASSERT_TRUE(out >> w);
        color hsl = rgb_to_hsl(c), hsv = rgb_to_hsv(c), hwb = rgb_to_hwb(c);
        double got[10] = {hsl.r, hsl.g, hsl.b, hsv.r, hsv.g, hsv.b, hwb.r, hwb.g, hwb.b,
                          relative_luminance(c.r, c.g, c.b)};
        for (int k = 0; k < 10; ++k) {
            double d = std::fabs(got[k] - want[k]);
            if (k % 3 == 0 && k < 9) d = std::min(d, 1 - d);  // hues are circular: 1 is 0
            EXPECT_LE(d, 1e-6) << k << " of " << c << ": " << got[k] << " vs " << want[k];
        }
        EXPECT_EQ(hsl.a, c.a);
        // And back again.
        for (color back : {hsl_to_rgb(hsl), hsv_to_rgb(hsv), hwb_to_rgb(hwb)}) {
            EXPECT_NEAR(back.r, c.r, 1e-6) << c;
            EXPECT_NEAR(back.g, c.g, 1e-6) << c;
            EXPECT_NEAR(back.b, c.b, 1e-6) << c;
            EXPECT_EQ(back.a, c.a);
        }
    }
}

TEST(color_models, hue_edges) {
    color at_zero = hsv_to_rgb({0, 0.5f, 0.8f, 1});
    color at_one = hsv_to_rgb({1, 0.5f, 0.8f, 1});
    EXPECT_EQ(at_zero.r, at_one.r);
    EXPECT_EQ(at_zero.g, at_one.g);
    EXPECT_EQ(at_zero.b, at_one.b);
    color negative = hsv_to_rgb({-0.1f, 0.5f, 0.8f, 0.3f});
    EXPECT_EQ(negative.r + negative.g + negative.b, 0);
    EXPECT_EQ(negative.a, 0.3f);
    // Whiteness and blackness above 1 together are scaled to sum to 1.
    color grey = hwb_to_rgb({0.3f, 0.7f, 0.7f, 1});
    EXPECT_FLOAT_EQ(grey.r, 0.5f);
    EXPECT_FLOAT_EQ(grey.g, 0.5f);
    EXPECT_FLOAT_EQ(grey.b, 0.5f);
}

TEST(color_models, blend_hsl_goes_the_short_way_round) {
    color c = blend_hsl(0.5f, {0.9f, 0.2f, 0.4f, 1}, {0.1f, 0.6f, 0.8f, 0});
    EXPECT_NEAR(c.r, 0.0f, 1e-6);
    EXPECT_FLOAT_EQ(c.g, 0.4f);
    EXPECT_FLOAT_EQ(c.b, 0.6f);
    EXPECT_FLOAT_EQ(c.a, 0.5f);
    // Hues less than half a turn apart blend directly; the weight belongs to
    // the first colour.
    EXPECT_FLOAT_EQ(blend_hsl(0.25f, {0.6f, 0, 0, 0}, {0.2f, 0, 0, 0}).r, 0.3f);
    EXPECT_FLOAT_EQ(blend_hsl(0.25f, {0.2f, 0, 0, 0}, {0.6f, 0, 0, 0}).r, 0.5f);
    // Through zero with uneven weights: a quarter of 0.95 and three quarters
    // of 1.15 is 1.1, so 0.1.
    EXPECT_NEAR(blend_hsl(0.25f, {0.95f, 0, 0, 0}, {0.15f, 0, 0, 0}).r, 0.1f, 1e-6);
}

TEST(color_models, mixing_and_argb_words) {
    color l = lerp({0, 1, 0.5f, 0.25f}, {1, 0, 0.5f, 1}, 0.25f);
    EXPECT_FLOAT_EQ(l.r, 0.25f);
    EXPECT_FLOAT_EQ(l.g, 0.75f);
    EXPECT_FLOAT_EQ(l.a, 0.25f);
    // 0xff * 127 / 256 = 126, 0x10 * 128 / 256 = 8, ...
    packed_color m = mix_packed_colors(128, {0x10ff0080}, {0xff00ff00});
    EXPECT_EQ(m.rgba, (0xffu * 127 / 256 + 0x10 * 128 / 256) << 24 | (0xffu * 128 / 256) << 16 |
                          (0xffu * 127 / 256) << 8 | (0x80u * 128 / 256));
    color f = to_rgba_floats(0x80ff4020);
    EXPECT_FLOAT_EQ(f.r, 1);
    EXPECT_FLOAT_EQ(f.g, 0x40 / 255.0f);
    EXPECT_FLOAT_EQ(f.b, 0x20 / 255.0f);
    EXPECT_FLOAT_EQ(f.a, 0x80 / 255.0f);
    color lighter = add_lightness({0.2f, 0.4f, 0.6f, 1}, 0.9f);
    EXPECT_FLOAT_EQ(lighter.r, 1);
    EXPECT_FLOAT_EQ(lighter.b, 1);
}

TEST(color_text, hex_forms) {
    char buf[10];
    EXPECT_STREQ(format_hex_color(packed_color{0xff0a0bffu}, buf), "#ff0b0a");
    EXPECT_STREQ(format_hex_color(packed_color{0x800a0bffu}, buf), "#ff0b0a80");
    EXPECT_STREQ(format_hex_color(color{1, 0, 0, 0.5f}, buf), "#ff00007f");
    EXPECT_STREQ(format_hex_color(color{1, 0.5f, 0.999f, 1}, buf), "#ff7ffe");
    std::ostringstream out;
    out << packed_color{0x80030201u} << color{0.5f, 1, 0, 0.25f};
    EXPECT_EQ(out.str(), "(1 2 3 128)(0.5 1 0 0.25)");
}

TEST(color_text, quantize) {
    color c{0.5f, -0.2f, 1.3f, 0.1f};
    quantize_color(c);
    EXPECT_EQ(c.r, 128 / 255.0f);
    EXPECT_EQ(c.g, 0);
    EXPECT_EQ(c.b, 1);
    EXPECT_EQ(c.a, 26 / 255.0f);
}

TEST(color_contrast, min_contrast) {
    color fg{0.1f, 0.2f, 0.3f, 1}, bg{1, 1, 1, 1};
    color same = min_contrast(fg, bg, 4.5f);
    EXPECT_EQ(std::memcmp(&same, &fg, sizeof fg), 0);
    // Mid-grey (luminance 0.21) on mid-grey can never reach 21: every round
    // moves towards white, and the last quantised step is returned.
    color grey{0.5f, 0.5f, 0.5f, 1};
    color light = min_contrast(grey, grey, 21);
    EXPECT_GT(light.r, 254 / 255.0f);
    EXPECT_EQ(light.r, light.g);
    EXPECT_EQ(light.a, 1);
    // A reachable ratio is met, on either side.
    for (color back : {color{0.05f, 0.05f, 0.1f, 1}, color{0.95f, 0.9f, 0.9f, 1}}) {
        color adjusted = min_contrast({0.5f, 0.4f, 0.45f, 1}, back, 4.5f);
        float ratio = contrast_ratio(relative_luminance(adjusted.r, adjusted.g, adjusted.b),
                                     relative_luminance(back.r, back.g, back.b));
        EXPECT_GE(ratio, 4.5f) << adjusted;
        EXPECT_LT(ratio, 5.5f) << adjusted;
    }
}

TEST(color_contrast, distances) {
    EXPECT_FLOAT_EQ(hue_distance(0.9f, 0.1f), 0.2f);
    EXPECT_FLOAT_EQ(hue_distance(0.1f, 0.3f), 0.2f);
    // Red against a dark red: same hue, lightness difference counted twice.
    color red{1, 0, 0, 1}, dark_red{0.36f, 0, 0, 1};
    EXPECT_NEAR(color_distance(red, dark_red), 2 * 0.32f, 1e-6);
    // Grey second colour: plus 5 for low saturation.
    EXPECT_NEAR(color_distance(red, {0.5f, 0.5f, 0.5f, 1}), 18 * 0 + 5, 1e-6);
}

}  // namespace
