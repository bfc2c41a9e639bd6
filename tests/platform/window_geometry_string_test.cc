/*
 * Checks the text form of a window's geometry from both ends. A geometry is written, read back and
 * written again, and the two texts must agree. A table then pins where reading stops and which
 * texts still count as a geometry. Last, random lists are read by both parse_window_geometry and
 * sscanf, which must agree on how many numbers they get and on each value.
 */
#include "platform/window_geometry_string.h"

#include <cstdio>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace {

TEST(window_geometry_string, round_trips_twelve_numbers_with_an_unsigned_desktop) {
    window_geometry g;
    g.maximised = 1;
    g.sticky = 1;
    g.x = -20;
    g.y = 30;
    g.right = 820;
    g.bottom = 630;
    g.screen_width = 1920;
    g.screen_height = 1080;
    // The desktop is signed in the struct but unsigned in the text, so -1 is written as 4294967295
    // and must come back as -1.
    for (int32_t desktop : {0, 1, -1}) {
        g.desktop = desktop;
        std::string const text = format_window_geometry(g);
        if (desktop == -1) {
            EXPECT_EQ(text, "0,1,0,1,0,-20,30,820,630,1920,1080,4294967295");
        }
        std::optional<window_geometry> back = parse_window_geometry(text);
        ASSERT_TRUE(back) << text;
        // Comparing the second text with the first covers all twelve numbers at once, including
        // the flags left at their defaults.
        EXPECT_EQ(format_window_geometry(*back), text);
        EXPECT_EQ(back->desktop, desktop);
    }
}

TEST(window_geometry_string, fewer_than_eleven_numbers_or_bad_ones_give_nothing) {
    struct {
        char const* text;
        bool read;
        // Compared for texts that are read. The desktop is optional: with eleven good numbers and
        // a missing, damaged or too large twelfth it is -1, while a bad number earlier on leaves
        // fewer than eleven and gives nothing.
        int32_t desktop;
    } const cases[] = {
        {"0,0,0,0,0,1,2,3,4,800,600", true, -1},
        {"0,0,0,0,0,1,2,3,4,800,600,2", true, 2},
        {"0,0,0,0,0,1,2,3,4,800", false, 0},
        {"", false, 0},
        {"garbage", false, 0},
        {"0,0,0,0,0,1,2,3,4,800,600,x", true, -1},
        {"0,0,0,0,0,1,2,3,4,800,600,-", true, -1},
        // Blanks before a number as "%d" skips them, none before a comma.
        {" 0, 0,\t0,0,0,1,2,3,4,800,600", true, -1},
        {"0 ,0,0,0,0,1,2,3,4,800,600", false, 0},
        // Out of 32-bit range stops the reading there.
        {"0,0,0,0,0,99999999999,2,3,4,800,600", false, 0},
        {"0,0,0,0,0,1,2,3,4,800,600,4294967296", true, -1},
        {"0,0,0,0,0,1,2,3,4,800,600,99999999999999999999999999", true, -1},
        {"0,0,0,0,0,-2147483648,2,3,4,800,600", true, -1},
        {"0,0,0,0,0,2147483648,2,3,4,800,600", false, 0},
    };
    for (auto const& c : cases) {
        std::optional<window_geometry> g = parse_window_geometry(c.text);
        EXPECT_EQ(g.has_value(), c.read) << c.text;
        if (g && c.read) {
            EXPECT_EQ(g->desktop, c.desktop) << c.text;
        }
    }
}

// sscanf is the reference wherever its behaviour is defined: numbers short
// enough to fit an int.
TEST(window_geometry_string, reads_as_many_numbers_as_sscanf) {
    // The fixed seed and the plain remainder in pick give the same texts on every run, so a
    // failure can be repeated.
    std::mt19937 random(36);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int round = 0; round < 20000; ++round) {
        // Mostly well-formed lists of 9 to 13 numbers, with some damage.
        std::string text;
        // 9 or 10 numbers are too few, 11 and 12 are enough, and a 13th must be ignored, as the
        // format for sscanf ends after twelve.
        int const count = 9 + pick(5);
        for (int i = 0; i < count; ++i) {
            if (i > 0) text += pick(20) == 0 ? (pick(2) ? " ," : "x") : ",";
            if (pick(8) == 0) text += pick(2) ? " " : "\t";
            if (pick(6) == 0) text += pick(2) ? "-" : "+";
            // At most nine digits, so the largest number is 999999999 and fits an int. Now and
            // then there are none, which leaves an empty place or a lone sign where reading must
            // stop.
            int const digits = pick(30) == 0 ? 0 : 1 + pick(9);
            for (int d = 0; d < digits; ++d) text += static_cast<char>('0' + pick(10));
        }
        int n[12];
        int const expected_count = std::sscanf(text.c_str(), "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &n[0], &n[1],
                                               &n[2], &n[3], &n[4], &n[5], &n[6], &n[7], &n[8], &n[9], &n[10], &n[11]);
        std::optional<window_geometry> g = parse_window_geometry(text);
        ASSERT_EQ(g.has_value(), expected_count == 11 || expected_count == 12) << "[" << text << "]";
        if (!g) continue;
        // In the order of the text, so that got[i] lines up with n[i].
        int32_t const got[] = {g->full_screen, g->maximised, g->iconified, g->sticky,       g->keep_above,
                               g->x,           g->y,         g->right,     g->bottom,       g->screen_width,
                               g->screen_height, g->desktop};
        // Goes no further than expected_count, because sscanf leaves the rest of n unset.
        for (int i = 0; i < expected_count; ++i) ASSERT_EQ(got[i], n[i]) << "[" << text << "] number " << i;
        if (expected_count == 11) {
            ASSERT_EQ(g->desktop, -1) << text;
        }
    }
}

}  // namespace
