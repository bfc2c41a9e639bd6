/*
 * Derives from a resolved style what layout and drawing ask for: the four borders, the shift of a
 * relatively positioned element, and whether it needs a background box.
 */
#include "html/computed_style.h"

namespace minihtml {

::border_style computed_style::border_description() const {
    ::border_style description;
    for (int side = 0; side < 4; ++side) {
        description.styles[side] = this->border_style[side];
        description.widths[side] = this->border_style[side] == border_none ? 0 : border_width[side];
        description.colours[side] = border_color[side];
    }
    return description;
}

// left wins over right and top over bottom. right and bottom push the opposite way: right 5 with
// left auto gives dx -5.
computed_style::offset computed_style::relative_offset() const {
    offset o;
    if (position != position_relative) return o;
    if (left != auto_offset) {
        o.dx = left;
    } else if (right != auto_offset) {
        o.dx = -right;
    }
    if (top != auto_offset) {
        o.dy = top;
    } else if (bottom != auto_offset) {
        o.dy = -bottom;
    }
    return o;
}

bool computed_style::needs_box() const {
    return (background_color >> 24) != 0 || border_description().has_visible_border();
}

}  // namespace minihtml
