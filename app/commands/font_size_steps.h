#pragma once
// The sizes "increase_font_size" and "decrease_font_size" step through:
// by 1 below 24, by 2 up to 35, by 4 above, never past 128 nor below 8.

double larger_font_size(double size);
double smaller_font_size(double size);
