#pragma once
// Whether a command would take input through the command palette: requests
// 15 (an application command of the plug-ins), 91 (a command as a view
// finds it) and 219 (as a window finds it). Each answers true only for an
// input command that is enabled for the arguments, listed in the current
// window's palette, and that makes a first input step for them; that step
// is let go at once. Main thread.

#include <cstdint>
#include <string>

#include "core/value.h"

class command;

// The palette of the current window lists the command of that name.
bool is_command_in_palette(std::string const& name);
// The checks above for a command found by name; false for null.
bool command_accepts_input(command* found, std::string const& name, value const& args);

bool api_can_accept_input(std::string const& name, value const& args);
bool api_view_can_accept_input(uint32_t view_id, std::string const& name, value const& args);
bool api_window_can_accept_input(uint32_t window_id, std::string const& name, value const& args);
