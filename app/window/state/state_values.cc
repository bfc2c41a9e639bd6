#include "app/window/state/state_values.h"

#include <cmath>

#include "app/window/project/project_folders.h"
#include "app/window/sheets/sheet_list_group.h"
#include "core/history_list.h"
#include "core/path_functions.h"

bool read_side_bar_width(value const& state, double ui_scale, double* width) {
    value const* member = nullptr;
    if (!state.find_member("side_bar_width", &member) || !member->is_number()) return false;
    double const w = member->kind() == vkINT ? double(member->as_int()) : member->as_double();
    if (!std::isfinite(w) || w < 50 * ui_scale || w > 8192) return false;
    *width = w;
    return true;
}

std::string written_project_path(std::string const& project_path, std::string const& workspace_path) {
    std::string const folder = project_folder_of(workspace_path);
    if (folder.empty()) return project_path;
    return make_relative_path(folder, project_path).str();
}

std::string read_project_path(value const& state, std::string const& workspace_path) {
    std::string path;
    if (!state.get_member("project", &path) || path.empty()) return std::string();
    std::string const folder = project_folder_of(workspace_path);
    return folder.empty() ? path : make_full_path(folder, path);
}

value new_window_file_history(history_list const& history, sheet_list const& list) {
    history_list files(history);
    for (int32_t k = 0; k < list.group_count(); ++k) {
        sheet_list::group const& g = *list.group_at(k);
        for (SP<sheet> const& s : g.tabs()) {
            if (s.get() == g.transient_sheet() || s->is_semi_transient()) continue;
            std::string name = s->file_name();
            if (!name.empty()) files.add(std::move(name));
        }
    }
    return files.to_value();
}
