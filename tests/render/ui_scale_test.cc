/*
 * Compares the pixel rounding functions with the same formulas evaluated in Python on many hard
 * doubles. The values go to the script as raw doubles on standard input and the results come back
 * the same way, so no digits are lost in decimal text. The remaining tests fix hand-picked cases
 * for numbers, rectangles and points, and the process-wide scale that to_device_pixels uses.
 */
#include "render/ui_scale.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/oracle.h"

namespace {

// Copies the doubles in host byte order, while the scripts read '<d', little-endian; the two agree
// on a little-endian host.
std::string pack(std::vector<double> const& values) {
    std::string bytes(values.size() * sizeof(double), '\0');
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

std::vector<double> unpack(std::string const& bytes) {
    // An incomplete trailing double is dropped here. The callers compare the count with what they
    // expect, which exposes output cut short.
    std::vector<double> values(bytes.size() / sizeof(double));
    std::memcpy(values.data(), bytes.data(), values.size() * sizeof(double));
    return values;
}

// Finite doubles where rounding is hard: near halves and whole numbers, of
// every sign and size, and plain uniform ones.
std::vector<double> awkward_doubles(std::size_t count, unsigned seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> uniform(-1000, 1000);
    // uniform stays below 1024 = 2^10, so scaling by up to 2^1000 stays far below the double limit
    // near 2^1024.
    std::uniform_int_distribution<int> whole(-100000, 100000), ulps(-4, 4), exponent(-60, 1000), kind(0, 3);
    std::vector<double> values;
    values.reserve(count);
    while (values.size() < count) {
        double v = 0;
        switch (kind(random)) {
        case 0: v = uniform(random); break;
        case 1: v = whole(random) + 0.5; break;
        case 2: v = whole(random); break;
        case 3: v = std::ldexp(uniform(random), exponent(random)); break;
        }
        // Moves the value by up to four representable steps, towards minus infinity for a negative
        // step, to land just beside halves and whole numbers.
        for (int step = ulps(random); step != 0; step += step < 0 ? 1 : -1)
            v = std::nextafter(v, step < 0 ? -INFINITY : INFINITY);
        if (std::isfinite(v)) values.push_back(v);
    }
    return values;
}

TEST(ui_scale, the_rounding_rule_matches_the_formula_evaluated_in_python) {
    std::vector<double> values = awkward_doubles(1000000, 7);
    for (double v : {0.5, 1.5, 2.5, -1.5, -2.5, 0.6, -0.6, 0.0, -0.0, 0.49999999999999994, -0.49999999999999994})
        values.push_back(v);
    std::string const script = R"(
import math, struct, sys
c = 0.4999999999999998
data = sys.stdin.buffer.read()
out = bytearray()
for (v,) in struct.iter_unpack('<d', data):
    r = math.ceil(v - c) if v < 0 else math.floor(v + c)
    out += struct.pack('<d', float(r))
sys.stdout.buffer.write(out)
)";
    std::vector<double> const expected = unpack(test_support::run_python(script, pack(values)));
    ASSERT_EQ(expected.size(), values.size());
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        double const got = round_to_pixel(values[i]);
        // Counts every mismatch but prints the first ten. Python's floor and ceil give whole ints,
        // which have no negative zero; the comparison treats -0.0 and 0.0 as equal, so that does
        // not matter.
        if (got != expected[i] && mismatches++ < 10)
            ADD_FAILURE() << "round_to_pixel(" << values[i] << ") = " << got << ", python gives " << expected[i];
    }
    EXPECT_EQ(mismatches, 0u);
}

TEST(ui_scale, the_rule_on_the_named_cases) {
    struct rounding {
        double v, rounded;
    };
    // The added constant lies just under one half. 0.5 and 1.5 therefore stay just below the next
    // whole number and round down, but near 3 doubles lie too far apart to hold 2.5 plus the
    // constant, the sum becomes 3, and 2.5 rounds up. Negative values mirror this.
    for (rounding r : {rounding{0.5, 0}, {1.5, 1}, {2.5, 3}, {-1.5, -1}, {-2.5, -3}, {0.6, 1}, {-0.6, -1}})
        EXPECT_EQ(round_to_pixel(r.v), r.rounded) << r.v;
    EXPECT_TRUE(std::isnan(round_to_pixel(std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ(round_to_pixel(INFINITY), INFINITY);
    EXPECT_EQ(round_to_pixel(-INFINITY), -INFINITY);
}

TEST(ui_scale, snapping_helpers_match_python_at_several_scales) {
    std::vector<double> const values = awkward_doubles(50000, 11);
    std::vector<double> pairs;
    for (double scale : {1.0, 1.25, 1.5, 2.0, 3.0, 1.001})
        for (double v : values) {
            pairs.push_back(scale);
            pairs.push_back(v);
        }
    std::string const script = R"(
import math, struct, sys
c = 0.4999999999999998
rule = lambda v: math.ceil(v - c) if v < 0 else math.floor(v + c)
data = sys.stdin.buffer.read()
out = bytearray()
for scale, v in struct.iter_unpack('<dd', data):
    d = v * scale
    for r in (rule(d), math.floor(d), math.ceil(d), math.floor(d + 0.5)):
        out += struct.pack('<d', float(r) / scale)
sys.stdout.buffer.write(out)
)";
    std::vector<double> const expected = unpack(test_support::run_python(script, pack(pairs)));
    // Each pair of two doubles yields four results, hence twice the number of doubles sent.
    ASSERT_EQ(expected.size(), pairs.size() * 2);
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < pairs.size() / 2; ++i) {
        double const scale = pairs[2 * i], v = pairs[2 * i + 1];
        // The order must match the tuple in the script: rule, floor, ceil, half up.
        double const got[4] = {pixel_round(scale, v), pixel_floor(scale, v), pixel_ceil(scale, v),
                               pixel_round_half_up(scale, v)};
        for (int k = 0; k < 4; ++k)
            if (got[k] != expected[4 * i + k] && mismatches++ < 10)
                ADD_FAILURE() << "helper " << k << " at scale " << scale << " of " << v << " gives " << got[k]
                              << ", python " << expected[4 * i + k];
    }
    EXPECT_EQ(mismatches, 0u);
}

TEST(ui_scale, rectangles_and_points_snap_each_coordinate) {
    // At scale 2, 0.3 becomes 0.6 and floors to 0, while 0.7 becomes 1.4 and its ceiling 2 gives
    // 1.
    EXPECT_EQ(pixel_round_out(2, rect{0.3, 0.3, 0.7, 0.7}), (rect{0, 0, 1, 1}));
    // Here 0.6 rounds to 1 and 1.4 also rounds to 1, so both corners land on 0.5 and the rectangle
    // is empty.
    EXPECT_EQ(pixel_round(2, rect{0.3, 0.3, 0.7, 0.7}), (rect{0.5, 0.5, 0.5, 0.5}));
    EXPECT_EQ(pixel_floor(2, rect{0.3, -0.3, 0.7, 1.2}), (rect{0, -0.5, 0.5, 1}));
    EXPECT_EQ(pixel_round(1.5, vec2{1, -1}), (vec2{pixel_round(1.5, 1.0), pixel_round(1.5, -1.0)}));
    EXPECT_EQ(pixel_ceil(2, vec2{0.1, -0.1}), (vec2{0.5, -0.0}));
    // Half up takes 0.5 to 1 and -0.5 to 0, where the usual rule would take both to 0.
    EXPECT_EQ(pixel_round_half_up(2, vec2{0.25, -0.25}), (vec2{0.5, 0}));
}

TEST(ui_scale, device_pixels_follow_the_scale) {
    // The scale is shared by the whole process. set_ui_scale returns the value it replaces, which
    // is put back at the end for the tests that follow.
    double const previous = set_ui_scale(1.0);
    EXPECT_EQ(to_device_pixels(0.5), 0);
    EXPECT_EQ(to_device_pixels(2.5), 3);
    EXPECT_EQ(to_device_pixels(-2.5), -3);
    EXPECT_EQ(set_ui_scale(1.25), 1.0);
    EXPECT_EQ(ui_scale(), 1.25);
    EXPECT_EQ(to_device_pixels(2), 3);  // 2.5 rounds up
    EXPECT_EQ(to_device_pixels(10), 13);  // 12.5 rounds up
    EXPECT_EQ(to_device_pixels(1.2), 1);  // 1.5 rounds down
    set_ui_scale(previous);
}

}  // namespace
