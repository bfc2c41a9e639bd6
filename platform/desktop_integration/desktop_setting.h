#pragma once
// Reading one desktop setting by running its reader program.

#include <string>

// How long a reader may take before it counts as giving no value.
inline constexpr int desktop_setting_time_limit_ms = 2000;

// Runs the command line through the shell and returns its output with
// surrounding spaces, tabs, line breaks and quotes removed. Empty when it
// did not run, exited with a non-zero status or took longer than the limit
// (it is then killed), so a stalled reader cannot freeze the editor.
std::string read_desktop_setting(char const* command_line, int time_limit_ms = desktop_setting_time_limit_ms);
