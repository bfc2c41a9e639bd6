/*
 * Keeps one process-wide handler factory and asks it for a handler whenever a widget is
 * constructed.
 */
#include "tandril/text/widget/plugin_text_widget_control.h"

#include <utility>

namespace {

plugin_widget_handler_factory& installed_factory() {
    static plugin_widget_handler_factory factory;
    return factory;
}

}  // namespace

void set_plugin_widget_handler_factory(plugin_widget_handler_factory factory) {
    installed_factory() = std::move(factory);
}

plugin_text_widget_control::plugin_text_widget_control(TextServices& services, bool multi_line, SP<settings> layer,
                                                       bool widget_settings)
    : tandril_widget_control(services, multi_line, std::move(layer), widget_settings) {
    // The factory is consulted only here, so replacing it later leaves existing widgets with the
    // handler they have.
    if (installed_factory()) set_handler(installed_factory()(*this));
}
