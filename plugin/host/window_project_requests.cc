#include "plugin/host/window_project_requests.h"

#include "app/window/edit_window.h"
#include "app/window/folders/folder_list.h"
#include "core/path_functions.h"
#include "plugin/host/plugin_windows.h"

std::vector<std::string> api_window_folders(uint32_t window_id) {
    edit_window* window = find_window_by_id(window_id);
    ::folder_list* folders = window ? window->folder_list() : nullptr;
    if (!folders) return {};
    std::vector<std::string> paths;
    for (int i = 0; i < folders->folder_count(); ++i) paths.push_back(convert_to_native_path(folders->folder_at(i).path));
    return paths;
}

std::string api_window_project_file_name(uint32_t window_id) {
    edit_window* window = find_window_by_id(window_id);
    return window ? window->project_path() : std::string();
}

std::string api_window_workspace_file_name(uint32_t window_id) {
    edit_window* window = find_window_by_id(window_id);
    return window ? window->workspace_path() : std::string();
}

value api_window_get_project_data(uint32_t window_id) {
    edit_window* window = find_window_by_id(window_id);
    return window ? window->project_data() : value();
}

int32_t api_window_set_project_data(uint32_t window_id, value const& data) {
    if (edit_window* window = find_window_by_id(window_id)) window->set_project_data(data);
    return 0;
}
