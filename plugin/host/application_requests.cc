#include "plugin/host/application_requests.h"

#include <algorithm>

#include "core/command_string.h"
#include "core/expand_variables.h"
#include "core/log.h"
#include "core/main_thread_queue.h"
#include "platform/menu_delegate.h"
#include "plugin/host/plugin_callback.h"
#include "plugin/host/runner_events.h"
#include "tandril/text/lexer/scope_selector.h"

void api_log_message(std::string const& text) { log_partial_message(text.data(), text.size()); }

void api_set_timeout(int version, plugin_api::object_id callback, int32_t delay_ms) {
    px_run_on_main_thread(
        [version, callback]() {
            plugin_call_void(version, callback);
            plugin_object_dec_ref(version, callback);
        },
        std::max(delay_ms, 0));
}

int32_t api_run_command(std::string const& name, value const& args) {
    if (px_menu_delegate* delegate = px_get_menu_delegate())
        delegate->run_menu_command(substring(format_command_string(substring(name), args)), nullptr, nullptr, false,
                                   true);
    return 0;
}

value api_expand_variables(value const& v, std::map<std::string, std::string> const& variables) {
    value result = v;
    if (result.kind() == vkSTRING) {
        result = value(expand_variables(variables, substring(v.as_string())));
    } else if (result.kind() == vkARRAY) {
        for (value& item : result.as_array()) item = api_expand_variables(item, variables);
    } else if (result.kind() == vkOBJECT) {
        for (auto& entry : result.as_object()) entry.second = api_expand_variables(entry.second, variables);
    }
    return result;
}

uint64_t api_score_selector(std::string const& scope, std::string const& selector) {
    return score_selector(substring(selector), substring(scope));
}
