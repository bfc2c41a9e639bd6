/*
 * Fills in texture styles, taking the source rectangle from the loaded image's size, and answers
 * questions about the four sides of a border.
 */
#include "render/render_context.h"

#include "render/texture_loader.h"

namespace {

rect whole_image(int slot) {
    texture_loader* loader = process_texture_loader();
    // Without a loader the source is an empty rectangle at the origin.
    if (!loader) return {};
    int_point size = loader->size(static_cast<uint32_t>(slot));
    return {0, 0, static_cast<double>(size.x), static_cast<double>(size.y)};
}

}  // namespace

texture_style::texture_style(int slot, int flags) : texture_style(0xFFFFFFFFu, slot, flags) {}

texture_style::texture_style(unsigned int tint, int slot, int flags) {
    colour = tint;
    texture = static_cast<uint32_t>(slot);
    this->flags = static_cast<uint32_t>(flags);
    source = whole_image(slot);
}

bool border_style::has_visible_border() const {
    for (int side = 0; side < 4; ++side)
        if (side_visible(side)) return true;
    return false;
}

// Tells whether the sides can be treated alike. Sides without width are skipped, so widths 0, 2,
// 2, 0 can pass but 1, 2, 1, 1 cannot. Colours and styles are compared among visible sides only,
// and a border with no width and no visible side is uniform.
bool border_style::is_uniform() const {
    int first_width = -1, first_visible = -1;
    for (int side = 0; side < 4; ++side) {
        if (widths[side] > 0) {
            if (first_width < 0) first_width = side;
            if (widths[side] != widths[first_width]) return false;
        }
        if (side_visible(side)) {
            if (first_visible < 0) first_visible = side;
            if (colours[side] != colours[first_visible] || styles[side] != styles[first_visible]) return false;
        }
    }
    return true;
}
