// Colour modifiers applied to colours, and the lightness name of a colour.

#include "render/color_modifier.h"

#include <gtest/gtest.h>

#include "render/lightness_name.h"

namespace {

color_adjustment channel(uint8_t kind, uint8_t operation, float amount) {
    color_adjustment a;
    a.kind = kind;
    a.operation = operation;
    a.amount = amount;
    return a;
}

// The amount is the share of the adjusted colour that stays, not the share of c: 0.8 with white
// over black leaves 0.2 of white, packed as 0x33.
color_adjustment blend_with(color c, float amount, uint8_t space) {
    color_adjustment a;
    a.kind = color_adjustment::blend;
    a.blend_color = c;
    a.amount = amount;
    a.space = space;
    return a;
}

TEST(color_modifier, applies_in_order_and_quantises) {
    using A = color_adjustment;
    struct modifier_case {
        char const* what;
        color_modifier modifier;
        color input;
        uint32_t expected;
    };
    // Expected words hold alpha, blue, green and red from the high byte down. Adding 0.1 to the
    // lightness of red gives 0.6, which lifts the other two channels to 0.2, or 0x33. The HSL
    // blend takes magenta at hue 5/6 and orange at 1/12 across zero to 23/24: red with a quarter
    // of blue, 0x40.
    modifier_case const cases[] = {
        {"empty", {}, {0.3f, 0.6f, 0.9f, 1}, color{0.3f, 0.6f, 0.9f, 1}.to_rgba32()},
        {"lightness add", {{channel(A::lightness, A::add, 0.1f)}}, {1, 0, 0, 1}, 0xff3333ffu},
        {"lightness set", {{channel(A::lightness, A::set, 0.1f)}}, {1, 0, 0, 1}, 0xff000033u},
        {"lightness subtract clamps", {{channel(A::lightness, A::subtract, 0.9f)}}, {1, 0, 0, 1}, 0xff000000u},
        {"saturation multiply", {{channel(A::saturation, A::multiply, 0.5f)}}, {1, 0, 0, 1}, 0xff4040bfu},
        {"blend keeps the share of the colour", {{blend_with({1, 1, 1, 1}, 0.8f, A::rgb)}}, {0, 0, 0, 1}, 0xff333333u},
        {"blend mixes alpha", {{blend_with({0, 0, 0, 0}, 0.5f, A::rgb)}}, {1, 1, 1, 1}, 0x80808080u},
        {"blend in hsl through red", {{blend_with({1, 0, 1, 1}, 0.5f, A::hsl)}}, {1, 0.5f, 0, 1}, 0xff4000ffu},
        {"blend in hwb", {{blend_with({0, 0, 1, 1}, 0.5f, A::hwb)}}, {0, 1, 0, 1}, 0xffffff00u},
        {"two in order",
         {{channel(A::saturation, A::set, 0), channel(A::lightness, A::set, 0.25f)}},
         {1, 0, 0, 1},
         0xff404040u},
    };
    for (auto const& c : cases) EXPECT_EQ(c.modifier.apply(c.input).to_rgba32(), c.expected) << c.what;
}

TEST(color_modifier, equality_looks_at_every_field) {
    color_modifier a{{blend_with({1, 0, 0, 1}, 0.5f, color_adjustment::hsl)}};
    color_modifier b = a;
    EXPECT_EQ(a, b);
    b.adjustments[0].blend_color.a = 0.5f;
    EXPECT_NE(a, b);
    // Starting again from a leaves a single difference per check, so a field missing from the
    // comparison can't hide behind another.
    b = a;
    b.adjustments[0].space = color_adjustment::hwb;
    EXPECT_NE(a, b);
    b = a;
    b.adjustments.push_back(a.adjustments[0]);
    EXPECT_NE(a, b);
}

// HSL lightness is the mean of the largest and smallest channel, and 0.5 itself counts as light:
// pure red sits exactly there, while red at 0.9 gives 0.45.
TEST(lightness_name, by_hsl_lightness) {
    EXPECT_STREQ(lightness_name(color::from_rgba32(0xff808080u)), "light");
    EXPECT_STREQ(lightness_name(color::from_rgba32(0xff7f7f7fu)), "dark");
    EXPECT_STREQ(lightness_name(color{1, 0, 0, 1}), "light");
    EXPECT_STREQ(lightness_name(color{0.9f, 0, 0, 1}), "dark");
}

}  // namespace
