#pragma once
// Font sizes: the "font_size" setting and the sizes fonts are asked for are
// in points, drawing is in pixels.

// Four thirds in single precision, nothing rounded or clamped.
float points_to_pixels(float points);
