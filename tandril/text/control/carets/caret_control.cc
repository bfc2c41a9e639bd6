/*
 * Draws one caret as a single stroke in the control's own coordinates, clipped to the owner's text
 * area, from the colour, opacity, kind and width set on it beforehand.
 */
#include "tandril/text/control/carets/caret_control.h"

#include "render/render_context.h"
#include "tandril/text/control/tandril_text_control.h"

void caret_control::set_colour(uint32_t rgba) {
    if (rgba == colour_) return;
    colour_ = rgba;
    invalidate();
}

void caret_control::set_opacity(uint8_t level) {
    if (level == opacity_) return;
    opacity_ = level;
    invalidate();
}

void caret_control::draw(px_render_context* context, rect) {
    rect const own = frame();
    rect const area = owner->bounds();
    double const left = text_left;
    context->save(false);
    // The owner's bounds and this frame share the owner's coordinates.
    context->clip_rect({left - own.x0, area.y0 - own.y0, area.x1 - own.x0, area.y1 - own.y0});
    // Scales the colour's own alpha by the blink opacity: 128 and 128 give 64.
    uint32_t const alpha = (colour_ >> 24) * opacity_ / 255;
    line_style line;
    line.colour = (colour_ & 0x00FFFFFF) | alpha << 24;
    line.width = static_cast<float>(line_width);
    double const w = line_width / 2.0;
    double const width = own.x1 - own.x0;
    double const height = own.y1 - own.y0;
    if (kind == caret_bar) context->draw_line(line, w, 0, w, height);
    if (kind == caret_top_line) context->draw_line(line, 1, w, width + 1, w);
    if (kind == caret_bottom_line) context->draw_line(line, 1, height - w, width + 1, height - w);
    context->restore();
}
