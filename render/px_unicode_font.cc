/*
 * Adapts a cached font entry and its glyph runs to the text-measuring interface. Metrics are read
 * once at construction; widths and drawing go through the run cache, and glyph boxes are
 * remembered per code point. The password variant swaps the text for bullets before it reaches
 * that same cache, so measuring and drawing stay in step.
 */
#include "render/px_unicode_font.h"

#include <algorithm>
#include <cmath>

#include "render/font_entry.h"
#include "render/px_canvas.h"

px_unicode_font::px_unicode_font(font_entry* font, uint32_t unprintable_flags)
    : runs(font, unprintable_flags), font(font) {
    font->get_metrics(&font_ascent, &font_descent);
    // Rounded up, so a line height of 14.2 gives 15.
    size = std::ceil(font->line_height());
}

float px_unicode_font::em_width() { return font->em_width(); }

bool px_unicode_font::is_monospace() { return font->is_monospace(); }

float px_unicode_font::width(char32_t const* begin, char32_t const* end, int, float) {
    return runs.width_u32(begin, end);
}

rect px_unicode_font::glyph_bounds(char32_t cp) {
    // Boxes are computed on first request and then kept as long as the font.
    auto const found = boxes.find(cp);
    if (found != boxes.end()) return found->second;
    rect const box = runs.code_point_box(cp);
    boxes.emplace(cp, box);
    return box;
}

void px_unicode_font::draw(Canvas& canvas, char32_t const* begin, char32_t const* end, color text_color,
                           bool show_white_space, color white_space_color, bool faded, float x, float y,
                           float fade_start, float fade_end) {
    // Drawing needs the render context behind a px_canvas; on another kind of canvas nothing is
    // drawn.
    auto* target = dynamic_cast<px_canvas*>(&canvas);
    if (!target) return;
    if (!target->draws_lines() && begin != end && *begin == U' ') return;
    runs.draw_u32(*target->render_context(), text_color.to_rgba32(), begin, end, show_white_space,
                  white_space_color.to_rgba32(), faded, x, y, fade_start, fade_end);
}

float px_unicode_font::advance(char32_t cp) { return runs.code_point_width(cp); }

namespace {

constexpr char32_t bullet = U'\u2022';

// Calls piece(mask, count, offset) over the text in bullets, a mask's worth
// at a time.
template <class F>
void for_each_mask(char32_t const* begin, char32_t const* end, F&& piece) {
    char32_t mask[px_password_font::mask_capacity];
    std::fill(std::begin(mask), std::end(mask), bullet);
    for (char32_t const* p = begin; p < end;) {
        // 600 code points go out as 256, 256 and 88; an empty range makes no call.
        unsigned long const count = std::min<unsigned long>(end - p, px_password_font::mask_capacity);
        piece(mask, count);
        p += count;
    }
}

}  // namespace

float px_password_font::width(char32_t const* begin, char32_t const* end, int, float) {
    float total = 0;
    // Just the number of code points counts here, since the mask holds nothing but bullets.
    for_each_mask(begin, end, [&](char32_t const* mask, unsigned long count) { total += runs.width_u32(mask, mask + count); });
    return total;
}

void px_password_font::draw(Canvas& canvas, char32_t const* begin, char32_t const* end, color text_color,
                            bool show_white_space, color white_space_color, bool, float x, float y, float, float) {
    auto* target = dynamic_cast<px_canvas*>(&canvas);
    if (!target) return;
    float pen = x;
    for_each_mask(begin, end, [&](char32_t const* mask, unsigned long count) {
        runs.draw_u32(*target->render_context(), text_color.to_rgba32(), mask, mask + count, show_white_space,
                      white_space_color.to_rgba32(), false, pen, y, 0, 0);
        // Moves on by the measured width of this piece, so the next one starts where it ended.
        pen += runs.width_u32(mask, mask + count);
    });
}

float px_password_font::advance(char32_t) { return runs.code_point_width(bullet); }
