/*
 * Pins down SelectionRegion, two ends that may come in either order plus an xpos, through its
 * public operations. The tests begin with ends and orientation, go on to relations between two
 * regions, ordering and containment, and finish with the printed, value and binary forms. Results
 * are mostly compared with expect_same, field by field, because the region's own equality leaves
 * xpos out. The binary form is held against fixed bytes and against Python's packing as well as
 * read back, so that a mistake shared by writer and reader would still show.
 */
#include "tandril/text/token/selection/selection_region.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <string>

#include "core/binary_stream.h"
#include "core/hex.h"
#include "core/json_reader.h"
#include "core/value.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/token/selection/selection_test_helpers.h"

namespace {

using R = SelectionRegion;
using selection_test::parsed;

std::string printed(R const& r) {
    std::ostringstream out;
    out << r;
    return out.str();
}

// Checks xpos separately since == ignores it; with == alone, a lost or invented xpos would go
// unnoticed.
void expect_same(R const& got, R const& want) {
    EXPECT_EQ(got.a, want.a);
    EXPECT_EQ(got.b, want.b);
    EXPECT_EQ(got.xpos, want.xpos);
}

TEST(selection_region, ends_size_and_orientation) {
    R const reversed(9, 4, 3.5);
    EXPECT_EQ(reversed.begin(), 4);
    EXPECT_EQ(reversed.end(), 9);
    EXPECT_EQ(reversed.size(), 5);
    EXPECT_TRUE(reversed.reversed());
    EXPECT_FALSE(reversed.empty());
    R const caret(6, 6);
    EXPECT_TRUE(caret.empty());
    EXPECT_FALSE(caret.reversed());
    EXPECT_EQ(caret.xpos, -1.0);
    EXPECT_EQ(R().a, 0);
    EXPECT_EQ(R().xpos, -1.0);
}

// Each row: two regions and what the tests between them answer, checked in
// both argument orders where the operation is symmetric.
TEST(selection_region, relations_table) {
    // The three tests widen from left to right, so a true answer implies the ones after it. A
    // caret at a region's end counts from adjacent_if_empty on, while two non-empty regions that
    // merely share an end, such as 0 to 5 and 5 to 10, count for touches alone.
    struct row {
        R x, y;
        bool intersects, adjacent_if_empty, touches;
        R intersection;
    };
    // R(0, 0) is the answer for no overlap. A caret at a region's end gives that too, whereas a
    // caret strictly inside gives itself.
    row const rows[] = {
        // Two carets at one point are equal, so they intersect, yet have no overlap.
        {R(5, 5), R(5, 5), true, true, true, R(0, 0)},
        // A caret at a region's begin or end.
        {R(2, 8), R(2, 2), false, true, true, R(0, 0)},
        {R(2, 8), R(8, 8), false, true, true, R(0, 0)},
        {R(8, 2), R(8, 8), false, true, true, R(0, 0)},
        // A caret strictly inside.
        {R(2, 8), R(5, 5), true, true, true, R(5, 5)},
        // Touching non-empty regions.
        {R(0, 5), R(5, 10), false, false, true, R(0, 0)},
        // Apart.
        {R(0, 3), R(5, 10), false, false, false, R(0, 0)},
        {R(0, 3), R(7, 7), false, false, false, R(0, 0)},
        // A region and its reverse.
        {R(3, 7), R(7, 3), true, true, true, R(3, 7)},
        // Overlap in either orientation; the overlap is always forward.
        {R(0, 6), R(9, 4), true, true, true, R(4, 6)},
        {R(10, 2), R(4, 6), true, true, true, R(4, 6)},
        // Same begin, different ends: an end of one lies inside the other.
        {R(2, 4), R(2, 9), true, true, true, R(2, 4)},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(printed(r.x) + " " + printed(r.y));
        EXPECT_EQ(r.x.intersects(r.y), r.intersects);
        EXPECT_EQ(r.y.intersects(r.x), r.intersects);
        EXPECT_EQ(r.x.intersectsOrAdjacentIfEmpty(r.y), r.adjacent_if_empty);
        EXPECT_EQ(r.y.intersectsOrAdjacentIfEmpty(r.x), r.adjacent_if_empty);
        EXPECT_EQ(r.x.touches(r.y), r.touches);
        EXPECT_EQ(r.y.touches(r.x), r.touches);
        expect_same(r.x.intersection(r.y), r.intersection);
        expect_same(r.y.intersection(r.x), r.intersection);
    }
}

TEST(selection_region, intersection_and_cover_drop_xpos) {
    // The two xpos values differ from each other and from -1, so a result that kept either one
    // would be caught.
    R const x(0, 6, 4.0), y(4, 9, 7.0);
    EXPECT_EQ(x.intersection(y).xpos, -1.0);
    EXPECT_EQ(x.cover(y).xpos, -1.0);
}

// The result spans from the smaller begin to the larger end, then takes the direction of the left
// operand: 7 to 3 covering 10 to 12 spans 3 to 12 and comes out as R(12, 3). An empty left operand
// counts as forward, even when the other region is reversed.
TEST(selection_region, cover_keeps_the_orientation_of_self) {
    expect_same(R(7, 3).cover(R(10, 12)), R(12, 3));
    expect_same(R(3, 7).cover(R(12, 10)), R(3, 12));
    expect_same(R(0, 5).cover(R(5, 10)), R(0, 10));
    expect_same(R(5, 5).cover(R(9, 1)), R(1, 9));
    expect_same(R(4, 2).cover(R(3, 3)), R(4, 2));
}

// Order goes by begin and then by end, so R(3, 5) comes before R(7, 3) because both begin at 3 and
// 5 is less than 7. R(3, 7) and R(7, 3) tie in the order and are still unequal, so a tie must not
// be taken for equality.
TEST(selection_region, ordering_ignores_orientation_and_xpos) {
    EXPECT_FALSE(R(3, 7) < R(7, 3));
    EXPECT_FALSE(R(7, 3) < R(3, 7));
    EXPECT_TRUE(R(3, 7) < R(4, 5));
    EXPECT_TRUE(R(3, 5) < R(7, 3));
    EXPECT_FALSE(R(3, 5, 1.0) < R(3, 5, 2.0));
    EXPECT_TRUE(R(3, 3) < R(3, 4));
    EXPECT_NE(R(3, 7), R(7, 3));
    EXPECT_EQ(R(3, 7, 1.0), R(3, 7, 2.0));
}

TEST(selection_region, contains_includes_both_ends) {
    R const r(9, 4);
    EXPECT_TRUE(r.contains(int64_t{4}));
    EXPECT_TRUE(r.contains(int64_t{9}));
    EXPECT_FALSE(r.contains(int64_t{3}));
    EXPECT_FALSE(r.contains(int64_t{10}));
    EXPECT_TRUE(r.contains(R(4, 4)));
    EXPECT_TRUE(r.contains(R(9, 4)));
    EXPECT_TRUE(r.contains(R(5, 8)));
    EXPECT_FALSE(r.contains(R(3, 8)));
    // A caret holds its own position but nothing longer.
    EXPECT_FALSE(R(5, 5).contains(R(5, 6)));
}

TEST(selection_region, prints_a_b_and_xpos) {
    EXPECT_EQ(printed(R(3, 7)), "(3,7:-1)");
    EXPECT_EQ(printed(R(12, -4, 12.5)), "(12,-4:12.5)");
    EXPECT_EQ(printed(R(0, 0, 1e20)), "(0,0:1e+20)");
}

TEST(selection_region, value_form) {
    value const v = to_value(R(9, 4, 33.0));
    ASSERT_EQ(v.kind(), vkARRAY);
    ASSERT_EQ(v.as_array().size(), 2u);
    EXPECT_EQ(v.as_array()[0], value::make_int(9));
    EXPECT_EQ(v.as_array()[1], value::make_int(4));

    // The value form has no xpos, so reading leaves the one already in the target; the 7.0 here
    // must survive both reads.
    R r(0, 0, 7.0);
    ASSERT_TRUE(from_value(parsed("[1, 2]"), &r));
    expect_same(r, R(1, 2, 7.0));
    // Fractions are cut off rather than rounded, so 5.9 becomes 5.
    ASSERT_TRUE(from_value(parsed("[5.9, -3]"), &r));
    expect_same(r, R(5, -3, 7.0));
    // A wrong count, a wrong kind or a number written as a string is refused before anything is
    // stored.
    for (char const* bad : {"[1, 2, 3]", "[1]", "[]", "{\"a\": 1}", "7", "null", "[\"1\", 2]"}) {
        R untouched(40, 41, 2.0);
        EXPECT_FALSE(from_value(parsed(bad), &untouched)) << bad;
        expect_same(untouched, R(40, 41, 2.0));
    }
    // The first end may already be stored when the second fails.
    R half(40, 41, 2.0);
    EXPECT_FALSE(from_value(parsed("[1, \"x\"]"), &half));
    EXPECT_EQ(half.b, 41);
}

TEST(selection_region, binary_form_is_three_little_endian_words) {
    binary_output_stream out;
    // The eight different bytes of b reveal any change of byte order, and the negative a shows
    // that the sign fills the whole word.
    out << R(-2, 0x0102030405060708, 0.5);
    ASSERT_EQ(out.end - out.begin, 24);
    unsigned char const expected[24] = {
        0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // a = -2
        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  // b
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F,  // 0.5 as an IEEE double
    };
    EXPECT_EQ(std::string(out.begin, out.end), std::string(reinterpret_cast<char const*>(expected), 24));

    binary_input_stream in(out.begin, out.end);
    R back;
    in >> back;
    EXPECT_TRUE(in.ok());
    expect_same(back, R(-2, 0x0102030405060708, 0.5));
}

// Python's struct module packs the same three fields independently.
TEST(selection_region, binary_form_matches_python_struct_packing) {
    std::mt19937_64 rng(555);
    std::string arguments;
    binary_output_stream out;
    for (int i = 0; i < 64; ++i) {
        // xpos is a whole number times a power of two from -20 to 19, which a double holds
        // exactly.
        R const r(static_cast<int64_t>(rng()), static_cast<int64_t>(rng() % 1000) - 500,
                  std::ldexp(static_cast<double>(rng() % 100000) - 50000, static_cast<int>(rng() % 40) - 20));
        out << r;
        std::ostringstream line;
        // Seventeen significant digits are enough for a double to come back from text unchanged.
        line.precision(17);
        line << r.a << ' ' << r.b << ' ' << r.xpos << '\n';
        arguments += line.str();
    }
    std::string const packed = test_support::run_python(
        "import struct, sys\n"
        "for line in sys.stdin:\n"
        "    a, b, x = line.split()\n"
        "    sys.stdout.write(struct.pack('<qqd', int(a), int(b), float(x)).hex())\n",
        arguments);
    size_t const n = static_cast<size_t>(out.end - out.begin);
    // The buffer has one byte more than the 2 * n digits; pop_back drops it so that the lengths
    // can match.
    std::string ours(2 * n + 1, '\0');
    hex_encode(out.begin, n, ours.data());
    ours.pop_back();
    EXPECT_EQ(ours, packed);
}

TEST(selection_region, short_binary_input_fails_the_stream) {
    binary_output_stream out;
    out << R(1, 2, 3.0);
    // With the last of the 24 bytes missing, both ends can still be read in full and the failure
    // comes in xpos.
    binary_input_stream in(out.begin, out.end - 1);
    R back;
    in >> back;
    EXPECT_FALSE(in.ok());
}

}  // namespace
