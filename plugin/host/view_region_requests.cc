/*
 * Stores, reads and erases a plug-in's named sets of regions on a view, and builds what goes with
 * them: icon paths, annotations and their callbacks. A request is turned into one region_entry,
 * with its positions clamped to the text and its scope and icon interned in the buffer, and the
 * entry is put in the view's map under the interned key. Adding and erasing end by redrawing the
 * controls that show the buffer. Annotation serials come from a single counter shared by the sets
 * made here.
 */
#include "plugin/host/view_region_requests.h"

#include <algorithm>

#include "plugin/host/find_view_by_id.h"
#include "plugin/host/plugin_callback.h"
#include "plugin/host/plugin_view_registry.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/region_entry.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

namespace {

// One counter for every annotation of the editor; the first is 1.
int64_t last_annotation_serial = 0;

// Ids come from the buffer's own table, so adding, reading and erasing all have to go through here
// to reach the same entry.
uint32_t key_id(TextBufferView& view, std::string const& key) {
    return view.buffer->region_key_atoms().intern32(substring(key));
}

// Every control showing the buffer draws its regions again.
void redraw_buffer(TextBuffer const* buffer, bool annotations) {
    plugin_views().for_each_control([&](tandril_text_control& control) {
        if (control.current_view()->buffer.get() != buffer) return;
        control.invalidate();
        // Plain regions need only the repaint; a change that may involve annotations also has to
        // renew the annotations and the layout.
        if (!annotations) return;
        control.mark_dirty(tandril_text_control::dirty_annotations);
        control.set_needs_layout();
    });
}

// Pairs regions and annotations by index and stops at the shorter list: three regions with two
// annotations give two entries. An annotation sits at its region's a end, whichever way the region
// runs.
SP<region_annotations> annotations_of(region_set_request const& request, int64_t size,
                                      SP<region_annotation_callbacks> callbacks) {
    SP<region_annotations> made(new region_annotations);
    size_t const count = std::min(request.regions.size(), request.annotations.size());
    for (size_t i = 0; i < count; ++i)
        made->entries.push_back(
            {std::clamp<int64_t>(request.regions[i].a, 0, size), request.annotations[i], ++last_annotation_serial});
    // Sorting comes after the pairing, since it breaks the match with the request's indices. Being
    // stable, it leaves annotations at the same position in the order they were given.
    std::stable_sort(made->entries.begin(), made->entries.end(),
                     [](region_annotation const& x, region_annotation const& y) { return x.position < y.position; });
    made->color = request.annotation_color;
    made->callbacks = std::move(callbacks);
    return made;
}

}  // namespace

// "dot" becomes "Packages/Theme - Default/common/dot.png", and "Packages/Theme - Default/dot.png"
// becomes the same path. Other paths with a slash pass unchanged.
std::string region_icon_path(std::string const& icon) {
    std::string const theme = "Packages/Theme - Default/";
    if (icon.find('/') == std::string::npos) return theme + "common/" + icon + ".png";
    for (char const* moved : {"dot.png", "circle.png", "bookmark.png"})
        if (icon == theme + moved) return theme + "common/" + moved;
    return icon;
}

SP<region_annotation_callbacks> plugin_annotation_callbacks(int version, plugin_api::object_id on_navigate,
                                                            plugin_api::object_id on_close) {
    if (!on_navigate && !on_close) return nullptr;
    SP<region_annotation_callbacks> made(new region_annotation_callbacks);
    if (on_navigate) {
        // The lambda holds the callback object, so it lives as long as the function stored in the
        // annotations.
        SP<plugin_callback> held(new plugin_callback(version, on_navigate));
        made->on_navigate = [held](std::string const& href) { held->call_string(href); };
    }
    if (on_close) {
        SP<plugin_callback> held(new plugin_callback(version, on_close));
        made->on_close = [held] { held->call_void(); };
    }
    return made;
}

void api_view_add_regions(uint32_t view_id, std::string const& key, region_set_request const& request,
                          SP<region_annotation_callbacks> callbacks) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view || key.empty()) return;
    region_entry entry;
    // Ends outside the text would reach the drawing as they are.
    int64_t const size = view->buffer->size();
    // Each end is clamped on its own, so a reversed region stays reversed; in a text of 10
    // characters (4, 25) becomes (4, 10).
    for (SelectionRegion const& region : request.regions)
        entry.regions.add(SelectionRegion(std::clamp<int64_t>(region.a, 0, size), std::clamp<int64_t>(region.b, 0, size)));
    string_table& atoms = view->buffer->region_key_atoms();
    if (!request.scope.empty()) entry.scope_id = atoms.intern32(substring(request.scope));
    // An empty icon must not reach region_icon_path, which would make the path of a file called
    // ".png" from it.
    if (!request.icon.empty()) entry.icon_id = atoms.intern32(substring(region_icon_path(request.icon)));
    entry.flags = request.flags;
    bool const annotated = !request.annotations.empty();
    if (annotated) {
        entry.flags |= region_has_annotations;
        entry.annotations = annotations_of(request, size, std::move(callbacks));
    }
    view->regions()[key_id(*view, key)] = std::move(entry);
    redraw_buffer(view->buffer.get(), annotated);
}

std::vector<SelectionRegion> api_view_get_regions(uint32_t view_id, std::string const& key) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return {};
    auto const found = view->regions().find(key_id(*view, key));
    return found == view->regions().end() ? std::vector<SelectionRegion>{} : found->second.regions.regions();
}

void api_view_erase_regions(uint32_t view_id, std::string const& key) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return;
    view->regions().erase(key_id(*view, key));
    // The erased set is not looked at for annotations, so the redraw assumes it had some.
    redraw_buffer(view->buffer.get(), true);
}
