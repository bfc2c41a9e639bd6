#pragma once
// Where a project's folders are: the folder its file lies in, against which
// the entries' relative paths are read, and the member that lists them.

#include <string>

#include "core/substring.h"

class value;

// The folder that holds a project file: "/" for a file at the root, empty
// without a project.
std::string project_folder_of(substring project_path);

// A project's folders value: its "folders" member, or "project" when it has
// none; null when neither is there or the project is not an object.
value const* project_folders_member(value const& project);
