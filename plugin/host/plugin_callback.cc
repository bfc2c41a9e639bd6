#include "plugin/host/plugin_callback.h"

#include "plugin/host/runner_events.h"
#include "plugin/plugin_runner_table.h"
#include "plugin/python_version.h"
#include "plugin/transport/send_helper.h"

namespace {

enum : uint32_t {
    event_call_void = 64,
    event_call_string = 67,
};

// The runner of `version` while it runs and is online, else -1: these
// events wait for an answer.
int64_t online_runner(int version) {
    int const index = python_version_to_runner(version);
    if (index < 0) return -1;
    plugin_runner_entry const& runner = plugin_runner(uint64_t(index));
    return runner.running.load() == 1 && runner.online.load() ? index : -1;
}

}  // namespace

plugin_callback::~plugin_callback() { plugin_object_dec_ref(version, object); }

void plugin_callback::call_void() const { plugin_call_void(version, object); }

void plugin_callback::call_string(std::string const& text) const { plugin_call_string(version, object, text); }

void plugin_call_void(int version, plugin_api::object_id object) {
    int64_t const index = online_runner(version);
    if (index >= 0) send_helper<int32_t>(event_call_void, uint64_t(index)).send_message(object);
}

void plugin_call_string(int version, plugin_api::object_id object, std::string const& text) {
    int64_t const index = online_runner(version);
    if (index >= 0) send_helper<int32_t>(event_call_string, uint64_t(index)).send_message(object, text);
}
