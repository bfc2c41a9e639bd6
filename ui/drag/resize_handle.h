#pragma once
// A splitter handle a control publishes: where the pointer can grab it,
// which control makes the drag, and the pointer shape it shows.

#include <cstdint>

#include "core/ref_counted.h"
#include "render/geometry.h"

class control;

// Resize pointer codes: horizontal 8 only shrinking, 16 only growing, 24
// both; vertical 64 only shrinking, 32 only growing, 96 both.
enum resize_cursor : int32_t {
    resize_cursor_shrink_x = 8,
    resize_cursor_grow_x = 16,
    resize_cursor_x = 24,
    resize_cursor_grow_y = 32,
    resize_cursor_shrink_y = 64,
    resize_cursor_y = 96,
};

struct resize_handle {
    rect area;  // the owner's coordinates when added, the window's once collected
    SP<control> owner;
    int32_t cursor = 0;
    int32_t id = 0;
};
