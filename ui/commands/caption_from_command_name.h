#pragma once
// The default caption of a command: show_overlay gives "Show Overlay".

#include <string>

#include "core/substring.h"

// Underscores become spaces; a lower-case ASCII letter at the start or right
// after an underscore becomes upper case; every other byte is kept.
std::string caption_from_command_name(substring name);
