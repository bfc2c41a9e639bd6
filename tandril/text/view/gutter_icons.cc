/*
 * Collects the icons to paint beside the visible lines, going through the view's region sets and
 * merging each set's icons into one list ordered by line. Textures come from a process-wide cache
 * that is filled on demand: the first request for a path starts a load and yields no icon, and the
 * callback then notifies the view so that a later call finds the texture ready.
 */
#include "tandril/text/view/gutter_icons.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "render/texture_functions.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/region_icon_path.h"
#include "tandril/text/view/style_for_scope.h"

namespace {

// By icon path; main thread only.
std::unordered_map<std::string, uint32_t>& icon_textures() {
    static std::unordered_map<std::string, uint32_t> textures;
    return textures;
}

// The view was retained for the load.
void icon_loaded(uint32_t, void* user_data) {
    TextBufferView* view = static_cast<TextBufferView*>(user_data);
    // The notification comes before the release, since the view may be gone once this reference is
    // dropped.
    view->notify_settings_listeners();
    view->release();
}

// The slot once its texture is loaded, else no_texture_slot.
uint32_t loaded_icon(TextBufferView& view, std::string const& path) {
    auto& textures = icon_textures();
    auto found = textures.find(path);
    if (found == textures.end()) {
        // The callback gets a bare pointer, so this reference keeps the view alive until then. It
        // is given back exactly once, by icon_loaded or, when there is no slot, just below.
        view.retain();
        uint32_t const slot = px_load_texture(path.c_str(), icon_loaded, &view);
        // No loader: nothing will call back.
        if (slot == no_texture_slot) {
            view.release();
            return no_texture_slot;
        }
        // Stored while still loading, so that further calls don't start a second load. A failed
        // request isn't stored and is tried again next time.
        found = textures.emplace(path, slot).first;
    }
    return px_texture_is_loaded(found->second) ? found->second : no_texture_slot;
}

bool overlaps(SelectionRegion const& r, SelectionRegion const& visible) {
    // Both ends are inclusive, so an empty region at the edge of the visible range counts.
    return r.begin() <= visible.end() && r.end() >= visible.begin();
}

}  // namespace

std::vector<gutter_icon> gutter_icons(TextBufferView& view, SelectionRegion visible) {
    std::vector<gutter_icon> icons;
    string_table& atoms = view.buffer->region_key_atoms();
    for (auto const& [key, entry] : view.regions()) {
        if (entry.scope_id == no_region_text || entry.icon_id == no_region_text || entry.regions.empty()) continue;
        substring const icon = atoms.string32(entry.icon_id);
        uint32_t const texture =
            loaded_icon(view, region_icon_path(std::string_view(icon.begin, static_cast<size_t>(icon.end - icon.begin))));
        if (texture == no_texture_slot) continue;
        uint32_t const colour = style_for_scope(view, atoms.string32(entry.scope_id)).foreground.to_rgba32();
        // Starts afresh for each set: a line gets at most one icon per set, but may get one from
        // several sets.
        int64_t last_line = -1;
        size_t const first_of_set = icons.size();
        for (SelectionRegion const& r : entry.regions) {
            if (!overlaps(r, visible)) continue;
            int64_t const line = line_begin(view, r.begin());
            if (line == last_line) continue;
            last_line = line;
            icons.push_back({line, texture, colour});
        }
        std::inplace_merge(icons.begin(), icons.begin() + static_cast<std::ptrdiff_t>(first_of_set), icons.end(),
                           [](gutter_icon const& x, gutter_icon const& y) { return x.line_start < y.line_start; });
    }
    return icons;
}
