#pragma once
// The desktop's request to open paths (a file manager's open, the recent
// files): workspaces and projects each in the window that has them or a new
// one, files focused where one window already shows them all, else opened
// in the most recent window.

#include <string>
#include <vector>

class application_window_list;

void open_paths(application_window_list& windows, std::vector<std::string> const& paths);
