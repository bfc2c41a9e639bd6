// The number column's width by line count, and the fold icon's size and
// image by font height.

#include <gtest/gtest.h>

#include <string>

#include "render/ui_scale.h"
#include "tandril/text/renderer/fold_icon.h"
#include "tandril/text/renderer/gutter_painter.h"

namespace {

// Checks two sizing rules against tables of hand-computed values, calling the functions directly
// without a renderer. For 100 lines the number column is 3 + ceil(14 + 8 × 3) = 41, and 9 lines
// still get two digits' room, 33; without numbers the width is 14 plus the margin, whatever the
// line count.
TEST(gutter_text_width, digits_of_the_line_count_two_at_least_and_the_mini_diff_margin) {
    // At scale 1 with a zero 8 wide: 3 + ceil(14 + 8 × digits) + margin.
    struct {
        int64_t lines;
        bool numbers;
        double margin;
        double width;
    } const cases[] = {
        {9, true, 0, 33},     {99, true, 0, 33},    {100, true, 0, 41},   {10000, true, 0, 57},
        {9, true, 4, 37},     {10000, true, 4, 61}, {9, false, 0, 14},    {10000, false, 0, 14},
        {100, false, 4, 18},
    };
    // The table holds pixels at scale 1, so at another scale the test stops here.
    ASSERT_EQ(to_device_pixels(1), 1);
    for (auto const& c : cases)
        EXPECT_EQ(gutter_text_width(c.numbers, c.lines, 8, c.margin), c.width)
            << c.lines << " lines, numbers " << c.numbers << ", margin " << c.margin;
}

TEST(fold_icon, sizes_and_images_change_at_font_heights_28_44_and_70) {
    struct {
        double height;
        int w, h;
        bool large;
    } const cases[] = {{27, 17, 7, false}, {28, 24, 10, false}, {43, 24, 10, false},
                       {44, 36, 15, true}, {69, 36, 15, true},  {70, 48, 20, true}};
    for (auto const& c : cases) {
        fold_icon_size const size = fold_icon_size_for(c.height);
        EXPECT_EQ(size.width, c.w) << c.height;
        EXPECT_EQ(size.height, c.h) << c.height;
        // The larger image starts at 44, not at 28 where the size first grows.
        EXPECT_EQ(std::string(fold_icon_path_for(c.height)).ends_with("fold_large.png"), c.large) << c.height;
    }
}

}  // namespace
