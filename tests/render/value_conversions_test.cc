/*
 * Checks the conversions between dynamic values and the geometry and colour types, with inputs
 * written as JSON. Each from_value must either accept a form and fill the output, or return false
 * and leave the output alone; the tests preset the output with a marker to see the difference.
 * Each to_value is checked on one example, against the full list form.
 */
#include "render/value_conversions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/json_reader.h"
#include "tests/support/json_values.h"

namespace {

using test_support::json;

// The cases are written as JSON text for readability.
TEST(value_conversions, vec2) {
    vec2 out{7, 7};
    // A single number fills both coordinates.
    EXPECT_TRUE(from_value(json("2.5"), &out));
    EXPECT_EQ(out, (vec2{2.5, 2.5}));
    EXPECT_TRUE(from_value(json("[1, -2.5]"), &out));
    EXPECT_EQ(out, (vec2{1, -2.5}));
    for (char const* bad : {"[1]", "[1, 2, 3]", "[1, \"2\"]", "\"1\"", "null", "{}"}) {
        out = {7, 7};
        // The marker 7, 7 must survive, even for a list whose first element was a valid number.
        EXPECT_FALSE(from_value(json(bad), &out)) << bad;
        EXPECT_EQ(out, (vec2{7, 7})) << bad;
    }
    EXPECT_EQ(to_value(vec2{1, 2}), json("[1.0, 2.0]"));
}

TEST(value_conversions, rect) {
    struct rect_case {
        char const* text;
        bool ok;
        rect expected;
    };
    // One number fills all four edges and two numbers are repeated as both corners, so [1, 2]
    // gives 1, 2, 1, 2. Other lengths fail, and a boolean does not count as a number.
    std::vector<rect_case> const cases = {
        {"5", true, {5, 5, 5, 5}},
        {"[1, 2]", true, {1, 2, 1, 2}},
        {"[1, 2.5, 3, 4]", true, {1, 2.5, 3, 4}},
        {"[1, 2, 3]", false, {}},
        {"[1, 2, 3, 4, 5]", false, {}},
        {"[1, 2, 3, true]", false, {}},
        {"[]", false, {}},
        {"\"5\"", false, {}},
    };
    for (rect_case const& c : cases) {
        SCOPED_TRACE(c.text);
        rect out{9, 9, 9, 9};
        EXPECT_EQ(from_value(json(c.text), &out), c.ok);
        rect const expected = c.ok ? c.expected : rect{9, 9, 9, 9};
        EXPECT_EQ(out, expected);
    }
    EXPECT_EQ(to_value(rect{1, 2, 3, 4.5}), json("[1.0, 2.0, 3.0, 4.5]"));
}

TEST(value_conversions, int_rect) {
    int_rect out{};
    // Fractions are cut towards zero: 1.9 becomes 1 and -2.9 becomes -2.
    EXPECT_TRUE(from_value(json("[1.9, -2.9, 3, 4]"), &out));
    EXPECT_EQ(out, (int_rect{{1, -2}, {3, 4}}));
    EXPECT_TRUE(from_value(json("[3, 4]"), &out));
    EXPECT_EQ(out, (int_rect{{3, 4}, {3, 4}}));
    EXPECT_TRUE(from_value(json("-6"), &out));
    EXPECT_EQ(out, (int_rect{{-6, -6}, {-6, -6}}));
    EXPECT_FALSE(from_value(json("[1, 2, 3]"), &out));
    EXPECT_EQ(out, (int_rect{{-6, -6}, {-6, -6}}));
    EXPECT_EQ(to_value(int_rect{{1, 2}, {3, 4}}), json("[1, 2, 3, 4]"));
}

TEST(value_conversions, colors) {
    struct color_case {
        char const* text;
        bool ok;
        uint32_t rgba;
    };
    // Red sits in the lowest byte and alpha in the highest, so [1, 2, 3, 4] packs to 0x04030201. A
    // real alpha up to 1.0 is a fraction, 0.5 giving 0x80, but an integer 1 or a real 2.0 is a
    // byte value. RGB components keep their low eight bits, so 256 becomes 0 and -1 becomes 255,
    // whereas hsl values out of range are refused.
    std::vector<color_case> const cases = {
        {"[255, 0, 0]", true, 0xff0000ff},
        {"[1, 2, 3, 4]", true, 0x04030201},
        {"[255, 0, 0, 0.5]", true, 0x800000ff},
        {"[255, 0, 0, 1.0]", true, 0xff0000ff},
        {"[255, 0, 0, 0.0]", true, 0x000000ff},
        {"[255, 0, 0, 2]", true, 0x020000ff},
        {"[255, 0, 0, 2.0]", true, 0x020000ff},
        {"[255, 0, 0, 1]", true, 0x010000ff},
        {"[256, 0, 0]", true, 0xff000000},
        {"[-1, 0, 0]", true, 0xff0000ff},
        {"[10.9, 20.2, 30.5]", true, 0xff1e140a},
        {"[\"hsl\", 0, 100, 50]", true, 0xff0000ff},
        {"[\"hsl\", 120, 100, 50]", true, 0xff00ff00},
        {"[\"hsl\", 240, 100, 50, 0.5]", true, 0x80ff0000},
        {"[\"hsl\", 360, 0, 100]", true, 0xffffffff},
        {"[\"hsl\", 0, 0, 0, 0]", true, 0x00000000},
        {"[\"hsl\", 361, 0, 0]", false, 0},
        {"[\"hsl\", -1, 0, 0]", false, 0},
        {"[\"hsl\", 0, 101, 0]", false, 0},
        {"[\"hsl\", 0, 0, 101]", false, 0},
        {"[\"hsl\", 0, 0, 50, 1.5]", false, 0},
        {"[\"hsl\", 0, 0, \"50\"]", false, 0},
        {"[\"hsv\", 0, 100, 50]", false, 0},
        {"[\"hsl\", 0, 100]", false, 0},
        {"[255, 0]", false, 0},
        {"[255, 0, 0, 0, 0]", false, 0},
        {"[255, \"0\", 0]", false, 0},
        {"[255, 0, 0, null]", false, 0},
        {"255", false, 0},
        {"\"#ff0000\"", false, 0},
        {"{}", false, 0},
    };
    for (color_case const& c : cases) {
        SCOPED_TRACE(c.text);
        // An arbitrary marker that a refused input must leave in place.
        packed_color out{0x12345678};
        EXPECT_EQ(from_value(json(c.text), &out), c.ok);
        EXPECT_EQ(out.rgba, c.ok ? c.rgba : 0x12345678u) << std::hex << out.rgba;
    }
    // The bytes come out from the lowest up as integers: 0x01, 0x40, 0xff and 0x80, so alpha is
    // written as 128 and not as a fraction.
    EXPECT_EQ(to_value(packed_color{0x80ff4001}), json("[1, 64, 255, 128]"));
}

}  // namespace
