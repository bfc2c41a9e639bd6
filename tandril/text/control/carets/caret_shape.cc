/*
 * Chooses the caret's kind, vertical extent and width from the view's flags and metrics, without
 * touching any control.
 */
#include "tandril/text/control/carets/caret_shape.h"

caret_shape shape_caret(caret_metrics const& m) {
    caret_shape shape;
    double const h = m.line_height;
    // Equal flags give a bar, so overwrite mode turns a block caret back into one.
    if (m.block == m.overwrite) {
        shape.kind = caret_bar;
        shape.top = m.y - m.extra_top;
        shape.bottom = m.y + h + m.extra_bottom;
        shape.width = m.extra_width + 1;
        return shape;
    }
    shape.width = m.char_width + 1;
    if (m.overwrite) {
        shape.kind = caret_top_line;
        shape.top = m.y + h - 1;
        shape.bottom = shape.top + 2;
        return shape;
    }
    shape.kind = m.empty ? caret_hidden : caret_bottom_line;
    shape.underline_colour = !m.empty;
    shape.top = m.padding_top > 0 ? m.y - m.padding_top : m.y;
    shape.bottom = m.y + h + 1 + (m.padding_bottom > 0 ? m.padding_bottom : 0);
    // A border of 3 raises the bottom by 2.
    if (m.selection_border >= 2) shape.bottom -= m.selection_border - 1;
    return shape;
}
