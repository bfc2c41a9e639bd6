#pragma once
// A picture of another control: the source is rendered once into a
// texture at the native window's scale, drawn stretched over this
// control's bounds, and rendered again at each layout. The picture does
// not follow later changes of the source; an internal drag shows one.

#include <cstdint>

#include "ui/control/control.h"

class simple_texture_control : public control {
public:
    explicit simple_texture_control(SP<control> source);
    ~simple_texture_control() override;

    void draw(px_render_context* context, rect dirty) override;
    void layout() override;

    // 0 until the first rendering.
    uint32_t texture() const { return texture_; }

private:
    // Nothing without a window to take the scale from.
    void render_picture();

    SP<control> source_;
    uint32_t texture_ = 0;
};
