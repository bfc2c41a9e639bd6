#pragma once
// The clipboard as plug-ins use it: writing text, and reading it at once or
// later through a callback. A size limit of 1 or more turns a longer text
// into the empty one; 0 or less means no limit.

#include <cstdint>
#include <string>

#include "plugin/transport/api_records.h"

void api_set_clipboard(std::string const& text);
// With every line break a line feed.
std::string api_get_clipboard(int64_t size_limit);
// The runner of `version` gets event 67 with the text, unchanged, exactly
// once, then lets the object go (event 47); with the empty text at once
// when the read cannot start.
void api_get_clipboard_async(int version, plugin_api::object_id callback, int64_t size_limit);
