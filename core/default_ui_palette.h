#pragma once
// The interface renderer's palette: the eleven named global colours of the
// active colour scheme, packed with red in the low byte.

#include <array>
#include <cstdint>

class settings;
class ColorSchemeStore;

// In order: foreground, background, accent, redish, orangish, yellowish,
// greenish, cyanish, bluish, purplish, pinkish.
using ui_palette = std::array<uint32_t, 11>;

// The scheme named by the layer's colour-scheme settings, or
// "Velmora.corvane-color-scheme" when they name none, taken from the store
// (the text services' colour-scheme store).
ui_palette default_ui_palette(settings const& layer, ColorSchemeStore& store);
