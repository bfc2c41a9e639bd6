#pragma once
// The channels to the plug-in runners, made at start-up before anything
// could want a runner, and the editor's side of their transport.

#include <string>

// Makes the channels of every runner; false with the reason in *error,
// nothing left made.
bool init_plugin_runner_channels(std::string* error);
