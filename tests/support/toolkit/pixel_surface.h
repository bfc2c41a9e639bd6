#pragma once
// Pixels to paint a control tree into through the software render
// context, for tests that look at what was drawn rather than at the calls.

#include <cstdint>
#include <memory>
#include <vector>

#include "render/skia_render_context.h"

class pixel_surface {
public:
    pixel_surface(int width, int height)
        : width(width), height(height), pixels(static_cast<std::size_t>(width) * height, 0),
          drawing(std::make_unique<skia_render_context>(nullptr, pixel_buffer{pixels.data(), width, height, width},
                                                        int_rect{{0, 0}, {width, height}}, 0, 1)) {}

    px_render_context* context() { return drawing.get(); }
    // The ARGB word at (x, y).
    uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

    int const width, height;

private:
    std::vector<uint32_t> pixels;
    std::unique_ptr<skia_render_context> drawing;
};
