#include "plugin/host/host_plugin_loader.h"

#include <memory>

#include "plugin/host/api_text_command.h"
#include "plugin/host/plugin_view_registry.h"
#include "plugin/host/view_plugin_handler.h"
#include "plugin/python_version.h"
#include "plugin/runner_broadcast.h"
#include "tandril/text/control/tandril_text_control.h"

namespace {

constexpr uint32_t event_create_text_commands = 46;

}  // namespace

void host_plugin_loader::create_text_commands(text_control_interface& control, std::vector<command*>* out) {
    auto* text_control = dynamic_cast<tandril_text_control*>(&control);
    if (!text_control) return;
    plugin_view_registry& views = plugin_views();
    if (!views.id_of(text_control)) {
        // A control with a handler of its own has no way to tell the
        // registry that it went, so it never gets an id.
        if (text_control->handler()) return;
        text_control->set_handler(std::make_unique<view_plugin_handler>(text_control));
    }
    uint32_t const view_id = views.register_control(text_control);
    auto const [first, second] = broadcast_command_event(event_create_text_commands, view_id);
    for (auto const& [object, name] : first) out->push_back(new api_text_command(control, python_3_3, object, name));
    for (auto const& [object, name] : second) out->push_back(new api_text_command(control, python_3_14, object, name));
}
