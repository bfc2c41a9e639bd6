#pragma once
// What a catalogue of one of a window's folders lists: the window's
// "file_exclude_patterns", "folder_exclude_patterns" and
// "binary_file_patterns" joined by the folder's own lists. The side bar,
// goto anything and the index all scan a folder through these.

#include <string>
#include <vector>

#include "app/window/folders/folder_options.h"
#include "core/include_exclude_filter.h"
#include "core/parsed_pattern.h"

class settings;

struct folder_filters {
    include_exclude_filter files;
    include_exclude_filter folders;
    std::vector<parsed_pattern> binary;
};

folder_filters folder_filters_of(settings const* window_settings, folder_options const& options);

// Each string of the list parsed as a pattern.
std::vector<parsed_pattern> patterns_of(std::vector<std::string> const& list);
