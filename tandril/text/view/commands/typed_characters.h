#pragma once
// The "characters" argument of the typing commands as UTF-32 text; a
// single-line control keeps only what comes before the first newline.

#include <optional>
#include <string>

#include "core/value.h"

class text_control_interface;

// Nothing when "characters" is not a string.
std::optional<std::u32string> typed_characters(text_control_interface& control, value const& args);
