/*
 * Finds the text control behind a view id, clamps the regions to its current view's text and has
 * the control write the HTML.
 */
#include "plugin/host/view_html_export_request.h"

#include "plugin/host/clamped_positions.h"
#include "plugin/host/plugin_view_registry.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

std::string api_view_export_to_html(uint32_t view_id, std::vector<SelectionRegion> const& regions, uint32_t flags) {
    tandril_text_control* control = plugin_views().control_of(view_id);
    if (!control) return {};
    // The counted reference keeps this view alive until the export ends, even if the control moves
    // to another view.
    SP<TextBufferView> const view = control->current_view();
    SelectionSet clamped;
    clamped.reserve(regions.size());
    // Pushed, not added: the plug-in's order is the export's order.
    for (SelectionRegion const& region : regions) clamped.push_back(clamp_region(*view->buffer, region));
    return control->styled_text_html(*view, clamped, flags);
}
