#pragma once
// An animation of one control, owned by it; at most one of each kind. Kinds
// are key-name ids: a property's animation has the property's id.

#include <cstdint>

#include "render/geometry.h"

class px_render_context;

class control_animation {
public:
    virtual ~control_animation() = default;
    virtual uint16_t kind() const = 0;
    // False once finished; the control then deletes it.
    virtual bool step(double seconds) = 0;
    // Whether stepping changes what the control shows.
    virtual bool redraws_control() const = 0;
    virtual void draw(px_render_context*, rect) {}
};
