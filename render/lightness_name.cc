/*
 * Labels a colour by its HSL lightness, which rgb_to_hsl returns in the b field.
 */
#include "render/lightness_name.h"

#include "render/color_models.h"

char const* lightness_name(color c) { return rgb_to_hsl(c).b < 0.5f ? "dark" : "light"; }
