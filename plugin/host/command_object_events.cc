#include "plugin/host/command_object_events.h"

#include <cstdint>

#include "plugin/host/plugin_view_registry.h"
#include "plugin/plugin_runner_table.h"
#include "plugin/python_version.h"
#include "plugin/transport/send_helper.h"

namespace {

enum : uint32_t {
    event_description = 48,
    event_input_description = 49,
    event_run = 50,
    event_is_enabled = 51,
    event_is_visible = 52,
    event_is_checked = 53,
    event_create_input_handler = 54,
    event_setup = 55,
    event_preview = 56,
    event_validate = 57,
    event_cancel = 58,
    event_confirm = 59,
    event_description_for_text = 60,
};

// Sends to the runner of `version` when it runs; `empty` otherwise and when
// no reply comes.
template <typename Result, typename... Args>
Result ask(int version, uint32_t event_id, Result empty, Args const&... args) {
    int const index = python_version_to_runner(version);
    if (index < 0 || plugin_runner(uint64_t(index)).running.load() != 1) return empty;
    std::optional<Result> answer = send_helper<Result>(event_id, uint64_t(index)).send_message(args...);
    return answer ? std::move(*answer) : std::move(empty);
}

}  // namespace

std::string plugin_object_description(int version, plugin_api::object_id object, value const& args) {
    return ask(version, event_description, std::string(), object, args);
}

std::string plugin_object_input_description(int version, plugin_api::object_id object) {
    return ask(version, event_input_description, std::string(), object);
}

bool plugin_object_is_visible(int version, plugin_api::object_id object, value const& args) {
    return ask(version, event_is_visible, false, object, args);
}

bool plugin_object_is_checked(int version, plugin_api::object_id object, value const& args) {
    return ask(version, event_is_checked, false, object, args);
}

std::pair<plugin_api::object_id, std::string> plugin_object_create_input_handler(int version,
                                                                                plugin_api::object_id object,
                                                                                value const& args) {
    return ask(version, event_create_input_handler, std::pair<plugin_api::object_id, std::string>(), object, args);
}

plugin_input_setup plugin_object_setup(int version, plugin_api::object_id object, value const& args) {
    return ask(version, event_setup, plugin_input_setup(), object, args);
}

std::pair<std::string, int32_t> plugin_object_preview(int version, plugin_api::object_id object,
                                                      value const& chosen) {
    return ask(version, event_preview, std::pair<std::string, int32_t>(), object, chosen);
}

bool plugin_object_validate(int version, plugin_api::object_id object, value const& chosen, value const& text) {
    return ask(version, event_validate, false, object, chosen, text);
}

int32_t plugin_object_cancel(int version, plugin_api::object_id object) {
    return ask(version, event_cancel, int32_t(0), object);
}

int32_t plugin_object_confirm(int version, plugin_api::object_id object, value const& chosen, value const& text) {
    return ask(version, event_confirm, int32_t(0), object, chosen, text);
}

std::string plugin_object_description_for_text(int version, plugin_api::object_id object, value const& chosen,
                                               std::string const& text) {
    return ask(version, event_description_for_text, std::string(), object, chosen, text);
}

void plugin_object_run_with_edit_token(int version, plugin_api::object_id object, value const& args) {
    plugin_view_registry& views = plugin_views();
    uint32_t const token = views.add_edit_token();
    ask(version, event_run, int32_t(0), object, int32_t(token), args);
    views.remove_edit_token(token);
}

bool plugin_object_is_enabled(int version, plugin_api::object_id object, value const& args) {
    return ask(version, event_is_enabled, false, object, args);
}
