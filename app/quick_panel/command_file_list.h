#pragma once
// command_file_list: the command palette's fixed entries, from every
// package's ".corvane-commands" file (JSON with comments: an array of
// {"caption", "command", "args", "platform"}), sorted by caption. The files
// are read in the background; a change of any of them reloads them all, and
// the old entries stay until the new ones replace them at once. Main thread
// only.

#include <vector>

#include "core/memory_arena.h"
#include "core/parsed_resources_load.h"
#include "core/substring.h"
#include "core/value.h"

class resource_loader;

struct command_file_entry {
    substring caption;
    // The name, and the arguments' text after a space unless they are null
    // or an empty object.
    substring command;
};

class command_file_list {
public:
    static constexpr char const file_pattern[] = "*.corvane-commands";

    // Starts the first load. The resource loader must outlive the list.
    explicit command_file_list(resource_loader* resources);
    ~command_file_list();
    command_file_list(command_file_list const&) = delete;
    command_file_list& operator=(command_file_list const&) = delete;

    // Reads every file again; a request during a load runs once that load
    // is in, so the last change is always served.
    void load();
    std::vector<command_file_entry> const& entries() const { return entries_; }

private:
    void accept(std::vector<value> const& files);

    std::vector<command_file_entry> entries_;
    memory_arena arena;
    resource_loader* const resources;
    parsed_resources_load* pending = nullptr;
    bool load_requested = false;
};

// Whether an entry with this "platform" member (null when absent) is kept:
// no string, exactly "Linux", or a "!" before any other name.
bool command_entry_for_this_platform(value const* platform);

// One element of a command file ({"caption", "command", "args",
// "platform"}) as an entry with its texts in the arena; false for an element
// without a caption or command string, or for another platform.
bool command_file_entry_from_value(value const& element, memory_arena* arena, command_file_entry* out);
