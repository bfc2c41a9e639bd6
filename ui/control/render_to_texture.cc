#include <cmath>

#include "render/render_context.h"
#include "render/texture_functions.h"
#include "ui/control/control.h"
#include "ui/control/draw_control.h"

uint32_t control::render_to_texture(double scale) {
    layout_if_needed();
    rect const size = bounds();
    auto pixels = [scale](double length) {
        double const v = std::ceil(length * scale);
        return v > 0 && v < 1 << 16 ? static_cast<int32_t>(v) : 0;  // NaN and absurd sizes too
    };
    int32_t const width = pixels(size.x1);
    int32_t const height = pixels(size.y1);
    uint32_t const slot = px_create_texture(width, height, true);
    if (std::unique_ptr<px_render_context> context = px_create_texture_render_context(slot, scale)) {
        draw_control(context.get(), this, size);
    }
    return slot;
}
