#pragma once
// The plug-in host's side of the editor's text controls: each control gets
// a plug-in handler when it is made (one made before the host was gets it
// when it builds its command list), and its command list the plug-ins'
// text commands for its view.

#include "plugin/plugin_loader.h"

class host_plugin_loader : public plugin_loader {
public:
    void create_text_commands(text_control_interface& control, std::vector<command*>* out) override;
    std::unique_ptr<plugin_handler> make_view_handler(tandril_text_control& control) override;
};
