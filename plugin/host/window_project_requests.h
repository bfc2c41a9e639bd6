#pragma once
// The window requests that read the window's folders, project and
// workspace and replace its project data. Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "core/value.h"

// Each folder's root in the folder list's order, in native form.
std::vector<std::string> api_window_folders(uint32_t window_id);
// As stored; empty without one or when the window is gone.
std::string api_window_project_file_name(uint32_t window_id);
std::string api_window_workspace_file_name(uint32_t window_id);
// A copy; null when the window is gone.
value api_window_get_project_data(uint32_t window_id);
// Applied and, with a project file, written. Always 0.
int32_t api_window_set_project_data(uint32_t window_id, value const& data);
