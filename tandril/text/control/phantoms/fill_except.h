#pragma once
// Filling a rectangle except where later drawing is known to cover it with
// opaque colour (the phantoms' controls, which fill their boxes): those
// pixels would be filled twice. Each hole is first shrunk to the whole
// device pixels inside it, so that the pieces filled around it meet at
// pixel edges and every pixel not filled lies inside the hole.

#include <span>

#include "render/geometry.h"
#include "render/render_context.h"

void fill_except(px_render_context* context, rect_style const& style, rect box, std::span<rect const> holes);
