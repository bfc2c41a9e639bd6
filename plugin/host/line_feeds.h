#pragma once
// Text from outside with every "\r\n" and lone "\r" turned into "\n", the
// form the buffers hold.

#include <string>

std::string with_line_feeds(std::string const& text);
