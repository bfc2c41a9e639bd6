// Painting against Chromium's screenshot of the same document at the same
// size: boxes, backgrounds and borders, with the text made transparent in
// both so that only the boxes are compared.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/read_file.h"
#include "html/control/html_control.h"
#include "render/decode_image.h"
#include "render/texture_loader.h"
#include "tests/support/oracle.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/pixel_surface.h"

namespace {

// Both renderers get these rules, the browser in a style element and the control through
// set_stylesheet, so that neither one's built-in defaults decide margins or colours. The fixed
// font size and line height matter even with transparent text, since a paragraph's height still
// comes from its lines.
char const sheet[] =
    "* { margin: 0; padding: 0; border-style: none; border-width: 0; border-radius: 0; "
    "background-color: rgba(0, 0, 0, 0); color: rgba(0, 0, 0, 0) } "
    "html { display: block; background-color: #fff; font-size: 16px; line-height: 19px; font-family: DejaVu Sans } "
    "body, div, p { display: block } b { font-weight: bold } i { font-style: italic }";

int const width = 320, height = 200;

// Each document needs a literal <head>, because chromium_screenshot places the sheet right behind
// it.
char const* const documents[] = {
    "<html><head></head><body><div style=\"background-color: #3366cc; height: 40px; margin: 10px\"></div>"
    "<div style=\"border: 3px solid #cc3300; height: 30px; margin: 0 20px\"></div>"
    "<div style=\"border-style: solid; border-width: 1px 4px 6px 2px; border-color: #008800; "
    "background-color: #eeeeaa; height: 20px; margin: 10px 40px\"></div></body></html>",
    "<html><head></head><body style=\"background-color: #202830; padding-bottom: 1px\"><p style=\"padding: 8px; "
    "background-color: #e0e0e0\">x y</p><div style=\"width: 100px; height: 50px; background-color: #aa00aa; margin: 12px\"></div></body></html>",
    "<html><head></head><body><div style=\"border: 2px solid #333; border-radius: 8px; background-color: #cde; "
    "height: 60px; margin: 20px\"></div></body></html>",
};

// Writes the document to a page in a temporary folder, has Chromium photograph it, and returns the
// decoded pixels row by row. The checks in here are EXPECTs, so a failed run still returns,
// possibly with an empty vector; callers have to compare the size with width * height before they
// index.
std::vector<uint32_t> chromium_screenshot(std::string const& document, char const* extra = "") {
    test_support::temporary_folder folder;
    std::string const page = folder.path() + "/page.html";
    std::string const png = folder.path() + "/shot.png";
    std::string html = document;
    // The 6 is the length of <head>. Without that tag, find gives npos and the sum wraps round to
    // 5, which would put the style in the wrong place. The extra rules follow the sheet, so they
    // win where the specificity is equal.
    html.insert(html.find("<head>") + 6, std::string("<style>") + sheet + extra + "</style>");
    // The doctype keeps Chromium in standards mode. The stream is a temporary, closed at the end
    // of this statement, so the page is complete on disk before the browser starts.
    std::ofstream(page) << "<!doctype html>" << html;
    // After the script come $0 to $3: the name chromium, the folder, the sandbox switch and the
    // size as "320,200". $2 stands unquoted so that an empty switch vanishes instead of becoming
    // an empty argument. Chromium refuses to run as root with its sandbox on, hence the test of
    // geteuid. The scale factor of 1 makes one CSS pixel one image pixel.
    auto const run = test_support::run_command(
        {"sh", "-c",
         "HOME=\"$1\" exec chromium --headless --disable-gpu --no-first-run --disable-background-networking "
         "--disable-component-update --disable-sync $2 --hide-scrollbars --font-render-hinting=none "
         "--force-device-scale-factor=1 --window-size=$3 --user-data-dir=\"$1/profile\" --screenshot=\"$1/shot.png\" "
         "\"file://$1/page.html\" >/dev/null 2>&1",
         "chromium", folder.path(), geteuid() == 0 ? "--no-sandbox" : "",
         std::to_string(width) + "," + std::to_string(height)});
    EXPECT_EQ(run.exit_status, 0);
    std::string bytes;
    EXPECT_TRUE(read_file(png.c_str(), &bytes, 1 << 24, nullptr));
    std::vector<uint32_t> pixels;
    int32_t w = 0, h = 0;
    EXPECT_TRUE(decode_image(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size(), &pixels, &w, &h));
    EXPECT_EQ(w, width);
    EXPECT_EQ(h, height);
    return pixels;
}

// The largest difference among the three low bytes; the alpha in the top byte is ignored. For
// 0xff3366cc and 0xff3365ca the bytes differ by 2, 1 and 0, so the result is 2.
int channel_difference(uint32_t a, uint32_t b) {
    int most = 0;
    for (int shift = 0; shift < 24; shift += 8) most = std::max(most, std::abs(int(a >> shift & 0xff) - int(b >> shift & 0xff)));
    return most;
}

// Antialiased corners and the mitred joins of borders of different widths
// are the two renderers' own; pixels that near a box's corner are left out.
bool near_corner(minihtml::html_layout const& layout, int x, int y) {
    for (auto const& box : layout.boxes) {
        // The reach is the larger of the box's biggest radius and its widest border. A box with
        // neither has plain square corners and excludes nothing.
        float reach = 0;
        for (float r : box.radii) reach = std::max(reach, r);
        for (float w : box.borders.widths) reach = std::max(reach, w);
        if (reach == 0) continue;
        // With a 3 pixel border, r is 4. The left and top edges are measured from x and y, the
        // right and bottom ones from x + 1 and y + 1, the far side of the pixel. Both directions
        // must be near, so the straight stretches of a border are still compared.
        double const r = reach + 1;
        bool const near_x = std::abs(x - box.r.x0) <= r || std::abs(x + 1 - box.r.x1) <= r;
        bool const near_y = std::abs(y - box.r.y0) <= r || std::abs(y + 1 - box.r.y1) <= r;
        if (near_x && near_y) return true;
    }
    return false;
}

TEST(html_control_screenshot_threads, boxes_and_borders_equal_chromium_s_pixels) {
    if (!test_support::have_program("chromium")) GTEST_SKIP() << "chromium is not installed";
    SKIP_WITHOUT_PINNED_FONTS();
    texture_loader textures;
    // The loader lives on this test's stack, so the previous one is put back before the function
    // ends.
    texture_loader* previous = process_texture_loader();
    set_process_texture_loader(&textures);
    for (char const* document : documents) {
        std::vector<uint32_t> const theirs = chromium_screenshot(document);
        // A failed screenshot has already been reported by an EXPECT; going on would index past
        // the end of its pixels.
        if (theirs.size() != size_t(width) * height) continue;
        SP<html_control> control(new html_control);
        control->set_stylesheet({sheet, "", 0});
        control->set_html(document);
        control->set_frame({0, 0, width, height});
        pixel_surface surface(width, height);
        control->draw(surface.context(), control->bounds());
        int wrong = 0;
        std::ostringstream first;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                uint32_t const ours = surface.at(x, y), other = theirs[size_t(y) * width + x];
                // A difference of up to 2 in 255 per channel passes as equal. The cheap comparison
                // comes first, so near_corner walks the boxes just for pixels that differ.
                if (channel_difference(ours, other) <= 2) continue;
                if (near_corner(control->laid_out(), x, y)) continue;
                // Every wrong pixel is counted, but the message lists no more than the first five.
                if (wrong++ < 5) first << "(" << x << ", " << y << "): " << std::hex << ours << " != " << other << std::dec << "\n";
            }
        }
        EXPECT_EQ(wrong, 0) << first.str() << document;
    }
    set_process_texture_loader(previous);
}

// The box of the dark pixels in rows y0 to y1; x0 > x1 when there are none.
rect ink_box(std::vector<uint32_t> const& pixels, int y0, int y1) {
    // The box starts inside out, x0 at 320 and x1 at -1, so the first dark pixel sets both sides
    // through min and max. The result holds pixel indices: x1 and y1 are the last dark column and
    // row, not one past them.
    rect box{double(width), double(y1), -1, double(y0)};
    for (int y = std::max(y0, 0); y < std::min(y1, height); ++y) {
        for (int x = 0; x < width; ++x) {
            // Green alone decides, since the ink is black on white and the channels rise and fall
            // together.
            if ((pixels[size_t(y) * width + x] >> 8 & 0xff) > 128) continue;
            box = {std::min(box.x0, double(x)), std::min(box.y0, double(y)), std::max(box.x1, double(x)),
                   std::max(box.y1, double(y))};
        }
    }
    return box;
}

TEST(html_control_screenshot_threads, each_line_s_ink_lies_where_chromium_s_does) {
    if (!test_support::have_program("chromium")) GTEST_SKIP() << "chromium is not installed";
    SKIP_WITHOUT_PINNED_FONTS();
    // A div selector outranks the sheet's *, so the text standing directly in the div turns black
    // in both renderings.
    char const text_colour[] = " div { color: #000 }";
    char const document[] =
        "<html><head></head><body><div style=\"margin: 10px 14px\">Short line<br>another one, somewhat longer"
        "<br>xy<br><b>bold</b> and <i>italic</i></div></body></html>";
    std::vector<uint32_t> const theirs = chromium_screenshot(document, text_colour);
    ASSERT_EQ(theirs.size(), size_t(width) * height);
    SP<html_control> control(new html_control);
    control->set_stylesheet({std::string(sheet) + text_colour, "", 0});
    control->set_html(document);
    control->set_frame({0, 0, width, height});
    pixel_surface surface(width, height);
    control->draw(surface.context(), control->bounds());
    // Copied into the same row by row layout as the screenshot, so that ink_box can measure both.
    std::vector<uint32_t> ours(size_t(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) ours[size_t(y) * width + x] = surface.at(x, y);
    }
    auto const& lines = control->laid_out().lines;
    ASSERT_EQ(lines.size(), 4u);
    for (auto const& line : lines) {
        // Rounded outwards to whole rows: a line from 10.5 to 29.5 is searched in rows 10 to 29.
        int const y0 = int(std::floor(line.r.y0)), y1 = int(std::ceil(line.r.y1));
        rect const a = ink_box(ours, y0, y1), b = ink_box(theirs, y0, y1);
        // Two empty boxes would be equal and pass the comparisons below, so our own line must have
        // ink.
        ASSERT_LE(a.x0, a.x1);
        EXPECT_NEAR(a.x0, b.x0, 1) << y0;
        EXPECT_NEAR(a.x1, b.x1, 1) << y0;
        EXPECT_NEAR(a.y0, b.y0, 1) << y0;
        EXPECT_NEAR(a.y1, b.y1, 1) << y0;
    }
}

}  // namespace
