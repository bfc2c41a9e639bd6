/*
 * Gives a control its view id, installing the handler that will unregister it before the registry
 * takes it in. Calling it again for a registered control returns the same id.
 */
#include "plugin/host/register_plugin_view.h"

#include <memory>

#include "plugin/host/plugin_view_registry.h"
#include "plugin/host/view_plugin_handler.h"
#include "tandril/text/control/tandril_text_control.h"

uint32_t register_plugin_view(tandril_text_control* control) {
    if (!control) return 0;
    plugin_view_registry& views = plugin_views();
    if (uint32_t const id = views.id_of(control)) return id;
    // This must follow the id lookup: a control registered here already has a handler, and would
    // otherwise get 0 the second time.
    if (control->handler()) return 0;
    // The handler takes the id back when the control goes.
    control->set_handler(std::make_unique<view_plugin_handler>(control));
    return views.register_control(control);
}
