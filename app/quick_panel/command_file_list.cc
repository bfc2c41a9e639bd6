/*
 * Loads command entries from JSON files and keeps them sorted. A load hands its parsed files to
 * accept, which rebuilds the entries and their arena together. At most one load is pending;
 * requests that arrive meanwhile are folded into one more, started at the end of accept. Readers
 * of the entries hold views into the arena, valid until the next accept.
 */
#include "app/quick_panel/command_file_list.h"

#include <algorithm>

#include "core/command_string.h"
#include "core/resource_loader.h"

namespace {

constexpr char const platform[] = "Linux";

bool string_member(value const& object, char const* name, substring* out) {
    value const* member = nullptr;
    // On failure `out` is untouched. On success it points into the parsed value, so it must be
    // copied before that value goes.
    if (!object.find_member(name, &member) || member->kind() != vkSTRING) return false;
    *out = substring(member->as_string());
    return true;
}

}  // namespace

bool command_entry_for_this_platform(value const* v) {
    if (!v || v->kind() != vkSTRING) return true;
    substring const name(v->as_string());
    if (name == platform) return true;
    // "!Windows" is kept, while "!Linux" and a plain "Windows" are dropped.
    return name.begins_with(substring("!")) && name != substring("!Linux");
}

bool command_file_entry_from_value(value const& element, memory_arena* arena, command_file_entry* out) {
    if (element.kind() != vkOBJECT) return false;
    substring caption, name;
    if (!string_member(element, "caption", &caption) || !string_member(element, "command", &name)) return false;
    value const* platform_member = nullptr;
    element.find_member("platform", &platform_member);
    if (!command_entry_for_this_platform(platform_member)) return false;
    value const* args = nullptr;
    element.find_member("args", &args);
    // Missing arguments are passed as null, which leaves the command's name alone.
    std::string const command = format_command_string(name, args ? *args : value());
    *out = {dupstr(caption, arena), dupstr(substring(command), arena)};
    return true;
}

command_file_list::command_file_list(resource_loader* resources) : resources(resources) {
    resources->add_coalesced_listener(this, {file_pattern}, [this] { load(); });
    load();
}

// The listener and the pending load both hold callbacks to this object, so both are cut off before
// it goes.
command_file_list::~command_file_list() {
    resources->remove_listeners(this);
    if (pending) pending->detach();
}

void command_file_list::load() {
    if (pending) {
        load_requested = true;
        return;
    }
    load_requested = false;
    // Kept before the reads start: a loader that answers at once accepts
    // inside start().
    pending = new parsed_resources_load(file_pattern, "Error loading commands: ",
                                        [this](std::vector<value> const& files) { accept(files); });
    pending->start(resources);
}

void command_file_list::accept(std::vector<value> const& files) {
    // Cleared first, since load() below would otherwise take this finished load for a running one
    // and only note the request.
    pending = nullptr;
    // The entries point into the arena, so they go before its memory is released.
    entries_.clear();
    arena.clear();
    for (value const& file : files) {
        if (file.kind() != vkARRAY) continue;
        for (value const& element : file.as_array()) {
            command_file_entry entry;
            if (command_file_entry_from_value(element, &arena, &entry)) entries_.push_back(entry);
        }
    }
    // Captions compare byte by byte, which puts "Zoom" before "about". Equal captions keep the
    // order in which their files came.
    std::stable_sort(entries_.begin(), entries_.end(), [](command_file_entry const& a, command_file_entry const& b) {
        return std::string_view(a.caption.begin, a.caption.length()) <
               std::string_view(b.caption.begin, b.caption.length());
    });
    // Must stay last: a loader that answers at once calls accept again from here and replaces the
    // entries just built.
    if (load_requested) load();
}
