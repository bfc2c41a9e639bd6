/*
 * Works out which sheet and window hold a view, and which other sheets show its buffer, by walking
 * the sheets and comparing pointers. Ids are handed out through the sheet, window and view
 * registers as matches are found, so a query can register an object. The walk is not cut short at
 * a match, so the requests with a single answer test that found is still 0 to keep the first one.
 */
#include "plugin/host/view_identity_requests.h"

#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "plugin/host/find_view_by_id.h"
#include "plugin/host/plugin_sheet_walk.h"
#include "plugin/host/plugin_view_registry.h"
#include "plugin/host/register_plugin_view.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

namespace {

// Null for a sheet that is not a text sheet or has no text control; callers compare against a view
// known to exist, so such a sheet does not match.
TextBufferView const* view_of_sheet(sheet& s) {
    auto* text = dynamic_cast<text_sheet*>(&s);
    return text && text->text_control() ? text->text_control()->current_view().get() : nullptr;
}

}  // namespace

uint32_t api_view_sheet_id(uint32_t view_id) {
    tandril_text_control* control = find_control_by_id(view_id);
    if (!control) return 0;
    uint32_t found = 0;
    for_each_plugin_sheet([&](edit_window&, sheet& s, bool) {
        auto* text = dynamic_cast<text_sheet*>(&s);
        if (!found && text && text->text_control() == control) found = plugin_sheet_ids().register_object(&s);
    });
    return found;
}

uint32_t api_view_window(uint32_t view_id) {
    tandril_text_control* control = find_control_by_id(view_id);
    TextBufferView const* view = control ? control->current_view().get() : nullptr;
    if (!view) return 0;
    // A control with a native window is answered from that window alone: if none of the plug-in
    // windows owns it, the result is 0 and the sheets are not searched. The walk below serves
    // controls without a native window.
    if (px_window_t* native = control->px_window()) {
        for (edit_window* w : plugin_source_windows())
            if (w->px_window() == native) return plugin_window_ids().register_object(w);
        return 0;
    }
    uint32_t found = 0;
    for_each_plugin_sheet([&](edit_window& w, sheet& s, bool) {
        if (!found && view_of_sheet(s) == view) found = plugin_window_ids().register_object(&w);
    });
    return found;
}

std::vector<uint32_t> api_view_clones(uint32_t view_id) {
    TextBufferView const* view = find_view_by_id(view_id);
    std::vector<uint32_t> clones;
    if (!view) return clones;
    for_each_plugin_sheet([&](edit_window&, sheet& s, bool transient) {
        TextBufferView const* other = view_of_sheet(s);
        // Clones are views that share the buffer object itself, not merely equal text. With tabs A
        // and B over one buffer, asking for A lists B.
        if (transient || !other || other == view || other->buffer != view->buffer) return;
        // The cast holds because view_of_sheet gave a view, which it does for text sheets with a
        // control. An id of 0 is left out of the list.
        if (uint32_t const id = register_plugin_view(static_cast<text_sheet&>(s).text_control())) clones.push_back(id);
    });
    return clones;
}
