#include "ui/filter/row_colours.h"

#include <cmath>

#include "ui/rows/table_row.h"

namespace {

uint32_t channel(uint32_t packed, int shift) { return (packed >> shift) & 0xff; }

}  // namespace

bool row_is_selected(control const* row) {
    if (!row) return false;
    auto const* table_row_parent = dynamic_cast<table_row const*>(row->parent());
    return table_row_parent && (table_row_parent->attributes() & attr_selected) != 0;
}

packed_color blend_row_colour(packed_color colour, bool blend, packed_color over) {
    if (!blend || over.rgba == 0) return colour;
    double const a = channel(colour.rgba, 24) / 255.0;
    uint32_t out = over.rgba & 0xff000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        double const mixed = channel(over.rgba, shift) / 255.0 * (1 - a) + channel(colour.rgba, shift) / 255.0 * a;
        out |= static_cast<uint32_t>(std::lround(mixed * 255)) << shift;
    }
    return {out};
}
