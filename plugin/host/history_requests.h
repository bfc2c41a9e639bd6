#pragma once
// The application's histories plug-ins read: the recent folders and the
// recent projects, newest first; empty without a window list and after the
// runners were stopped.

#include <string>
#include <vector>

std::vector<std::string> api_folder_history();
// Each recent workspace as its project file when that file exists, else as
// it is.
std::vector<std::string> api_project_history();
