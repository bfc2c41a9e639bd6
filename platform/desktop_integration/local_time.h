#pragma once
// Local times in the desktop's formats.

#include <ctime>
#include <string>

// GLib's date format codes applied to a broken-down local time; empty when
// formatting fails.
std::string px_format_local_time(char const* format, std::tm const& time);
