#pragma once
// A plug-in's callback object as the editor holds it: the runner that sent
// it (by version number) and its object id. Calling sends one of the events
// 61 to 71; the last reference going away lets the runner drop the object
// (event 47). Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/value.h"
#include "plugin/transport/api_records.h"

class plugin_callback : public ref_counted {
public:
    plugin_callback(int version, plugin_api::object_id object) : version(version), object(object) {}
    ~plugin_callback() override;
    plugin_callback(plugin_callback const&) = delete;
    plugin_callback& operator=(plugin_callback const&) = delete;

    void call_void() const;
    void call_string(std::string const& text) const;
    void call_optional_string(std::optional<std::string> const& text) const;
    void call_optional_strings(std::optional<std::vector<std::string>> const& texts) const;
    void call_value(value const& v) const;
    void call_bool(bool flag) const;
    void call_int(int32_t number) const;
    void call_int_value(int32_t number, value const& data) const;
    // A buffer listener's events 61 to 63.
    void on_text_changed(std::vector<plugin_api::text_change> const& changes) const;
    void on_revert() const;
    void on_reload() const;

    int const version;
    plugin_api::object_id const object;
};

// The events by themselves, for callbacks the runner drops on its own side.
void plugin_call_void(int version, plugin_api::object_id object);
void plugin_call_string(int version, plugin_api::object_id object, std::string const& text);
