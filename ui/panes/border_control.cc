/*
 * The fill covers the full bounds whatever the dirty rect, and an equal colour causes no repaint.
 */
#include "ui/panes/border_control.h"

#include "render/render_context.h"

void border_control::draw(px_render_context* context, rect) { context->fill_rect(rect_style(colour.rgba), bounds()); }

void border_control::set_color(packed_color c) {
    if (c == colour) return;
    colour = c;
    invalidate();
}
