#pragma once
// The gutter icons of a view's named region sets: one per line holding the
// start of a visible region of a set with a scope and an icon, hidden sets
// included.

#include <vector>

#include "tandril/text/control/interfaces/token_renderer.h"

class TextBufferView;

// Icons whose texture is not loaded yet are left out; their loading starts
// here, and its end tells the view's settings listeners so that it paints
// again. Textures are kept for the whole process, by path.
std::vector<gutter_icon> gutter_icons(TextBufferView& view, SelectionRegion visible);
