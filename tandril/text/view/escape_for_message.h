#pragma once
// A search text as a status message shows it: tabs and newlines written as
// the two characters \t and \n, so the message stays on one line.

#include <string>

std::string escape_for_message(std::string const& text);
