#pragma once
// What the window asks its "command_palette" overlay for the plug-in host:
// whether the palette, opened where the keyboard focus is now, lists an
// entry whose command string is exactly the name.

#include "core/substring.h"

class command_listing {
public:
    virtual ~command_listing() = default;
    virtual bool lists_command(substring command_name) = 0;
};
