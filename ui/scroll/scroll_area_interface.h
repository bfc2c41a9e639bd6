#pragma once
// A scroll area as a popup sizes it around a list: the vertical bar's
// width, the vertical scroll step (one row of a list), and the smallest and
// largest size of its viewport. Lengths in pixels.

#include "core/ref_counted.h"
#include "render/geometry.h"

class scroll_area_interface : public virtual ref_counted {
public:
    virtual double vertical_bar_width() = 0;
    virtual double vertical_step() = 0;
    virtual void set_viewport_limits(vec2 smallest, vec2 largest) = 0;
};
