#pragma once
// A plug-in runs a command in a window as a key binding would; the answer
// is 0 whether or not anything ran it.

#include <cstdint>
#include <string>

#include "core/value.h"

int32_t api_window_run_command(uint32_t window_id, std::string const& name, value const& args);
