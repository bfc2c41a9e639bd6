/*
 * Supplies the growth step of diff_array; the added 16 gives an empty array room for several items
 * at once.
 */
#include "core/line_diff/diff_array.h"

#include <algorithm>

namespace zgit {

bool diff_grow_array(void** items, int64_t* capacity, int64_t needed, size_t item_size) {
    int64_t const grown = std::max(needed, 2 * *capacity + 16);
    void* moved = std::realloc(*items, static_cast<size_t>(grown) * item_size);
    if (!moved) {
        // A failed realloc leaves the old block allocated.
        std::free(*items);
        *items = nullptr;
        *capacity = 0;
        return false;
    }
    *items = moved;
    *capacity = grown;
    return true;
}

}  // namespace zgit
