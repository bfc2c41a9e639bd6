// The text scrolled while another X window covers part of it: the server
// moves the pixels already shown, and what it could not read from under
// the cover must be painted again, so that once the cover goes the window
// shows exactly what the same scroll shows uncovered.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/pinned_fonts.h"
#include "tests/tandril/text/control/display/covering_window.h"
#include "tests/tandril/text/control/display/text_host_fixture.h"

using text_host_testing::TextHostTest;
using text_host_testing::to_column;

namespace {

// Lines that wrap to two rows, each unlike the others, so that a stale
// strip shows as the wrong line's pixels.
std::string wide_numbered_lines(int count) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        std::string line = "line " + std::to_string(i) + ":";
        for (int k = 0; line.size() < 70; ++k) line += " w" + std::to_string((i * 7 + k * 13) % 97);
        text += line + "\n";
    }
    return text;
}

// The cover, closed with the test.
struct cover_closer {
    void operator()(covering_window* cover) const { covering_window_close(cover); }
};
using covering_window_ptr = std::unique_ptr<covering_window, cover_closer>;

struct CoveredScrollTest : TextHostTest {
    // The host window's place on the root, from xdotool.
    bool host_origin(int* x, int* y) {
        std::string output;
        if (rig->run({"xdotool", "search", "--name", "Text host", "getwindowgeometry", "--shell"}, &output) != 0)
            return false;
        std::istringstream lines(output);
        bool found_x = false, found_y = false;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("X=", 0) == 0) *x = std::stoi(line.substr(2)), found_x = true;
            if (line.rfind("Y=", 0) == 0) *y = std::stoi(line.substr(2)), found_y = true;
        }
        return found_x && found_y;
    }

    // The window's pixels once two screenshots in a row agree (the smooth
    // scroll at rest, its paints done), or none after about 20 s.
    std::vector<uint32_t> settled(int32_t* width, int32_t* height) {
        std::vector<uint32_t> last = screenshot(width, height);
        for (int tries = 0; tries < 100; ++tries) {
            usleep(150000);
            std::vector<uint32_t> now = screenshot(width, height);
            if (!now.empty() && now == last) return now;
            last = std::move(now);
        }
        return {};
    }

    // Wheel notches over the text's top left (the cover is elsewhere): a
    // smooth scroll, each frame a move of the shown pixels.
    void scroll() {
        xdotool(to_column(2, 2));
        xdotool({"click", "--repeat", "4", "--delay", "40", "5"});
    }
};

TEST_F(CoveredScrollTest, a_covered_part_that_scrolls_into_view_is_painted_once_the_cover_goes) {
    SKIP_WITHOUT_PINNED_FONTS();
    std::string const text = wide_numbered_lines(300);

    start(text, "plain-text");
    scroll();
    int32_t width = 0, height = 0;
    std::vector<uint32_t> const uncovered = settled(&width, &height);
    ASSERT_FALSE(uncovered.empty()) << "the uncovered scroll never came to rest";
    stop();

    start(text, "plain-text");
    int x = 0, y = 0;
    ASSERT_TRUE(host_origin(&x, &y));
    int32_t w = 0, h = 0;
    std::vector<uint32_t> const before = settled(&w, &h);
    ASSERT_FALSE(before.empty());
    ASSERT_NE(before, uncovered) << "the scroll moved nothing";
    // Over the right and lower part of the text, which the scroll brings up.
    covering_window_ptr const cover(covering_window_open(rig->display().c_str()));
    ASSERT_TRUE(cover);
    ASSERT_TRUE(covering_window_map(cover.get(), x + 150, y + 90, 220, 170));
    scroll();
    std::vector<uint32_t> const while_covered = settled(&w, &h);
    ASSERT_FALSE(while_covered.empty()) << "the covered scroll never came to rest";
    ASSERT_TRUE(covering_window_unmap(cover.get()));
    std::vector<uint32_t> const after = settled(&w, &h);
    ASSERT_EQ(w, width);
    ASSERT_EQ(h, height);
    ASSERT_EQ(after.size(), uncovered.size());
    int differing = 0, first_x = -1, first_y = -1;
    for (std::size_t i = 0; i < after.size(); ++i) {
        if (after[i] == uncovered[i]) continue;
        if (differing++ == 0) first_x = static_cast<int>(i % width), first_y = static_cast<int>(i / width);
    }
    EXPECT_EQ(differing, 0) << "pixels unlike the uncovered scroll's, the first at (" << first_x << ", " << first_y
                            << ")";
}

}  // namespace
