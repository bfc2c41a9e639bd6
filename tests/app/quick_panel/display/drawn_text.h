#pragma once
// Waiting for the active window to draw a file's text. While a file loads
// its view shows only its background, and what is typed into it is refused;
// once loaded, text, line numbers and the minimap bring many colours.

#include <unistd.h>

#include <set>
#include <string>

#include "tests/app/display/screen_image.h"
#include "tests/support/desktop_actions.h"
#include "tests/support/display_rig.h"
#include "tests/support/oracle.h"

namespace test_support {

// Distinct colours of the active window between a third of its height and
// just above the middle (where a loading bar may go), in the columns from
// `left` to `right`, given as fractions of the width; 0 without a picture.
inline size_t colours_in_band(display_rig& rig, desktop_actions& desktop, std::string const& folder, double left,
                              double right) {
    std::string id;
    if (!desktop.xdotool({"getactivewindow"}, &id)) return 0;
    while (!id.empty() && id.back() == '\n') id.pop_back();
    std::string const ppm = folder + "/window.ppm";
    if (rig.run({"import", "-window", id, "-depth", "8", "ppm:" + ppm}) != 0) return 0;
    image const shot = read_ppm(ppm);
    std::set<unsigned> seen;
    for (int y = shot.height / 3; y < shot.height / 2 - 8; ++y) {
        for (int x = int(shot.width * left); x < int(shot.width * right); ++x) {
            unsigned char const* p = &shot.rgb[(size_t(y) * size_t(shot.width) + size_t(x)) * 3];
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
