#include "plugin/host/api_text_command.h"

#include "plugin/host/api_command_input_handler.h"
#include "plugin/host/command_object_events.h"
#include "plugin/host/runner_events.h"
#include "tandril/text/control/tandril_text_control.h"

api_text_command::api_text_command(text_control_interface& control, int version, plugin_api::object_id object,
                                   std::string name)
    : text_command(control), version(version), object(object), command_name(std::move(name)) {}

api_text_command::~api_text_command() { plugin_object_dec_ref(version, object); }

std::string api_text_command::caption(value const& args) {
    std::string described = plugin_object_description(version, object, args);
    return described.empty() ? text_command::caption(args) : described;
}

bool api_text_command::is_enabled(value const& args) { return plugin_object_is_enabled(version, object, args); }

bool api_text_command::is_visible(value const& args) { return plugin_object_is_visible(version, object, args); }

bool api_text_command::is_checked(value const& args) { return plugin_object_is_checked(version, object, args); }

std::string api_text_command::input_description() { return plugin_object_input_description(version, object); }

next_input_answer api_text_command::create_input_handler(value const& args, value_map const*) {
    return plugin_input_step(version, plugin_object_create_input_handler(version, object, args));
}

void api_text_command::run_text(SP<TextBufferView> const&, value const& args) {
    plugin_object_run_with_edit_token(version, object, args);
}
