/*
 * Resolves a view id through the registry to its control and that control's current view, and
 * brings plug-in positions into the buffer's range. Nothing is cached, so each lookup reflects the
 * registry at that moment.
 */
#include "plugin/host/plugin_view_lookup.h"

#include <algorithm>

#include "plugin/host/plugin_view_registry.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

tandril_text_control* plugin_view_control(uint32_t view_id) { return plugin_views().control_of(view_id); }

TextBufferView* plugin_view(uint32_t view_id) {
    tandril_text_control* control = plugin_view_control(view_id);
    return control ? control->current_view().get() : nullptr;
}

int64_t clamp_point(TextBuffer const& buffer, int64_t point) { return std::clamp<int64_t>(point, 0, buffer.size()); }

SelectionRegion clamp_region(TextBuffer const& buffer, SelectionRegion region) {
    // Each end is clamped by itself, so a reversed region stays reversed: with a buffer of size
    // 10, (50, -3) becomes (10, 0).
    return SelectionRegion(clamp_point(buffer, region.a), clamp_point(buffer, region.b), region.xpos);
}
