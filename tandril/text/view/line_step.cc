/*
 * Turns a move by visual lines into a text position by way of layout coordinates. The point's row
 * is found first, the target lies a number of line heights above or below it, and the view maps
 * the target back to text.
 */
#include "tandril/text/view/line_step.h"

#include <algorithm>

#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

vec2 layout_near(TextBufferView const& view, int64_t point, double xpos) {
    if (xpos == -1) return view.text_to_layout(point);
    // Past the widest row both sides of a wrap would be equally far.
    double const far_right = view.layout_extents().x + 1;
    return view.text_to_layout_near(point, std::min(xpos, far_right));
}

int64_t line_step(TextBufferView const& view, int64_t point, int64_t lines, bool clamp, double xpos) {
    int64_t const size = view.buffer->size();
    point = std::clamp<int64_t>(point, 0, size);
    if (lines == 0) return point;
    if (clamp && lines < 0 && point == 0) return 0;
    if (clamp && lines > 0 && point == size) return size;
    vec2 const at = layout_near(view, point, xpos);
    // The x aimed at is the caller's xpos, not the row's, so a column survives passing over
    // shorter lines.
    vec2 const target{xpos == -1 ? at.x : xpos, at.y + static_cast<double>(lines) * view.line_height().first};
    if (lines < 0) {
        // Above the first row. With rows 20 high starting at 0, three lines up from y 40 aims at
        // -20.
        if (target.y < view.text_to_layout(0).y) return clamp ? 0 : point;
        int64_t const found = view.layout_to_text_up(target);
        // Finding the same point again means the step led nowhere, which counts as having passed
        // the edge.
        return clamp && found == point ? 0 : found;
    }
    if (target.y > view.text_to_layout(size).y) return clamp ? size : point;
    int64_t const found = view.layout_to_text_down(target);
    return clamp && found == point ? size : found;
}
