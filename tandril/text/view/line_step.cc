#include "tandril/text/view/line_step.h"

#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

int64_t line_step(TextBufferView const& view, int64_t point, int64_t lines, bool clamp, double xpos) {
    int64_t const size = view.buffer->size();
    if (lines == 0) return point;
    if (clamp && lines < 0 && point == 0) return 0;
    if (clamp && lines > 0 && point == size) return size;
    vec2 const at = view.text_to_layout_near(point, xpos);
    vec2 const target{xpos == -1 ? at.x : xpos, at.y + static_cast<double>(lines) * view.line_height().first};
    if (lines < 0) {
        if (target.y < view.text_to_layout(0).y) return clamp ? 0 : point;
        int64_t const found = view.layout_to_text_up(target);
        return clamp && found == point ? 0 : found;
    }
    if (target.y > view.text_to_layout(size).y) return clamp ? size : point;
    int64_t const found = view.layout_to_text_down(target);
    return clamp && found == point ? size : found;
}
