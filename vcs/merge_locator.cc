/*
 * Derives the paths of a separate git client's executable and preferences from fixed places,
 * testing the disk to choose between them.
 */
#include "vcs/merge_locator.h"

#include "core/application_paths.h"
#include "core/file_info.h"
#include "core/path_functions.h"

// For an editor_dir of /opt/editor the first place lies under /opt, and it wins when both files
// exist.
std::string locate_merge_executable(substring editor_dir, substring fallback) {
    // The client is installed beside the editor's own installation folder.
    std::string const beside = branch_path(editor_dir).str() + "/corvane_merge/corvane_merge";
    if (file_exists(beside.c_str())) return beside;
    std::string const system_wide = fallback.str();
    if (file_exists(system_wide.c_str())) return system_wide;
    return {};
}

std::string locate_merge_executable() {
    return locate_merge_executable(get_executable_path(), "/opt/corvane_merge/corvane_merge");
}

std::string locate_merge_preferences(substring executable) {
    std::string data = branch_path(executable).str() + "/Data";
    // Only the folder is tested, not the preferences file in it.
    if (!directory_exists(data.c_str())) data = application_data_path("Corvane Merge", false);
    return data + "/Packages/User/Preferences.corvane-settings";
}
