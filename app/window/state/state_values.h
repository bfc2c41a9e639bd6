#pragma once
// Members of a window's state object that stand alone: the side bar's
// width, the project path relative to the workspace, and the file history
// a new window starts with.

#include <string>

#include "core/value.h"

class history_list;
class sheet_list;

// "side_bar_width" when it is a finite number from 50 scaled pixels to
// 8192; false, leaving *width alone, otherwise.
bool read_side_bar_width(value const& state, double ui_scale, double* width);

// The "project" written: relative to the workspace's folder when it lies
// inside it, else absolute; empty without a project.
std::string written_project_path(std::string const& project_path, std::string const& workspace_path);
// The project path a state names: its "project" string, joined to the
// workspace's folder when there is a workspace; empty when none is named.
std::string read_project_path(value const& state, std::string const& workspace_path);

// The window's file history with the files of its tabs added, group by
// group and tab by tab, leaving out semi-transient and transient sheets:
// so a new window's history lists the files open in this one.
value new_window_file_history(history_list const& history, sheet_list const& list);
