#pragma once
// "dark" or "light": how a background is labelled for HTML documents and
// plug-ins, by its HSL lightness.

#include "render/color.h"

// "dark" when the HSL lightness is below 0.5, else "light".
char const* lightness_name(color c);
