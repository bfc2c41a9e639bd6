#include "plugin/host/history_requests.h"

#include "app/window/window_list.h"
#include "core/file_info.h"
#include "core/history_list.h"
#include "core/path_functions.h"
#include "plugin/host/plugin_windows.h"
#include "plugin/host/runner_supervision.h"

namespace {

constexpr char const project_extension[] = "corvane-project";

window_list* application_list() {
    plugin_window_source* source = current_plugin_window_source();
    return source && !plugin_runners_stopped() ? source->application_list() : nullptr;
}

std::vector<std::string> entries(history_list const& history) {
    std::vector<std::string> result;
    for (std::string const& entry : history) result.push_back(entry);
    return result;
}

}  // namespace

std::vector<std::string> api_folder_history() {
    window_list* list = application_list();
    return list ? entries(list->folder_history()) : std::vector<std::string>();
}

std::vector<std::string> api_project_history() {
    window_list* list = application_list();
    if (!list) return {};
    std::vector<std::string> result;
    for (std::string const& workspace : list->workspace_history()) {
        std::string const project = with_extension(substring(workspace), substring(project_extension));
        result.push_back(file_exists(project.c_str()) ? project : workspace);
    }
    return result;
}
