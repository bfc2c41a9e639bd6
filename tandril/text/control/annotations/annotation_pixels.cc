/*
 * Keeps the pixels of one drawn look and copies them to the screen for as long as they hold.
 * draw() first checks that the context and the size allow an exact copy, has keep() draw afresh
 * when the look, device scale or subpixel order has changed, and then copies the inked blocks cut
 * to the clip. keep() draws off screen over two backgrounds to find which pixels the drawing fully
 * decides and joins them into rectangles. A look that cannot be kept is remembered as well, so it
 * is not tried again on each frame.
 */
#include "tandril/text/control/annotations/annotation_pixels.h"

#include <algorithm>
#include <cmath>

#include "render/pixel_blocks.h"
#include "render/skia_render_context.h"

namespace {

// Larger drawings are drawn each time rather than kept.
constexpr double largest_kept = 1 << 20;

constexpr uint32_t clear = 0, white = 0xFFFFFFFFu;

// The bound of 2^30 keeps the later casts to int in range; NaN and infinity fail the test too.
bool whole(double v) { return v == std::floor(v) && std::fabs(v) < 0x1p30; }

}  // namespace

bool annotation_pixels::draw(px_render_context* context, annotation_look const& look,
                             function<void(px_render_context*, rect)>& draw) {
    auto* const software = dynamic_cast<skia_render_context*>(context);
    pixel_buffer target;
    if (!software || !software->get_pixel_buffer(&target)) return false;
    double const scale = software->device_scale();
    vec2 const at = software->translation();
    vec2 const factors = software->scale_factors();
    double const w = look.width * scale, h = look.height * scale;
    // The test is on device pixels: a width of 100.5 is refused at scale 1 but passes at scale 2
    // as 201.
    if (factors.x != scale || factors.y != scale || !whole(at.x) || !whole(at.y) || !whole(w) || !whole(h) ||
        !(w > 0 && h > 0 && w * h <= largest_kept))
        return false;
    if (!tried || !(look == kept) || scale != kept_scale || software->subpixel_order() != kept_order)
        keep(software, look, static_cast<int>(w), static_cast<int>(h), draw);
    if (!usable) return false;

    int_rect const clip = software->clip();
    int const x0 = static_cast<int>(at.x), y0 = static_cast<int>(at.y);
    // Clip and target are turned into the drawing's own columns. With the origin at 300, a clip
    // from 280 to 900 and a target 800 wide, left is -20 and right 500.
    int const left = std::max(clip.p0.x, 0) - x0, right = std::min(clip.p1.x, target.width) - x0;
    int const top = std::max(clip.p0.y, 0) - y0, bottom = std::min(clip.p1.y, target.height) - y0;
    for (drawn_block const& b : blocks) {
        int const from = std::max(b.x0, left), to = std::min(b.x1, right);
        int const first = std::max(b.y0, top), last = std::min(b.y1, bottom);
        if (from < to && first < last)
            copy_pixels(target.pixels, target.stride, x0 + from, y0 + first, pixels.data(), width, from, first,
                        to - from, last - first);
    }
    return true;
}

void annotation_pixels::keep(skia_render_context* software, annotation_look const& look, int w, int h,
                             function<void(px_render_context*, rect)>& draw) {
    tried = true;
    kept = look;
    kept_scale = software->device_scale();
    kept_order = software->subpixel_order();
    width = w;
    height = h;
    blocks.clear();
    // Drawn over two backgrounds: a pixel the same over both is all the
    // drawing's, one still showing each background was left alone, and
    // any other showed what lay below, which a copy cannot.
    size_t const count = static_cast<size_t>(width) * height;
    std::vector<uint32_t> over_clear(count, clear), over_white(count, white);
    for (std::vector<uint32_t>* below : {&over_clear, &over_white}) {
        skia_render_context apart(software->textures(), pixel_buffer{below->data(), width, height, width},
                                  int_rect{{0, 0}, {width, height}}, kept_order, kept_scale);
        // `draw` is the callback here, as the parameter hides the member function. It is given the
        // whole look as dirty, since a later copy may need any part.
        draw(&apart, {0, 0, look.width, look.height});
    }
    usable = true;
    // The blocks reaching the row above, and those reaching this one.
    std::vector<size_t> open, ending;
    for (int row = 0; row < height && usable; ++row) {
        size_t const start = static_cast<size_t>(row) * width;
        ending.clear();
        size_t next = 0;
        int column = 0;
        while (column < width && usable) {
            auto drawn = [&](int x) { return over_clear[start + x] == over_white[start + x]; };
            if (!drawn(column)) {
                // One pixel that mixes with its background, such as a soft edge over bare ground,
                // makes the whole look unusable and ends both loops.
                usable = over_clear[start + column] == clear && over_white[start + column] == white;
                ++column;
                continue;
            }
            int const from = column;
            while (column < width && drawn(column)) ++column;
            // A block the row above ended with these columns goes on down;
            // both rows list theirs from the left.
            while (next < open.size() && blocks[open[next]].x0 < from) ++next;
            // Only an exact match extends a block. Columns [5, 9) on rows 0 and 1 and [5, 7) on
            // row 2 give one block of two rows and a new one of one row.
            if (next < open.size() && blocks[open[next]].x0 == from && blocks[open[next]].x1 == column) {
                blocks[open[next]].y1 = row + 1;
                ending.push_back(open[next++]);
            } else {
                ending.push_back(blocks.size());
                blocks.push_back({row, row + 1, from, column});
            }
        }
        // Blocks not continued on this row drop out and can no longer grow.
        open.swap(ending);
    }
    if (!usable) blocks.clear();
    // Inked pixels are equal in both buffers, so either would serve, and the blocks keep the
    // others from being copied.
    pixels = usable ? std::move(over_clear) : std::vector<uint32_t>();
}
