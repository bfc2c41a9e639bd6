/*
 * Turns a view's settings, scroll position, zoom, selection and persistent regions into one value,
 * and applies such a value to a view again. Zoom and settings are applied at once, while
 * selection, regions and scroll position go through the buffer's early load listeners, as they
 * need the text. Saved positions are used only if the text still has its saved size or the state
 * forces it. Numbers and positions read back are checked or clamped first, since the state may be
 * damaged or stale.
 */
#include "tandril/text/view/view_state.h"

#include <cmath>
#include <limits>
#include <string>

#include "core/settings.h"
#include "core/value_map.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/region_set_base64.h"

namespace {

// Modes a user would not expect to find again in a reopened view.
char const* const mode_keys[] = {"command_mode", "inverse_caret_state"};

value_map saved_settings(TextBufferView const& view, bool keep_modes) {
    // The buffer's value wins for a key both layers hold.
    value_map result = view.buffer->get_settings()->own_values();
    // try_emplace leaves a key that is already present: a tab_size of 4 in the buffer and 2 in the
    // view is saved as 4.
    for (auto& [key, v] : view.get_settings()->own_values()) result.try_emplace(key, std::move(v));
    if (!keep_modes)
        for (char const* key : mode_keys) result.erase(key);
    return result;
}

// Scope and icon are written as text, because their ids mean something only together with this
// string table. Large sets become one base64 string instead of an array, and read_region_set tells
// the two forms apart by the value's kind.
value saved_region_entry(TextBufferView const& view, region_entry const& entry) {
    string_table& atoms = view.buffer->region_key_atoms();
    value_map member;
    if (entry.regions.size() <= view_state_array_limit)
        member.emplace("regions", to_value(entry.regions));
    else
        member.emplace("regions", value(region_set_to_base64(entry.regions)));
    if (entry.scope_id != no_region_text) member.emplace("scope", value(atoms.string32(entry.scope_id)));
    if (entry.icon_id != no_region_text) member.emplace("icon", value(atoms.string32(entry.icon_id)));
    member.emplace("flags", value::make_int(entry.flags));
    return value(std::move(member));
}

// A missing member gives the fallback, and so does an infinity or NaN, which would otherwise
// spread into the viewport or zoom.
double member_double(value const& state, char const* key, double fallback) {
    value const* v = nullptr;
    double d = fallback;
    if (state.find_member(key, &v)) v->copy_to(&d);
    return std::isfinite(d) ? d : fallback;
}

// Clamping alone can leave a caret on a neighbour's end, which a set never
// holds; adding the clamped regions again merges it away.
SelectionSet clamped_to_text(SelectionSet const& set, int64_t size) {
    // With size 10, a region 4 to 10 and a caret at 15, the caret is clamped to 10, the region's
    // end, and adding both again leaves one region.
    SelectionSet clamped = set;
    clamped.clamp(0, size);
    SelectionSet merged;
    merged.reserve(clamped.size());
    for (SelectionRegion const& r : clamped) merged.add(r);
    return merged;
}

bool read_region_set(value const& regions, SelectionSet* out) {
    if (regions.kind() == vkSTRING) return region_set_from_base64(regions.as_string(), out);
    return from_value(regions, out);
}

// An interned id for an optional text member, or none.
uint32_t optional_text_id(TextBufferView& view, value const& member, char const* key) {
    // A member that is not a string counts as absent, so the regions are still restored, just
    // without that scope or icon.
    value const* v = nullptr;
    if (!member.find_member(key, &v) || v->kind() != vkSTRING) return no_region_text;
    return view.buffer->region_key_atoms().intern32(v->as_string());
}

// Each entry is judged alone: one with a wrong kind, missing flags or unreadable regions is
// skipped and the others are still restored. An entry under a key the view already has replaces
// it.
void restore_regions(TextBufferView& view, value const& regions) {
    int64_t const size = view.buffer->size();
    for (auto const& [key, member] : regions.as_object()) {
        if (member.kind() != vkOBJECT) continue;
        value const* flags = nullptr;
        value const* stored = nullptr;
        if (!member.find_member("flags", &flags) || flags->kind() != vkINT) continue;
        if (!member.find_member("regions", &stored)) continue;
        region_entry entry;
        SelectionSet read;
        if (!read_region_set(*stored, &read)) continue;
        entry.regions = clamped_to_text(read, size);
        uint32_t const key_id = view.buffer->region_key_atoms().intern32(key);
        if (key_id == no_region_text) continue;
        entry.scope_id = optional_text_id(view, member, "scope");
        entry.icon_id = optional_text_id(view, member, "icon");
        // Annotations are not saved, so a restored set has none.
        entry.flags = static_cast<uint32_t>(flags->as_int()) & ~region_has_annotations;
        view.regions()[key_id] = std::move(entry);
    }
}

void restore_selection_and_regions(TextBufferView& view, value const& state) {
    bool force = false;
    state.get_member("force_read_selection", &force);
    value const* v = nullptr;
    // Starts at -1, which no text size equals, so a state without buffer_size restores positions
    // only when forced. Saved at 100 and now 120, the text likewise keeps its present selection.
    long saved_size = -1;
    if (state.find_member("buffer_size", &v)) v->copy_to(&saved_size);
    int64_t const size = view.buffer->size();
    // The text changed outside: the saved positions would point elsewhere.
    if (saved_size != size && !force) return;

    SelectionSet read;
    if (state.find_member("selection", &v)) from_value(*v, &read);
    SelectionSet restored = clamped_to_text(read, size);
    // A missing or empty saved selection becomes a caret at the start, so the view is not left
    // without a region.
    if (restored.empty()) restored.add(SelectionRegion(0, 0));
    SelectionSet& selection = view.edit_selection();
    selection.clear();
    for (SelectionRegion const& r : restored) selection.push_back(r);

    if (state.find_member("regions", &v) && v->kind() == vkOBJECT) restore_regions(view, *v);
}

}  // namespace

// The scroll target is saved, not the displayed position, so a view saved in the middle of an
// animation comes back where it was heading. Of the region sets, only those flagged persistent are
// written.
value save_state(TextBufferView const& view, bool keep_modes) {
    value_map state;
    state.emplace("settings", value(saved_settings(view, keep_modes)));
    state.emplace("translation.x", value::make_double(view.viewport_target.x));
    state.emplace("translation.y", value::make_double(view.viewport_target.y));
    state.emplace("zoom_level", value::make_double(view.zoom_level));
    state.emplace("buffer_size", value::make_int(view.buffer->size()));
    state.emplace("selection", to_value(view.selection()));
    value_map regions;
    string_table& atoms = view.buffer->region_key_atoms();
    for (auto const& [key_id, entry] : view.view_selection->regions)
        if (entry.flags & region_persistent) regions.emplace(atoms.string32(key_id), saved_region_entry(view, entry));
    state.emplace("regions", value(std::move(regions)));
    return value(std::move(state));
}

void restore_state(TextBufferView& view, value const& state) {
    if (state.kind() != vkOBJECT) return;
    double const x = member_double(state, "translation.x", 0);
    double const y = member_double(state, "translation.y", 0);
    // A zoom that is not a positive scale would make every coordinate
    // conversion meaningless.
    double const zoom = member_double(state, "zoom_level", 0);
    // The upper bound keeps the narrowing to float within range. A missing or rejected zoom leaves
    // the view's present one.
    if (zoom > 0 && zoom <= std::numeric_limits<float>::max()) view.zoom_level = static_cast<float>(zoom);

    value const* v = nullptr;
    if (state.find_member("settings", &v) && v->kind() == vkOBJECT) {
        value_map entries = v->as_object();
        // Every saved setting lands in the view's layer at first, even those that came from the
        // buffer; the read_settings set off below moves the buffer-level keys back.
        view.get_settings()->assign(entries);
    }

    TextBufferView* target = &view;
    // The size test needs loaded text, so this waits for the load. The state is captured by value
    // because the caller's may be gone by then, and the view is the owner key, the same one its
    // destructor removes listeners by.
    view.buffer->add_early_load_listener(&view, [target, state] { restore_selection_and_regions(*target, state); });
    // Separate from the selection's listener, so the scroll position is restored even when a
    // changed text size makes that one give up.
    view.buffer->add_early_load_listener(&view, [target, x, y] { target->set_viewport_position(false, x, y); });

    // Comes after assign, so that the style and renderer are rebuilt from the restored settings.
    view.get_settings()->notify_changed();
}
