/*
 * Registers the project and workspace commands with the window list, which does the actual
 * opening. The dialog commands all go through add_dialog and ask_for_file and differ in file
 * types, in how several chosen files are treated and in one flag handed to the list. The recent
 * entries are read by "index" through history_entry, so caption, visibility and run agree on which
 * entry they mean. The clean-ups drop entries whose file is gone.
 */
#include "app/commands/workspace_commands.h"

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/commands/application_commands.h"
#include "app/windows/application_window_list.h"
#include "core/default_directory.h"
#include "core/path_functions.h"
#include "platform/dialogs/dialog_wrappers.h"
#include "ui/commands/bound_command.h"

namespace {

// stat follows symbolic links, so a link to a regular file counts as a file. A folder, a dangling
// link or a path that cannot be reached counts as missing.
bool file_exists(std::string const& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

px_file_type const project_files{"Corvane Text Project", {"corvane-project"}};
px_file_type const workspace_files{"Corvane Text workspace", {"corvane-workspace"}};

// Where the dialogs start: the most recent window's folder, else the
// program's.
std::string dialog_directory(application_window_list& windows) {
    edit_window* w = windows.last_shown_window();
    return w ? w->default_directory() : get_default_directory();
}

// A dialog of one kind of file with no parent; `chosen` hears the paths.
void ask_for_file(application_window_list& windows, std::vector<px_file_type> types,
                  function<void(std::vector<std::string> const&) &&> chosen) {
    open_file_dialog(nullptr, types, substring(dialog_directory(windows)), false,
                     [chosen = std::move(chosen)](path_list_result const& result) mutable {
                         // A cancelled dialog or an empty choice ends here without calling
                         // `chosen`. The function can only be called as an rvalue, so it is moved
                         // into its one call, which is why the lambda is mutable.
                         if (result.has_value && !result.paths.empty()) std::move(chosen)(result.paths);
                     });
}

// With `first_of_several` the first of the files chosen opens, else only a
// single one does.
void add_dialog(application_window_list& windows, char const* name, std::vector<px_file_type> types,
                bool first_of_several, std::function<void(std::string const&)> open) {
    application_window_list* list = &windows;
    // Everything the callbacks need is captured by value, as the dialog's answer may come after
    // the command has returned.
    windows.add_application_command(std::make_unique<bound_command>(name, [list, types, first_of_several, open] {
        ask_for_file(*list, types, [first_of_several, open](std::vector<std::string> const& paths) {
            // Three files chosen with the flag open the first of them; without it they open none.
            if (paths.size() == 1 || first_of_several) open(paths.front());
        });
    }));
}

// A recent workspace by "index"; the caption names the project beside it
// when `by_project` and that file exists.
class open_recent_workspace_command final : public command {
public:
    open_recent_workspace_command(application_window_list& windows, char const* name, bool by_project)
        : windows(windows), command_name(name), by_project(by_project) {}
    char const* name() const override { return command_name; }
    using command::caption;
    using command::is_visible;
    using command::run;
    std::string caption(value const& args) override {
        std::string entry;
        if (!history_entry(windows.recent_workspaces(), args, &entry)) return std::string();
        if (by_project) {
            // Only the caption changes to the project: run() still opens the workspace entry
            // itself.
            std::string const project = with_extension(substring(entry), "corvane-project");
            if (file_exists(project)) entry = project;
        }
        // Only absolute paths go through display_path; anything else is shown as stored. The empty
        // test comes first because entry[0] is read after it.
        return !entry.empty() && entry[0] == '/' ? display_path(substring(entry)) : entry;
    }
    bool is_visible(value const& args) override {
        std::string entry;
        // An index with no entry hides the item, so a menu may list more slots than the history
        // holds.
        return history_entry(windows.recent_workspaces(), args, &entry);
    }
    void run(value const& args) override {
        std::string entry;
        // The flag is the value "prompt_open_workspace" passes too, so a recent workspace opens as
        // one picked in that dialog does.
        if (history_entry(windows.recent_workspaces(), args, &entry)) windows.open_workspace(entry, true);
    }

private:
    application_window_list& windows;
    char const* const command_name;
    bool const by_project;
};

class open_project_or_workspace_command final : public command {
public:
    explicit open_project_or_workspace_command(application_window_list& windows) : windows(windows) {}
    char const* name() const override { return "open_project_or_workspace"; }
    using command::run;
    void run(value const& args) override {
        std::string file;
        if (!args.get_member("file", &file) || file.empty()) return;
        // Converted before the check, so the path tested is the very one that is opened.
        file = convert_from_native_path(file);
        if (!file_exists(file)) return;
        // The value used when the arguments hold no "new_window".
        bool new_window = true;
        args.get_member("new_window", &new_window);
        windows.open_project_or_workspace(file, new_window);
    }

private:
    application_window_list& windows;
};

void remove_missing_workspaces(history_list& workspaces) {
    // Gathered first and removed afterwards, because removing from the list while the loop walks
    // it would upset the iteration.
    std::vector<std::string> missing;
    for (std::string const& path : workspaces)
        if (!file_exists(path)) missing.push_back(path);
    for (std::string const& path : missing) workspaces.remove(path);
}

bool has_project(application_window_list& windows) {
    edit_window* w = windows.last_shown_window();
    return w && !w->project_path().empty();
}

}  // namespace

void add_workspace_commands(application_window_list& windows) {
    application_window_list* list = &windows;
    // The first pass makes the three "prompt_open_" commands with the flag true, the second the
    // three "prompt_switch_" commands with it false.
    for (bool const reuse_only_empty : {true, false}) {
        add_dialog(windows, reuse_only_empty ? "prompt_open_project" : "prompt_switch_project", {project_files}, false,
                   [list, reuse_only_empty](std::string const& path) { list->open_project(path, reuse_only_empty); });
        add_dialog(windows, reuse_only_empty ? "prompt_open_workspace" : "prompt_switch_workspace",
                   {workspace_files}, true,
                   [list, reuse_only_empty](std::string const& path) { list->open_workspace(path, reuse_only_empty); });
        add_dialog(windows,
                   reuse_only_empty ? "prompt_open_project_or_workspace" : "prompt_switch_project_or_workspace",
                   {project_files, workspace_files}, false, [list, reuse_only_empty](std::string const& path) {
                       list->open_project_or_workspace(path, reuse_only_empty);
                   });
    }
    windows.add_application_command(
        std::make_unique<open_recent_workspace_command>(windows, "open_recent_workspace", false));
    windows.add_application_command(
        std::make_unique<open_recent_workspace_command>(windows, "open_recent_project_or_workspace", true));
    windows.add_application_command(std::make_unique<open_project_or_workspace_command>(windows));
    windows.add_application_command(std::make_unique<bound_command>(
        "clear_missing_recent_workspaces", [list] { remove_missing_workspaces(list->recent_workspaces()); }));
    windows.add_application_command(std::make_unique<bound_command>(
        "clear_missing_recent_projects_and_workspaces", [list] {
            // Looked up by name when the command runs, so the projects' clean-up may be registered
            // later than this one. If there is none, only the workspaces are cleaned.
            if (command* projects = list->application_command("clear_missing_recent_projects")) projects->run(value());
            remove_missing_workspaces(list->recent_workspaces());
        }));
    windows.add_application_command(std::make_unique<bound_command>(
        "new_window_for_project",
        [list] {
            // Tested again although the last argument states the same condition: the lines below
            // dereference the last shown window.
            if (!has_project(*list)) return;
            // Copied before the new window is made, since that window may then be the last shown
            // one and has no project yet.
            std::string const project = list->last_shown_window()->project_path();
            // The project's window keeps its find histories.
            if (edit_window* w = list->create_window(application_window_list::keep_find_histories, 0,
                                                     std::string(), nullptr)) {
                w->set_project_path(project);
                if (w->window()) w->window()->show(true);
            }
        },
        [list] { return has_project(*list); }));
}
