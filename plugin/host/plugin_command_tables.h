#pragma once
// Clears the command tables of every registered text control and of every
// window, so that each builds them again, with the plug-ins' commands of the
// moment, when next looked up. Main thread.

void clear_plugin_command_tables();
