#pragma once
// Waiting for the active window to draw a file's text. While a file loads
// its view shows only its background, and what is typed into it is refused;
// once loaded, text, line numbers and the minimap bring many colours.

#include <unistd.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "tests/support/desktop_actions.h"
#include "tests/support/display_rig.h"
#include "tests/support/oracle.h"

namespace test_support {

// Distinct colours of the active window from below its menu and tabs
// (120 px down) to just above the middle, where a loading bar may go, in
// the columns from `left` to `right`, given as fractions of the width; 0
// without a picture.
inline size_t colours_in_band(display_rig& rig, desktop_actions& desktop, std::string const& folder, double left,
                              double right) {
    std::string id;
    if (!desktop.xdotool({"getactivewindow"}, &id)) return 0;
    while (!id.empty() && id.back() == '\n') id.pop_back();
    std::string const ppm = folder + "/window.ppm";
    if (rig.run({"import", "-window", id, "-depth", "8", "ppm:" + ppm}) != 0) return 0;
    std::ifstream in(ppm, std::ios::binary);
    std::string magic;
    int width = 0, height = 0, depth = 0;
    in >> magic >> width >> height >> depth;
    in.get();
    if (magic != "P6" || depth != 255 || width <= 0 || height <= 0) return 0;
    std::vector<unsigned char> rgb(size_t(width) * size_t(height) * 3);
    if (!in.read(reinterpret_cast<char*>(rgb.data()), std::streamsize(rgb.size()))) return 0;
    std::set<unsigned> seen;
    for (int y = 120; y < height / 2 - 8; ++y) {
        for (int x = int(width * left); x < int(width * right); ++x) {
            unsigned char const* p = &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3];
            seen.insert(unsigned(p[0]) << 16 | unsigned(p[1]) << 8 | p[2]);
        }
    }
    return seen.size();
}

// True once the band holds more colours than a view still loading draws
// (its background, the gutter's and a scroll bar's); false after
// `timeout_ms`, and at once when ImageMagick's import is missing.
inline bool wait_for_drawn_text(display_rig& rig, desktop_actions& desktop, std::string const& folder, double left,
                                double right, int timeout_ms) {
    if (find_program("import").empty()) return false;
    for (int waited = 0; waited < timeout_ms; waited += 100) {
        if (colours_in_band(rig, desktop, folder, left, right) > 8) return true;
        usleep(100000);
    }
    return false;
}

}  // namespace test_support
