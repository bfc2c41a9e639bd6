#pragma once
// The status-bar line that commands report through, when the process has a
// notification manager (tests and tools may run without one).

#include <string>

void show_command_status(std::string const& text);
