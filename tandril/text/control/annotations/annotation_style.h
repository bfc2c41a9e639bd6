#pragma once
// What annotations of plug-ins look like: the colour of their bar, from a
// colour text, and the style sheet of their HTML, from the view's font and
// colour scheme.

#include <cstdint>
#include <string>

#include "core/substring.h"

class TextBufferView;

// Red in the low byte; 0, for the theme's colour, when the text is shorter
// than two characters, is no "#" colour and is not exactly one CSS colour.
uint32_t annotation_colour(substring text);

// The font rule ("html { font-family: ...; font-size: ... }") with the face
// as a quoted CSS string, then the scheme's popup CSS, then the base rule
// that puts the body at the control's corner.
std::string annotation_css(substring face, float size, substring scheme_css);
std::string annotation_css(TextBufferView const& view);
