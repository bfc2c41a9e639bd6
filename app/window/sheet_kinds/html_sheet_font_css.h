#pragma once
// The CSS rule that gives an HTML sheet's document the window's font: the
// face's family (its style words dropped) as a CSS string, and the point
// size, clamped to 2..128, in pixels, written the same in every locale.

#include <string>

#include "core/substring.h"

std::string html_sheet_font_css(substring face, double point_size);
