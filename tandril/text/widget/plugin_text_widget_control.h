#pragma once
// A text widget the plug-ins see: panels, their entries and the quick
// panels use it, so plug-in listeners and commands work there too. Its
// plug-in handler comes from the factory the plug-in layer installs; with
// none installed the widget has no handler.

#include <functional>
#include <memory>

#include "plugin/plugin_handler.h"
#include "tandril/text/widget/tandril_widget_control.h"

using plugin_widget_handler_factory = std::function<std::unique_ptr<plugin_handler>(tandril_text_control&)>;

// Replaces the factory; an empty one removes it. Main thread only.
void set_plugin_widget_handler_factory(plugin_widget_handler_factory factory);

class plugin_text_widget_control : public tandril_widget_control {
public:
    plugin_text_widget_control(TextServices& services, bool multi_line, SP<settings> layer, bool widget_settings);
};
