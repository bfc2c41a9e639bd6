#pragma once
// Where a tool tip of a given size opens for an anchor (window coordinates)
// of a window whose content starts at origin on the screen: below the
// anchor, inside the monitor that holds the anchor's centre, above it when
// it would leave the monitor's bottom. Screen coordinates.

#include <vector>

#include "render/geometry.h"

struct px_monitor;

vec2 tool_tip_position(rect anchor, vec2 origin, double width, double height);
// The same for given monitors, and whether to keep to them (not on Wayland).
vec2 tool_tip_position(rect anchor, vec2 origin, double width, double height, std::vector<px_monitor> const& monitors,
                       bool clamp);
