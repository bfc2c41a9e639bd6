#pragma once
// One paint of a window, which draws the control tree in a pass for each
// group of dirty rectangles (dirty_groups.h). Nothing changes between its
// passes, so a control may prepare once what every pass draws. Main
// thread.

#include <cstdint>

// The open paint's number, counting from 1; 0 outside any paint, where
// nothing prepared may be kept.
uint64_t current_paint_frame();

// Opens a paint for its lifetime; paints do not nest.
class paint_frame_scope {
public:
    paint_frame_scope();
    ~paint_frame_scope();
    paint_frame_scope(paint_frame_scope const&) = delete;
    paint_frame_scope& operator=(paint_frame_scope const&) = delete;
};
