#include "plugin/host/api_text_command.h"

#include "plugin/host/plugin_view_registry.h"
#include "plugin/host/runner_events.h"
#include "tandril/text/control/tandril_text_control.h"

api_text_command::api_text_command(text_control_interface& control, int version, plugin_api::object_id object,
                                   std::string name)
    : text_command(control), version(version), object(object), command_name(std::move(name)) {}

api_text_command::~api_text_command() { plugin_object_dec_ref(version, object); }

bool api_text_command::is_enabled(value const& args) { return plugin_object_is_enabled(version, object, args); }

void api_text_command::run_text(SP<TextBufferView> const&, value const& args) {
    plugin_view_registry& views = plugin_views();
    uint32_t const token = views.add_edit_token();
    plugin_object_run(version, object, token, args);
    views.remove_edit_token(token);
}
