/*
 * Each function picks its step from the size passed in: 23 grows to 24, 24 to 26.
 */
#include "app/commands/font_size_steps.h"

double larger_font_size(double s) {
    if (s < 24) return s + 1;
    if (s <= 35) return s + 2;
    if (s <= 123) return s + 4;
    return 128;
}

double smaller_font_size(double s) {
    if (s >= 40) return s - 4;
    if (s >= 26) return s - 2;
    if (s >= 10) return s - 1;
    return 8;
}
