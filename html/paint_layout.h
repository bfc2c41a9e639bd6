#pragma once
// Painting a laid-out document through a render context, culled against the
// visible area, and the two queries on it: the node under a point and the
// vertical span of the line there.

#include "core/substring.h"
#include "html/layout.h"
#include "render/geometry.h"

class px_render_context;

namespace minihtml {

class dom_node;

// What only the control that shows the layout can draw.
class layout_image_painter {
public:
    virtual ~layout_image_painter() = default;
    // Stretched into `r`, in the render context's coordinates.
    virtual void draw_image(px_render_context* context, substring src, rect r) = 0;
};

struct layout_paint {
    px_render_context* context = nullptr;
    rect visible;        // scaled coordinates
    double scale = 1;    // CSS px to the context's coordinates
    rect control_area;   // the whole control, scaled: where a visible root background goes
    // The root's background, ARGB with the control's modifier applied; used
    // only when root_background_visible.
    uint32_t root_background = 0;
    bool root_background_visible = false;
    layout_image_painter* images = nullptr;
};

// Boxes in list order, then per line its images, underlines and text, each
// pass in its own batch.
void paint_layout(html_layout const& layout, layout_paint const& paint);

// The node of the last line's run or, failing that, the last box whose rect
// holds (x, y), CSS px; null when none does.
dom_node* hit_test_layout(html_layout const& layout, double x, double y);

// (x, top, x, bottom) of the last line whose top is not below y; (x, y, x, y)
// without one.
rect line_span_at(html_layout const& layout, double x, double y);

// 0xAARRGGBB to the render context's 0xAABBGGRR, and back.
inline uint32_t swap_red_blue(uint32_t c) { return (c & 0xFF00FF00u) | (c >> 16 & 0xFF) | (c & 0xFF) << 16; }

}  // namespace minihtml
