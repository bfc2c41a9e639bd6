/*
 * Finds the shape kind for a position from a list of regions and maps kinds to GDK cursor numbers.
 */
#include "platform/pointer_shapes.h"

#include <algorithm>

int gdk_cursor_type_of_kind(int kind) {
    switch (kind) {
        case 0: return no_cursor_type;
        case 1:
        case 2: return 152;  // xterm
        case 3: return 60;   // hand2
        case 8:
        case 16:
        case 24: return 108;  // sb_h_double_arrow
        case 32:
        case 64:
        case 96: return 116;  // sb_v_double_arrow
        default: return 52;   // fleur
    }
}

int cursor_kind_at(std::vector<px_cursor_region> const& regions, double x, double y) {
    int kind = -1;
    for (px_cursor_region const& region : regions) {
        if (x < region.left || x >= region.right || y < region.top || y >= region.bottom) continue;
        // Kinds 16 and 32 combine to 48, which gdk_cursor_type_of_kind shows with its default
        // cursor; 2 and 8 give 8, the larger.
        kind = (kind > 7 && region.kind > 7) ? (kind | region.kind) : std::max(kind, region.kind);
    }
    return kind;
}
