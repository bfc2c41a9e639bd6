#pragma once
// hb-shape (libharfbuzz-bin) as the shaping oracle: the same font file
// shaped at the pixel size in 1/1024 pixel units, the units Pango shapes in,
// with Pango's cluster level (every character its own cluster where the
// glyphs allow it, so a mark shaped apart keeps its own index).

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/oracle.h"

struct hb_glyph {
    unsigned id = 0;
    unsigned cluster = 0;  // a code-point index
    int dx = 0, dy = 0, ax = 0;
};

// Empty (with a test failure) when hb-shape fails.
inline std::vector<hb_glyph> hb_shape(std::string const& font_file, int pixel_size, std::string const& utf8,
                                      std::string const& features = {}) {
    std::vector<std::string> argv = {"hb-shape", "--no-glyph-names", "--cluster-level=1", "--font-size=" + std::to_string(pixel_size * 1024)};
    if (!features.empty()) argv.push_back("--features=" + features);
    argv.push_back(font_file);
    argv.push_back(utf8);
    test_support::command_output const result = test_support::run_command(argv);
    std::vector<hb_glyph> glyphs;
    if (result.exit_status != 0) return glyphs;
    // [id=cluster@dx,dy+ax|...]
    std::string const& text = result.out;
    std::size_t p = text.find('[');
    while (p != std::string::npos && p + 1 < text.size() && text[p + 1] != ']') {
        hb_glyph g;
        char const* s = text.c_str() + p + 1;
        char* next = nullptr;
        g.id = static_cast<unsigned>(std::strtoul(s, &next, 10));
        g.cluster = static_cast<unsigned>(std::strtoul(next + 1, &next, 10));
        if (*next == '@') {
            g.dx = static_cast<int>(std::strtol(next + 1, &next, 10));
            g.dy = static_cast<int>(std::strtol(next + 1, &next, 10));
        }
        if (*next == '+') g.ax = static_cast<int>(std::strtol(next + 1, &next, 10));
        glyphs.push_back(g);
        p = text.find('|', static_cast<std::size_t>(next - text.c_str()));
    }
    return glyphs;
}

// Pango units to pixels, halves up.
inline int pango_pixels(int v) { return (v + 512) >> 10; }
