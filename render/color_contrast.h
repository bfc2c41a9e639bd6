#pragma once
// WCAG luminance and contrast, the contrast-driven adjustment of a
// foreground, and the distances used to pick the nearest palette colour.

#include "render/color.h"

float relative_luminance(float r, float g, float b);
float contrast_ratio(float l1, float l2);
// fg moved towards white or black (whichever the background is far from)
// until its contrast with bg reaches ratio; fg itself when it already does.
color min_contrast(color fg, color bg, float ratio);

// Circular distance of two hues in turns, 0 to 0.5.
float hue_distance(float h1, float h2);
float saturation_distance(color hsl1, color hsl2);
float lightness_distance(color hsl1, color hsl2);
// Lower is closer; not symmetric (the second colour's saturation and
// lightness weigh in).
float color_distance(color c1, color c2);
