#pragma once
// The settings requests of plug-ins: loading and saving settings files by
// name, and reading, writing, erasing and watching a settings object by its
// id. An unknown id gives each request's fallback and changes nothing.

#include <cstdint>
#include <map>
#include <string>

#include "core/value.h"
#include "plugin/transport/api_records.h"

// "Base File" and "Global" settings name the preferences. 0 without a
// settings loader.
uint32_t api_load_settings(std::string const& name);
void api_save_settings(std::string const& name);
value api_settings_get(uint32_t id, std::string const& key);
value api_settings_get_default(uint32_t id, std::string const& key, value const& fallback);
bool api_settings_has(uint32_t id, std::string const& key);
// Listeners hear of a set only when the value changed.
int32_t api_settings_set(uint32_t id, std::string const& key, value const& v);
// On a view's settings also erases the key from its buffer's layer.
int32_t api_settings_erase(uint32_t id, std::string const& key);
// `version` is the sending runner's.
int32_t api_settings_add_on_change(int version, uint32_t id, std::string const& key, plugin_api::object_id callback);
// Drops every listener of the key, releasing their callbacks.
int32_t api_settings_clear_on_change(uint32_t id, std::string const& key);
std::map<std::string, value> api_settings_to_dict(uint32_t id);
// The id of a view's own settings layer, entered when it has none.
uint32_t api_view_settings(uint32_t view_id);
