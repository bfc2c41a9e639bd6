/*
 * Paints the dirty part of the strip, and nothing when the strip has no height.
 */
#include "ui/title_bar/title_bar_background_control.h"

#include "render/geometry_ops.h"
#include "render/render_context.h"

void title_bar_background_control::draw(px_render_context* context, rect dirty) {
    rect const own = bounds();
    if (own.y1 - own.y0 <= 0) return;
    context->fill_rect(rect_style(background.rgba), intersect(dirty, own));
}
