#include "platform/dialogs/font_size.h"

int32_t font_points_from_pango(int pango_size) {
    int const points = pango_size / 1024;
    // As an unsigned number a negative quotient is above 100 too.
    if (static_cast<unsigned>(points) > 100 || pango_size < 4 * 1024) return 0;
    return points;
}
