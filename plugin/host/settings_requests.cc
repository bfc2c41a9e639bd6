/*
 * Serves plug-in requests on settings layers that the registry holds under ids. Loading a file or
 * asking for a view's settings registers a layer and returns its id; requests that take an id look
 * the layer up anew each time, so an unknown one falls through to a default. Writes and erases
 * notify a layer's listeners only after a real change.
 */
#include "plugin/host/settings_requests.h"

#include "core/settings_loader.h"
#include "core/string_pool.h"
#include "plugin/host/plugin_callback.h"
#include "plugin/host/plugin_host_services.h"
#include "plugin/host/plugin_settings_registry.h"
#include "plugin/host/find_view_by_id.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

namespace {

// Listeners are registered under their interned key, so that clearing a
// key drops every listener added with it.
string_pool& listener_keys() {
    static string_pool pool;
    return pool;
}

// The pointer is borrowed from the registry's entry and is meant for use within one request; it is
// null for an unknown id.
settings* layer_of(uint32_t id) {
    plugin_settings_entry const* entry = plugin_settings().find(id);
    return entry ? entry->layer.get() : nullptr;
}

std::string settings_file_name(std::string const& name) {
    // Only these two exact names are redirected, for loading and saving alike; any other name
    // passes through unchanged.
    if (name == "Base File.corvane-settings" || name == "Global.corvane-settings")
        return "Preferences.corvane-settings";
    return name;
}

}  // namespace

uint32_t api_load_settings(std::string const& name) {
    settings_loader* loader = plugin_services().settings;
    if (!loader) return 0;
    SP<settings> layer = loader->load(settings_file_name(name).c_str());
    if (!layer) return 0;
    // View id 0 marks a layer that belongs to no view, so api_settings_erase touches that layer
    // alone.
    return plugin_settings().register_settings(std::move(layer), 0);
}

void api_save_settings(std::string const& name) {
    if (settings_loader* loader = plugin_services().settings) loader->save(settings_file_name(name).c_str());
}

value api_settings_get(uint32_t id, std::string const& key) {
    settings* layer = layer_of(id);
    value const* found = layer ? layer->get(substring(key)) : nullptr;
    return found ? *found : value();
}

value api_settings_get_default(uint32_t id, std::string const& key, value const& fallback) {
    settings* layer = layer_of(id);
    value const* found = layer ? layer->get(substring(key)) : nullptr;
    // The fallback stands in for an unknown id or a key not found; a value that is found is
    // returned whatever it holds.
    return found ? *found : fallback;
}

bool api_settings_has(uint32_t id, std::string const& key) {
    settings* layer = layer_of(id);
    return layer && layer->has(substring(key));
}

int32_t api_settings_set(uint32_t id, std::string const& key, value const& v) {
    settings* layer = layer_of(id);
    if (!layer || key.empty()) return 0;
    value const* own = layer->get_own(substring(key));
    // Worked out before the set, which may overwrite what `own` points to. With 4 stored, setting
    // 4 notifies nobody and setting 2 does; a key with no own value always counts as changed.
    bool const changed = !own || !(*own == v);
    layer->set(substring(key), value(v));
    if (changed) layer->notify_changed();
    return 0;
}

int32_t api_settings_erase(uint32_t id, std::string const& key) {
    plugin_settings_entry const* entry = plugin_settings().find(id);
    if (!entry) return 0;
    if (entry->layer->erase(substring(key))) entry->layer->notify_changed();
    // A view's settings sit on its buffer's, which may hold the key too.
    if (TextBufferView* view = entry->view_id ? find_view_by_id(entry->view_id) : nullptr) {
        settings* buffer_layer = view->buffer->get_settings().get();
        if (buffer_layer && buffer_layer->erase(substring(key))) buffer_layer->notify_changed();
    }
    return 0;
}

int32_t api_settings_add_on_change(int version, uint32_t id, std::string const& key, plugin_api::object_id callback) {
    settings* layer = layer_of(id);
    if (!layer) return 0;
    void const* owner = listener_keys().intern(substring(key));
    SP<plugin_callback> held(new plugin_callback(version, callback));
    // The listener's captured reference keeps the callback alive until the listener is dropped.
    layer->add_on_change(owner, [held] { held->call_void(); });
    return 0;
}

int32_t api_settings_clear_on_change(uint32_t id, std::string const& key) {
    if (settings* layer = layer_of(id)) layer->clear_on_change(listener_keys().intern(substring(key)));
    return 0;
}

std::map<std::string, value> api_settings_to_dict(uint32_t id) {
    std::map<std::string, value> result;
    settings* layer = layer_of(id);
    if (!layer) return result;
    value_map entries;
    layer->collect_values(&entries);
    // The values can be moved out because `entries` is a local collection; the result is ordered
    // by key.
    for (auto& [key, v] : entries) result.emplace(key, std::move(v));
    return result;
}

uint32_t api_view_settings(uint32_t view_id) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view || !view->get_settings()) return 0;
    // The view's id is stored with the layer so that a later erase can find the buffer beneath it.
    return plugin_settings().register_settings(view->get_settings(), view_id);
}
