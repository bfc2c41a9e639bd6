/*
 * Turns each path of the workspace history into a row, looking on disk for the project at every
 * call.
 */
#include "app/window/workspace/project_switcher_entries.h"

#include "core/file_info.h"
#include "core/history_list.h"
#include "core/path_functions.h"

std::vector<project_switcher_entry> project_switcher_entries(history_list const& workspaces) {
    std::vector<project_switcher_entry> entries;
    for (std::string const& workspace : workspaces) {
        std::string const project = with_extension(workspace, "corvane-project");
        bool const has_project = !project.empty() && file_exists(project.c_str());
        // The row opens the workspace even where it shows the project's path.
        entries.push_back({display_path(has_project ? project : workspace), workspace});
    }
    return entries;
}
