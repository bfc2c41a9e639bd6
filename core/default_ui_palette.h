#pragma once
// The interface renderer's palette: the eleven named global colours of the
// active colour scheme, packed with red in the low byte.

#include <array>
#include <cstdint>
#include <string>

#include "core/function.h"

class settings;

// In order: foreground, background, accent, redish, orangish, yellowish,
// greenish, cyanish, bluish, purplish, pinkish.
using ui_palette = std::array<uint32_t, 11>;

// The packed global colours of the colour scheme with the given resource name.
using scheme_colors_reader = function<ui_palette(std::string const& scheme_name)>;

// The colours of the scheme named by the layer's colour-scheme settings, or
// of "Velmora.corvane-color-scheme" when they name none. The colour-scheme
// store supplies `colors_of` (tandril/text/syntax/scheme_ui_palette.h).
ui_palette default_ui_palette(settings const& layer, scheme_colors_reader colors_of);
