#pragma once
// The text control's command list: the built-in commands in their fixed
// order, less the ones an input field ("is_widget") goes without, then the
// plug-ins' text commands, so that a plug-in command replaces a built-in one
// of the same name.

#include <vector>

class command;
class text_control_interface;

// Appends new command objects for `control`; the list's consumer owns them.
void create_commands(text_control_interface& control, std::vector<command*>* out);
