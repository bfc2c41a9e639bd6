#pragma once
// The plug-in host's side of the editor's text controls: each control that
// builds its command list gets the plug-ins' text commands for its view,
// and a plug-in handler that unregisters the control when it goes.

#include "plugin/plugin_loader.h"

class host_plugin_loader : public plugin_loader {
public:
    void create_text_commands(text_control_interface& control, std::vector<command*>* out) override;
};
