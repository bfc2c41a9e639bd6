#pragma once
// Filled rectangles queued as instances and drawn together: plain ones up
// to 1024 per call, textured ones up to 1024 per texture and tiling flag.
// At the flush plain rectangles go first, then each texture's group in the
// order the groups were made.

#include <cstdint>
#include <vector>

#include "render/render_context.h"

class gl_render_data;

inline constexpr unsigned gl_rect_batch_limit = 1024;

class gl_rect_batch {
public:
    explicit gl_rect_batch(gl_render_data& data) : data(data) {}
    ~gl_rect_batch() { flush(); }
    gl_rect_batch(gl_rect_batch const&) = delete;
    gl_rect_batch& operator=(gl_rect_batch const&) = delete;

    // A rectangle in view space (y up); `scale` picks the texture's 1x, 2x
    // or 3x image.
    void add(rect_style const& style, double x0, double bottom, double x1, double top, double scale);
    void flush();

    int nesting = 1;

private:
    struct group {
        uint32_t slot;
        unsigned texture;
        float width;
        float height;
        uint32_t flags;
        std::vector<float> instances;  // 12 floats each
    };

    void flush_plain();
    void flush_group(group& g);

    gl_render_data& data;
    std::vector<float> plain;  // 8 floats each
    std::vector<group> groups;
};
