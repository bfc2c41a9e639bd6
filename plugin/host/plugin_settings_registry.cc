/*
 * Keeps two maps in step: id to entry, and the pair of layer and view id back to the id.
 * Registering writes both and forget_view erases from both. The entry's SP keeps the layer alive,
 * so the raw pointer in the pair's key cannot come to mean another object.
 */
#include "plugin/host/plugin_settings_registry.h"

uint32_t plugin_settings_registry::lookup(settings const* layer, uint32_t view_id) const {
    auto const found = ids.find({layer, view_id});
    return found == ids.end() ? 0 : found->second;
}

uint32_t plugin_settings_registry::register_settings(SP<settings> layer, uint32_t view_id) {
    if (uint32_t const id = lookup(layer.get(), view_id)) return id;
    uint32_t const id = ++last_id;
    // The key reads layer.get() before the next line moves layer away.
    ids[{layer.get(), view_id}] = id;
    entries[id] = plugin_settings_entry{std::move(layer), view_id};
    return id;
}

plugin_settings_entry const* plugin_settings_registry::find(uint32_t id) const {
    auto const found = entries.find(id);
    return found == entries.end() ? nullptr : &found->second;
}

void plugin_settings_registry::forget_view(uint32_t view_id) {
    // View id 0 marks the layers of settings files, which must survive any view.
    if (view_id == 0) return;
    for (auto entry = entries.begin(); entry != entries.end();) {
        if (entry->second.view_id != view_id) {
            ++entry;
            continue;
        }
        // The pair goes first, since its key is read from the entry that the next line erases.
        ids.erase({entry->second.layer.get(), view_id});
        entry = entries.erase(entry);
    }
}

plugin_settings_registry& plugin_settings() {
    static plugin_settings_registry registry;
    return registry;
}
