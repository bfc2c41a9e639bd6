#include "core/points_to_pixels.h"

float points_to_pixels(float points) {
    // The single-precision number nearest to 4/3.
    constexpr float pixels_per_point = 1.33333337f;
    return points * pixels_per_point;
}
