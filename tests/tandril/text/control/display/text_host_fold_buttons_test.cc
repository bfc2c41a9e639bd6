// The gutter's fold buttons in a real window, drawn by the built-in base
// theme: they appear where the pointer rests in the gutter, a click on one
// folds its block, which then ends in the fold icon, and a second click
// opens it, and they fade away once the pointer moves on to the text.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/pinned_fonts.h"
#include "tests/tandril/text/control/display/text_host_fixture.h"

namespace {

// The box of the pixels that differ between two shots of one size, within
// the top `rows` rows and left `columns` columns; empty (x1 < x0) when none.
struct changed_box {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    bool empty() const { return x1 < x0; }
};

changed_box changes(std::vector<uint32_t> const& a, std::vector<uint32_t> const& b, int width, int columns, int rows) {
    changed_box box;
    if (a.size() != b.size()) return box;
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            size_t const i = static_cast<size_t>(y * width + x);
            if (a[i] == b[i]) continue;
            box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x);
            box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y);
        }
    }
    return box;
}

// The box of the pixels that turned the fold marker's default yellow (255,
// 221, 51, drawn over white by the icon's partial alpha) from `before` to
// `after`, from column x0 on in the top `rows` rows. Comparing keeps out the
// yellow fringes of the text's subpixel edges.
changed_box marker_pixels(std::vector<uint32_t> const& before, std::vector<uint32_t> const& after, int width,
                          int x0, int rows) {
    changed_box box;
    if (before.size() != after.size()) return box;
    for (int y = 0; y < rows; ++y) {
        for (int x = x0; x < width; ++x) {
            size_t const i = static_cast<size_t>(y * width + x);
            uint32_t const p = after[i];
            int const r = p >> 16 & 0xff, g = p >> 8 & 0xff, b = p & 0xff;  // ARGB words
            if (p == before[i] || r < 250 || b > g - 40) continue;
            box.x0 = std::min(box.x0, x), box.x1 = std::max(box.x1, x);
            box.y0 = std::min(box.y0, y), box.y1 = std::max(box.y1, y);
        }
    }
    return box;
}

struct TextHostFoldTest : text_host_testing::TextHostTest {
    void SetUp() override {
        TextHostTest::SetUp();
        if (IsSkipped()) return;
        if (test_support::find_program("import").empty()) GTEST_SKIP() << "ImageMagick's import is not installed";
    }
    void move_to(int x, int y) {
        xdotool({"search", "--name", "Text host", "mousemove", "--window", "%1", std::to_string(x), std::to_string(y)});
    }
    // Shots until the first line's band left of the text differs from
    // `before` (buttons `shown`) or not, for at most five seconds.
    changed_box wait_for_buttons(std::vector<uint32_t> const& before, bool shown) {
        changed_box box;
        for (int tries = 0; tries < 50; ++tries) {
            int32_t w = 0, h = 0;
            std::vector<uint32_t> const now = screenshot(&w, &h);
            box = changes(before, now, w, w / 4, first_line_rows);
            if (box.empty() != shown) break;
            usleep(100000);
        }
        return box;
    }
    // The top of the first line, clear of the caret and the rows below.
    static constexpr int first_line_rows = 14;
    // The whole first line.
    static constexpr int line_rows = 18;
};

TEST_F(TextHostFoldTest, resting_in_the_gutter_shows_them_and_a_click_folds_and_opens_the_block) {
    SKIP_WITHOUT_PINNED_FONTS();
    start("one\n    a\n    b\ntwo\n    c\n", "theme");
    // The caret and the pointer away from the first line.
    xdotool({"key", "Down", "Down", "Down", "Down", "End"});
    move_to(300, 200);
    int32_t width = 0, height = 0;
    std::vector<uint32_t> const bare = screenshot(&width, &height);
    ASSERT_FALSE(bare.empty());

    // Resting at the gutter's left edge, on the last line.
    move_to(2, 4 * 18 + 9);
    changed_box const button = wait_for_buttons(bare, true);
    ASSERT_FALSE(button.empty()) << "no fold button appeared on the first line";
    // The theme's arrow is 10 by 10 pixels.
    EXPECT_LE(button.x1 - button.x0, 10);
    EXPECT_LE(button.y1 - button.y0, 10);

    int const x = (button.x0 + button.x1) / 2, y = (button.y0 + button.y1) / 2;
    move_to(x, y);
    xdotool({"click", "1"});
    // The folded line ends in the theme's fold icon, tinted in the fold
    // marker's colour: 17 by 7 pixels at this font size.
    changed_box icon;
    for (int tries = 0; tries < 50 && icon.empty(); ++tries) {
        int32_t w = 0, h = 0;
        std::vector<uint32_t> const folded = screenshot(&w, &h);
        icon = marker_pixels(bare, folded, w, button.x1 + 1, line_rows);
        if (icon.empty()) usleep(100000);
    }
    ASSERT_FALSE(icon.empty()) << "the folded line shows no icon";
    EXPECT_LE(icon.x1 - icon.x0 + 1, 17);
    EXPECT_LE(icon.y1 - icon.y0 + 1, 7);
    // Below the folded first line comes "two".
    xdotool({"key", "ctrl+Home", "Down"});
    xdotool({"type", "X"});
    EXPECT_EQ(buffer_text(), "one\n    a\n    b\nXtwo\n    c\n");

    move_to(x, y);
    xdotool({"click", "1"});
    xdotool({"key", "ctrl+Home", "Down"});
    xdotool({"type", "Y"});
    EXPECT_EQ(buffer_text(), "one\nY    a\n    b\nXtwo\n    c\n");

    // Over the text they fade out.
    move_to(300, 200);
    EXPECT_TRUE(wait_for_buttons(bare, false).empty()) << "the buttons stayed";
}

}  // namespace
