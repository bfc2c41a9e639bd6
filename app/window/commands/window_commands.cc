#include "app/window/commands/window_commands.h"

#include <iterator>

#include "app/window/commands/window_command_host.h"
#include "app/window/edit_window.h"
#include "app/window/folders/folder_list.h"
#include "platform/dialogs/dialog_wrappers.h"
#include "ui/commands/bound_command.h"

namespace {

char const* const built_in_names[] = {
    "console_python_version", "cancel_find", "toggle_full_screen", "toggle_distraction_free", "prompt_open_file",
    "open_file", "force_reopen_as", "open_recent_file", "clear_recent_files", "reopen_last_file", "new_file",
    "open_file_from_nav_bar", "clone_file", "close_file", "close_window", "close", "close_all", "close_by_indices",
    "close_by_index", "close_selected", "close_unselected", "close_to_right_by_index",
    "close_unmodified_to_right_by_index", "close_others_by_index", "close_unmodified", "close_deleted_files",
    "unselect_others", "unselect_to_left", "unselect_to_right", "unselect_current", "select_to_left",
    "select_to_right", "focus_to_left", "focus_to_right", "save_all", "set_layout", "next_view", "prev_view",
    "next_view_in_stack", "prev_view_in_stack", "toggle_side_bar", "toggle_status_bar", "toggle_menu", "show_panel",
    "hide_panel", "close_folder_list", "prompt_add_folder", "remove_folder", "refresh_folder_list", "open_dir",
    "save_project_as", "close_project", "save_workspace_as", "close_workspace", "prompt_select_workspace",
    "save_project_and_workspace_as", "next_result", "prev_result", "current_result", "force_next_result",
    "force_prev_result", "focus_group", "move_to_group", "toggle_minimap", "toggle_tabs", "toggle_show_open_files",
    "focus_by_index", "select_by_index", "select_last_tab", "reveal_link_source", "reveal_in_side_bar",
    "corvane_merge_open_repo", "corvane_merge_file_history", "corvane_merge_line_history",
    "corvane_merge_folder_history", "corvane_merge_blame_file", "resize_window", "delete_file", "delete_folder",
    "focus_side_bar", "open_terminal",
};

using maker = command* (*)(substring, edit_window*);
maker const makers[] = {make_bound_window_command, make_file_opening_command, make_tab_command,
                        make_interface_command,    make_folder_command,       make_git_client_command};

// Another owner's command under the window's table, which deletes what it holds.
class forwarded_command final : public command {
public:
    explicit forwarded_command(command* target) : target_(target) {}
    char const* name() const override { return target_->name(); }
    std::string caption(value const& args, value_map const* context) override {
        return target_->caption(args, context);
    }
    void run(value const& args, value_map const* context) override { target_->run(args, context); }
    bool is_enabled(value const& args, value_map const* context) override {
        return target_->is_enabled(args, context);
    }
    bool is_visible(value const& args, value_map const* context) override {
        return target_->is_visible(args, context);
    }
    bool is_checked(value const& args) override { return target_->is_checked(args); }

private:
    command* target_;
};

// The operation of a host the window may not have yet.
template <class F>
function<void()> on_host(edit_window* w, F f) {
    return [w, f] {
        if (window_command_host* h = w->command_host()) (h->*f)();
    };
}

bool has_folders(edit_window* w) { return w->folder_list()->folder_count() > 0; }

// The folder chooser at the window's default directory; one chosen folder
// is also expanded in the side bar.
void prompt_add_folder(edit_window* w) {
    select_folder_dialog(w->px_window(), w->default_directory(), true,
                         [ref = w->back_reference()](path_list_result const& chosen) {
                             if (!ref->window || !chosen.has_value) return;
                             unsigned const flags =
                                 drop_folders_only | (chosen.paths.size() == 1 ? drop_expand_folder : 0u);
                             for (std::string const& path : chosen.paths) ref->window->open_dropped_path(path, flags);
                         });
}

}  // namespace

std::vector<command*> make_window_commands(edit_window* window, command* chain) {
    std::vector<command*> out;
    for (char const* name : built_in_names) {
        for (maker make : makers) {
            if (command* c = make(name, window)) {
                out.push_back(c);
                break;
            }
        }
        if (chain && substring(name) == substring("focus_side_bar")) out.push_back(new forwarded_command(chain));
    }
    return out;
}

command* make_bound_window_command(substring name, edit_window* w) {
    auto const is = [name](char const* n) { return name == substring(n); };
    auto const host = [w] { return w->command_host() != nullptr; };
    if (is("close_file")) return new bound_command("close_file", [w] { w->close_active_sheet(); });
    if (is("close_window")) return new bound_command("close_window", [w] { w->close_window_confirmed(); });
    if (is("close")) return new bound_command("close", [w] { w->close_active_or_window(); });
    if (is("close_all")) return new bound_command("close_all", [w] { w->close_all(); });
    if (is("save_all")) return new bound_command("save_all", [w] { w->save_all_in_turn(); });
    if (is("prompt_add_folder")) return new bound_command("prompt_add_folder", [w] { prompt_add_folder(w); });
    if (is("refresh_folder_list")) {
        return new bound_command("refresh_folder_list", on_host(w, &window_command_host::refresh_folder_list),
                                 [w, host] { return host() && has_folders(w); });
    }
    if (is("save_project_as")) {
        return new bound_command("save_project_as", on_host(w, &window_command_host::prompt_save_project_as), host);
    }
    if (is("close_project")) {
        return new bound_command("close_project", on_host(w, &window_command_host::close_project), [w, host] {
            return host() && (w->command_host()->has_project_file() || has_folders(w));
        });
    }
    if (is("save_workspace_as")) {
        return new bound_command("save_workspace_as", on_host(w, &window_command_host::prompt_save_workspace_as),
                                 host);
    }
    if (is("close_workspace")) {
        return new bound_command("close_workspace", on_host(w, &window_command_host::close_workspace),
                                 [w, host] { return host() && w->command_host()->has_workspace_file(); });
    }
    if (is("prompt_select_workspace")) {
        return new bound_command("prompt_select_workspace", on_host(w, &window_command_host::show_project_switcher),
                                 host);
    }
    if (is("save_project_and_workspace_as")) {
        return new bound_command("save_project_and_workspace_as",
                                 on_host(w, &window_command_host::prompt_save_project_and_workspace_as), host);
    }
    auto const has_results = [w] { return w->result_view() != nullptr; };
    if (is("next_result")) return new bound_command("next_result", [w] { w->next_result(); }, has_results);
    if (is("prev_result")) return new bound_command("prev_result", [w] { w->prev_result(); }, has_results);
    if (is("current_result")) return new bound_command("current_result", [w] { w->current_result(); }, has_results);
    if (is("force_next_result")) return new bound_command("force_next_result", [w] { w->next_result(); });
    if (is("force_prev_result")) return new bound_command("force_prev_result", [w] { w->prev_result(); });
    if (is("focus_side_bar")) return new bound_command("focus_side_bar", [w] { w->focus_side_bar(); });
    return nullptr;
}
