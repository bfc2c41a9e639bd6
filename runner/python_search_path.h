#pragma once
// The embedded interpreter's module search path and its path labels, from
// the paths set up by the command line. Entries are normalised (".." and "."
// resolved) and made native; missing folders stay in the list.

#include <string>
#include <vector>

// The installation root: the executable's folder, or in development mode
// the built-in packages path + "/..".
std::string python_installation_root();
// The system's standard library folders (in place of the runner's own zip),
// then the runner's own folders, the lib path's version folders
// ("/python33" only when the Python 3.3 runner is disabled), the built-in
// packages and the packages.
std::vector<std::string> python_search_path(bool python33_disabled);
// plugin_runner-3.3's six entries: the runner's 3.3 zip and folders (in
// the development layout the packages folder before the runner's source
// folder), the lib path's "/python33", the built-in packages, the packages.
std::vector<std::string> python33_search_path();
// Folder and label pairs: the installation root "install", the data path
// "data".
std::vector<std::string> python_path_labels();

std::string normalized_native_path(std::string const& path);
