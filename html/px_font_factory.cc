/*
 * Turns the engine's font requests into platform fonts, using one family mapping for both the
 * existence check and the creation, so that the two agree.
 */
#include "html/px_font_factory.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "html/px_font_face.h"
#include "render/font_entry.h"
#include "render/font_face.h"
#include "render/ui_scale.h"

namespace minihtml {

namespace {

std::string platform_family(substring family) {
    if (family.equals_ignore_case("monospace")) return "Monospace";
    if (family.equals_ignore_case("sans-serif")) return "Sans";
    if (family.equals_ignore_case("serif")) return "Serif";
    return family.str();
}

}  // namespace

bool px_font_factory::has_font(substring family) { return font_face_exists(platform_family(family)); }

font_face* px_font_factory::create_face(substring family, unsigned style_bits, float size) {
    // Written as a negation so that NaN also becomes 1, like zero and negative sizes; 900 is cut
    // to 512.
    if (!(size > 0)) size = 1;
    size = std::min(size, largest_face_size);
    std::string const name = platform_family(family);
    // The mask keeps other style bits from switching on font options.
    uint32_t const flags = font_flags | (style_bits & 3u);
    return new px_font_face(get_font(name.c_str(), flags, size), ui_scale());
}

void px_font_factory::release_face(font_face* face) { delete face; }

}  // namespace minihtml
