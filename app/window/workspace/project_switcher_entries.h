#pragma once
// The rows of the "Switch Project" list: the workspace history, each shown
// by its project when the project file of the same name is beside it.

#include <string>
#include <vector>

class history_list;

struct project_switcher_entry {
    std::string label;      // the path shown, the home folder as "~"
    std::string workspace;  // the workspace the row opens
};

// In the history's order, most recently used first.
std::vector<project_switcher_entry> project_switcher_entries(history_list const& workspaces);
