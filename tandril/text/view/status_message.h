#pragma once
// The status-bar message of the process-wide notification manager; nothing
// happens in a process that has none.

#include <string>

void set_status_message(std::string const& text);
void clear_status_message();
