/*
 * Finds the folder a project file lies in and the member listing its folders, by plain lookups
 * without state; "folders" is tried first and hides "project" when present.
 */
#include "app/window/project/project_folders.h"

#include "core/path_functions.h"
#include "core/value.h"

std::string project_folder_of(substring project_path) {
    if (project_path.empty()) return std::string();
    substring const dir = branch_path(project_path);
    if (dir.empty() && *project_path.begin == '/') return "/";
    return dir.str();
}

value const* project_folders_member(value const& project) {
    value const* folders = nullptr;
    if (project.find_member("folders", &folders)) return folders;
    if (project.find_member("project", &folders)) return folders;
    return nullptr;
}
