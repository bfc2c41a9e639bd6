#include "plugin/host/clamped_positions.h"

#include <algorithm>

#include "tandril/text/token/buffer/text_buffer.h"

int64_t clamp_point(TextBuffer const& buffer, int64_t point) { return std::clamp<int64_t>(point, 0, buffer.size()); }

SelectionRegion clamp_region(TextBuffer const& buffer, SelectionRegion region) {
    return SelectionRegion(clamp_point(buffer, region.a), clamp_point(buffer, region.b), region.xpos);
}
