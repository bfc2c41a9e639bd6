// The values the dialogs compute before GTK shows them or after it answers.

#include <gtest/gtest.h>

#include "platform/dialogs/font_size.h"
#include "platform/dialogs/save_name.h"

namespace {

// A dot at the very start or the very end does not make an extension: ".bashrc" becomes
// ".bashrc.txt", and "notes." keeps its dot and becomes "notes..txt". An empty extension adds no
// dot either.
TEST(save_name, the_extension_is_added_only_to_a_name_without_one) {
    struct name_case {
        char const* name;
        char const* extension;
        char const* proposed;
    };
    for (name_case c : {name_case{"", "txt", "untitled.txt"},
                        {"", "", "untitled"},
                        {"notes.md", "txt", "notes.md"},
                        {"notes", "txt", "notes.txt"},
                        {"notes.", "txt", "notes..txt"},
                        {".bashrc", "txt", ".bashrc.txt"},
                        {"archive.tar.gz", "txt", "archive.tar.gz"},
                        {"Makefile", "", "Makefile"}})
        EXPECT_EQ(proposed_save_name(c.name, c.extension), c.proposed) << '"' << c.name << "\" with " << c.extension;
}

// Pango counts 1024 units to a point, and the fraction is dropped before the range is checked. So
// 101 * 1024 - 1 is still 100 points and accepted, while 4 * 1024 - 1 falls to 3 and gives 0.
TEST(font_size, pango_sizes_outside_4_to_100_points_give_0) {
    struct size_case {
        int pango;
        int points;
    };
    for (size_case c : {size_case{110 * 1024, 0},
                        {100 * 1024, 100},
                        {101 * 1024 - 1, 100},
                        {101 * 1024, 0},
                        {4 * 1024, 4},
                        {4 * 1024 - 1, 0},
                        {3 * 1024, 0},
                        {12 * 1024 + 512, 12},
                        {0, 0},
                        {-5 * 1024, 0}})
        EXPECT_EQ(font_points_from_pango(c.pango), c.points) << c.pango;
}

}  // namespace
