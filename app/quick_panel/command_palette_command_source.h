#pragma once
// The window's own palette entries (from its add-ons), appended to those of
// the command files when a palette opens.

#include <vector>

#include "app/quick_panel/command_file_list.h"
#include "core/memory_arena.h"

class command_palette_command_source {
public:
    virtual ~command_palette_command_source() = default;
    // Appends entries whose texts are copied into the arena.
    virtual void palette_commands(std::vector<command_file_entry>* entries, memory_arena* arena) = 0;
};
