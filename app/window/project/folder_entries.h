#pragma once
// The folders of a project file and of a window's state: the entries as
// written ("path" relative to the project's folder, patterns, names) and the
// folders they stand for.

#include <string>
#include <vector>

#include "core/substring.h"

class value;

// One folder the side bar shows, with what of it is shown.
struct folder_entry {
    std::string path;  // absolute, without a trailing "/"
    std::string name;  // shown instead of the folder's own name when not empty
    std::vector<std::string> file_include_patterns;
    std::vector<std::string> file_exclude_patterns;
    std::vector<std::string> folder_include_patterns;
    std::vector<std::string> folder_exclude_patterns;
    std::vector<std::string> index_include_patterns;
    std::vector<std::string> index_exclude_patterns;
    std::vector<std::string> binary_file_patterns;
    bool follow_symlinks = true;

    friend bool operator==(folder_entry const&, folder_entry const&) = default;
};

// The folder that holds a project file: "/" for a file at the root, empty
// without a project.
std::string project_folder_of(substring project_path);

// A project's folders value: its "folders" member, or "project" when it has
// none; null when neither is there or the project is not an object.
value const* project_folders_member(value const& project);

// The folders a value names, in order. An array holds entries, each with a
// "path" relative to `project_folder` (or absolute, or below "~"); an object
// with "mount_points" holds paths taken as they stand. Entries without a
// usable path are skipped, and so is everything of the wrong type.
std::vector<folder_entry> read_folder_entries(value const& folders, substring project_folder);

// The array form of `folders`, paths written relative to `project_folder`
// ("." for the folder itself) when they lie inside it, and only what differs
// from the defaults.
value write_folder_entries(std::vector<folder_entry> const& folders, substring project_folder);
