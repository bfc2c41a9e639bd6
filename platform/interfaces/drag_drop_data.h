#pragma once
// The payload of a native drag: what the editor's drag sources (selected
// text, tabs) offer other programs, and what an incoming drop is wrapped in.
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "core/substring.h"
#include "render/geometry.h"

class px_render_context;

// Allowed and accepted actions.
inline constexpr int px_drag_copy = 1;
inline constexpr int px_drag_move = 2;

struct px_drag_drop_data {
    virtual ~px_drag_drop_data() = default;
    // The point of the drag image under the pointer.
    virtual vec2 hot_spot() const = 0;
    virtual vec2 image_size() const = 0;
    virtual void draw_image(px_render_context* context, double x, double y, double width, double height) const = 0;
    // MIME types in order of preference; each lives as long as the payload.
    virtual std::vector<substring> targets() const = 0;
    // px_drag_copy and px_drag_move bits.
    virtual int actions() const = 0;
    // Appends the payload as UTF-8 text; false when there is none.
    virtual bool get_text(substring type, std::string* text) const = 0;
    // The payload as one 8-byte value, for drags inside the process.
    virtual bool get_data(substring type, uint64_t* value) const = 0;
    // Removes the dragged content after a move.
    virtual void delete_data(substring type) = 0;
};
