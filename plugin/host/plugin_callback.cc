#include "plugin/host/plugin_callback.h"

#include "plugin/host/runner_events.h"
#include "plugin/plugin_runner_table.h"
#include "plugin/python_version.h"
#include "plugin/transport/send_helper.h"

namespace {

enum : uint32_t {
    event_on_text_changed = 61,
    event_on_revert = 62,
    event_on_reload = 63,
    event_call_void = 64,
    event_call_optional_string = 65,
    event_call_optional_strings = 66,
    event_call_string = 67,
    event_call_bool = 68,
    event_call_int = 69,
    event_call_value = 70,
    event_call_int_value = 71,
};

// The runner of `version` while it runs and is online, else -1: these
// events wait for an answer.
int64_t online_runner(int version) {
    int const index = python_version_to_runner(version);
    if (index < 0) return -1;
    plugin_runner_entry const& runner = plugin_runner(uint64_t(index));
    return runner.running.load() == 1 && runner.online.load() ? index : -1;
}

template <typename... Args>
void call(int version, uint32_t event_id, Args const&... args) {
    int64_t const index = online_runner(version);
    if (index >= 0) send_helper<int32_t>(event_id, uint64_t(index)).send_message(args...);
}

}  // namespace

plugin_callback::~plugin_callback() { plugin_object_dec_ref(version, object); }

void plugin_callback::call_void() const { plugin_call_void(version, object); }

void plugin_callback::call_string(std::string const& text) const { plugin_call_string(version, object, text); }

void plugin_callback::call_optional_string(std::optional<std::string> const& text) const {
    call(version, event_call_optional_string, object, text);
}

void plugin_callback::call_optional_strings(std::optional<std::vector<std::string>> const& texts) const {
    call(version, event_call_optional_strings, object, texts);
}

void plugin_callback::call_value(value const& v) const { call(version, event_call_value, object, v); }

void plugin_callback::call_bool(bool flag) const { call(version, event_call_bool, object, flag); }

void plugin_callback::call_int(int32_t number) const { call(version, event_call_int, object, number); }

void plugin_callback::call_int_value(int32_t number, value const& data) const {
    call(version, event_call_int_value, object, number, data);
}

void plugin_callback::on_text_changed(std::vector<plugin_api::text_change> const& changes) const {
    call(version, event_on_text_changed, object, changes);
}

void plugin_callback::on_revert() const { call(version, event_on_revert, object); }

void plugin_callback::on_reload() const { call(version, event_on_reload, object); }

void plugin_call_void(int version, plugin_api::object_id object) { call(version, event_call_void, object); }

void plugin_call_string(int version, plugin_api::object_id object, std::string const& text) {
    call(version, event_call_string, object, text);
}
