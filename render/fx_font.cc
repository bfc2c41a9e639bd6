/*
 * Builds gamma lookup tables and measures, on first need, the width of "M" and whether "i" is as
 * wide.
 */
#include "render/fx_font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

gamma_tables make_gamma_tables(double exponent) {
    gamma_tables tables;
    for (int i = 0; i < 256; ++i) {
        double const v = i / 255.0;
        // With exponent 2, entry 128 is int(64.25 + 0.5) = 64, and entry 64 of the inverse is
        // int(127.75 + 0.5) = 128.
        tables.to_linear[i] = static_cast<uint8_t>(std::min(255, int(255 * std::pow(v, exponent) + 0.5)));
        tables.from_linear[i] = static_cast<uint8_t>(std::min(255, int(255 * std::pow(v, 1 / exponent) + 0.5)));
    }
    return tables;
}

void fx_font::probe_em_width() {
    // A negative width means not yet measured.
    if (measured_em_width >= 0) return;
    glyph_run* m = shape("M", 1);
    glyph_run* i = shape("i", 1);
    measured_em_width = m->width;
    monospace = std::fabs(m->width - i->width) < 0.001f;
    std::free(m);
    std::free(i);
}

float fx_font::em_width() {
    probe_em_width();
    return measured_em_width;
}

bool fx_font::is_monospace() {
    probe_em_width();
    return monospace;
}
