#pragma once
// The plug-in host's side of a text control's command list: the plug-ins'
// text commands for one control, appended after the built-in ones, so that a
// plug-in command named like a built-in one replaces it on that control.

#include <vector>

class command;
class text_control_interface;

class plugin_loader {
public:
    virtual ~plugin_loader() = default;

    // Appends the text commands of both plug-in runners for `control`; the
    // list's consumer owns them.
    virtual void create_text_commands(text_control_interface& control, std::vector<command*>* out) = 0;
};
