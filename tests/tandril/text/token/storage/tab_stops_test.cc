/*
 * Checks how far a tab advances from a given x, first on worked examples and then against the same
 * formula computed in Python. The width of leading blanks is tested on top of that: it adds up
 * spaces and tabs from a starting x, so where the text begins decides how wide its tabs are.
 */
#include "tandril/text/token/storage/tab_stops.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "tests/render/fixed_advance_font.h"
#include "tests/support/oracle.h"

namespace {

TEST(tab_stops, a_tab_reaches_the_next_stop) {
    struct tab_case {
        double x, tab_width;
        float expected;
    };
    tab_case const cases[] = {
        {0, 40, 40},
        {10, 40, 30},
        // On a stop, and within 0.001 short of one, the tab goes on to the next.
        {40, 40, 40},
        {39.9995, 40, 40.0005f},
        {39.998, 40, 0.002f},
        {3, 12.5, 9.5},
    };
    for (tab_case const& c : cases) EXPECT_FLOAT_EQ(tab_advance(c.x, c.tab_width), c.expected) << c.x;
}

TEST(tab_stops, tab_advances_match_python) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "no python3";
    std::mt19937 rng(7);
    std::ostringstream input;
    // Seventeen significant digits bring a double back unchanged, so Python works on exactly the
    // same inputs.
    input.precision(17);
    std::vector<std::pair<double, double>> cases;
    for (int i = 0; i < 500; ++i) {
        double const tab_width = 1 + rng() % 80 + (rng() % 4) * 0.25;
        // Positions are eighths, sometimes moved back by 0.0005 or 0.001 to land just short of a
        // stop.
        double const x = (rng() % 4000) / 8.0 - (rng() % 3) * 0.0005;
        cases.emplace_back(x, tab_width);
        input << x << ' ' << tab_width << '\n';
    }
    // For x 10 and width 40, 10.001 / 40 rounds up to 1, giving 40 - 10 = 30. Packing to a 32-bit
    // float repeats the rounding of the result, which lets the comparison below be exact.
    std::string const out = test_support::run_python(
        "import math, struct, sys\n"
        "for line in sys.stdin:\n"
        "    x, t = map(float, line.split())\n"
        "    w = struct.unpack('f', struct.pack('f', math.ceil((x + 0.001) / t) * t - x))[0]\n"
        "    print(repr(w))\n",
        input.str());
    std::istringstream answers(out);
    for (auto const& [x, tab_width] : cases) {
        // If the output ends early, this stays at -1 and the comparison fails.
        double expected = -1;
        answers >> expected;
        EXPECT_EQ(static_cast<double>(tab_advance(x, tab_width)), expected) << x << " " << tab_width;
    }
}

TEST(tab_stops, leading_whitespace_stops_at_the_first_other_character) {
    fixed_advance_font font(10, 10);
    font.set_advance(U' ', 7);
    struct blank_case {
        std::u32string text;
        double x;
        double expected;
    };
    // Two spaces reach 14, the tab goes on to 40 and the last space ends at 47. Starting at 5 ends
    // at the same 47, so the width is 5 less.
    blank_case const cases[] = {
        {U"", 0, 0},
        {U"x  ", 0, 0},
        {U"  x", 0, 14},
        {U"  \t x", 0, 47},
        {U"  \t x", 5, 47 - 5},
        {U"\t\t", 39.9995, 80.0005},
    };
    for (blank_case const& c : cases)
        EXPECT_NEAR(leading_whitespace_width(c.text, c.x, font, 40), c.expected, 1e-4) << c.x;
}

}  // namespace
