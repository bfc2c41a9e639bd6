#pragma once
// Painting a control tree into a render context for a set of dirty
// rectangles. The clip is in the control's coordinates; the origin is the
// control's origin in the coordinates the dirty rectangles use (those of
// the painted surface). A GPU context gets the children of a level
// gathered into its batches, level by level, when they promise to paint
// inside their frames.

#include "render/geometry.h"

class control;
class px_render_context;

// Nothing for a null or hidden control.
void draw_control(px_render_context* context, control* c, rect const* dirty, int dirty_count, rect clip, vec2 origin);
// One dirty rectangle equal to the clip, origin (0, 0).
void draw_control(px_render_context* context, control* c, rect clip);

// The dirty rectangle that covers r (both in surface coordinates), clip c
// when two or more overlap it, false when r misses c or every rectangle.
// Overlap is strict: touching rectangles do not overlap.
bool find_covering_dirty_rect(rect const* dirty, int count, rect r, rect c, rect* out);

// One control of a batched level: the part to paint and the control's
// origin, both in the coordinates of the control batching started at.
struct batch_entry {
    rect area;
    vec2 origin;
    control* drawn;
};
