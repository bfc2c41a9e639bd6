/*
 * Picks one window for a command line's request and opens everything there. The paths are examined
 * first, since what they are and which windows hold them decide between a recent window, a window
 * already holding them and a new one. Only then is the target fixed, and folders and files go into
 * it in the order given. The last sheet opened is what the commands wait for, so they are
 * scheduled at the very end. When no window can be had, or the safe modes differ, nothing is
 * opened and the result is empty.
 */
#include "app/opening/open_command_line.h"

#include <sys/stat.h>

#include <string>

#include "app/startup/app_menu_delegate.h"
#include "app/window/sheets/sheet.h"
#include "app/window/workspace/workspace_file.h"
#include "app/windows/application_window_list.h"
#include "core/command_string.h"
#include "core/log.h"
#include "platform/desktop_integration/startup_id.h"
#include "platform/dialogs/message_dialogs.h"
#include "platform/interfaces/window.h"
#include "platform/native_window.h"
#include "plugin/host/runner_supervision.h"
#include "ui/control/control.h"

namespace {

struct named_path {
    std::string path;
    bool exists = false;
    bool is_folder = false;
};

// "name:row" or "name:row:column" without its suffixes; other text as it is.
substring without_position(substring path) {
    // Two rounds at most, one per suffix. "a.c:12:5" becomes "a.c:12", then "a.c". "a.c:" ends at
    // once because no digits follow the colon, and "12" because no colon comes before its digits.
    // With three suffixes, "a:1:2:3" keeps "a:1".
    for (int suffix = 0; suffix < 2; ++suffix) {
        char const* p = path.end;
        while (p > path.begin && p[-1] >= '0' && p[-1] <= '9') --p;
        if (p == path.end || p == path.begin || p[-1] != ':') break;
        path = substring(path.begin, p - 1);
    }
    return path;
}

bool new_window_preferred(settings const& preferences) {
    value const* v = preferences.get("open_files_in_new_window");
    if (!v) return false;
    // Of the strings only "always" counts here. "finder_only" gives false, though the desktop's
    // opener in open_paths.cc accepts it.
    if (v->kind() == vkSTRING) return v->as_string() == "always";
    return v->kind() == vkBOOL && v->as_bool();
}

// `made` is set even when creation fails, so callers must test the returned window before they act
// on it.
edit_window* new_window(application_window_list& windows, bool* made) {
    *made = true;
    return windows.create_window(0, 0, std::string(), nullptr);
}

// The commands run in the window once its last opened file is loaded, each
// once; a window gone meanwhile runs none.
void run_commands(edit_window* target, sheet* last, std::vector<std::string> const& commands) {
    // This may run long after the call returns, so it owns copies of the commands and a counted
    // reference to the sheet. The window is held only by its back reference, which is checked
    // again when the commands run.
    auto run = [window = target->back_reference(), last = SP<sheet>(last), commands] {
        edit_window* w = window->window;
        if (!w) return;
        if (last) {
            w->select_sheet(last.get());
            // The sheet's own commands (a view's "insert") come first.
            if (control* shown = last->content_control()) shown->focus(nullptr);
        }
        auto* menus = dynamic_cast<app_menu_delegate*>(px_get_menu_delegate());
        for (std::string const& command : commands) {
            if (command.empty()) continue;
            // Along the window's focus chain, as a menu item runs, without
            // the menu's "event".
            if (menus) {
                menus->run_in(substring(command), w->window(), nullptr, true, false);
                continue;
            }
            substring name;
            value arguments;
            if (!parse_command_string(substring(command), &name, &arguments)) {
                // One command that does not parse is logged and passed over; those after it still
                // run.
                log_helper() << "Unable to parse command: " << command;
                continue;
            }
            w->run_command(name, arguments, nullptr);
        }
    };
    // Plug-in commands among them exist only once the plug-ins are loaded.
    auto run_loaded = [run = std::move(run)]() mutable { run_when_plugins_loaded(std::move(run)); };
    // A load in progress delays the commands, which would otherwise meet a sheet without its text.
    // With no sheet, or one already loaded, only the plug-ins are waited for.
    if (last && last->is_loading()) {
        // Not under the window, which drops its own waits for loads.
        control* owner = last->content_control();
        last->add_on_loaded(owner ? owner : target, std::move(run_loaded));
    } else {
        run_loaded();
    }
}

}  // namespace

std::vector<SP<sheet>> open_command_line(application_window_list& windows, command_line_args const& args,
                                         bool at_start_up, edit_window** target_out) {
    if (target_out) *target_out = nullptr;
    std::vector<SP<sheet>> waited;
    // Safe mode holds for the whole running instance, so a request for the other mode cannot be
    // served by it. The return comes before any window is chosen, which leaves `target_out` null.
    if (args.safe_mode != windows.safe_mode()) {
        std::string const message = std::string("Safe Mode Error\n\nCorvane Text must be closed to ") +
                                    (windows.safe_mode() ? "disable" : "enable") + " safe mode";
        px_message_box(nullptr, message.c_str());
        return waited;
    }
    edit_window* const recent = windows.last_shown_window();
    bool open_new = args.new_window;
    // The preference concerns files and standard input only. A request with just commands or a
    // project is not sent to a new window by it.
    if (!args.files.empty() || args.read_stdin) open_new = open_new || new_window_preferred(*windows.preferences());
    // At start-up an empty recent window is used even against "new window", or the start would
    // leave an empty window beside the one it fills.
    bool const into_empty = at_start_up && recent && recent->is_empty();
    if (into_empty) open_new = false;

    std::vector<named_path> named;
    edit_window* holder_of_all = nullptr;
    bool folder_named = false;
    for (std::string const& path : args.files) {
        named_path entry{path};
        struct stat info;
        // stat follows links, so a link to a folder counts as a folder. A path that fails for
        // whatever reason counts as missing and is later opened with a position allowed.
        entry.exists = stat(path.c_str(), &info) == 0;
        entry.is_folder = entry.exists && S_ISDIR(info.st_mode);
        edit_window* holder = nullptr;
        if (entry.is_folder) {
            holder = windows.find_window_with_folder(substring(path));
            folder_named = true;
        } else {
            // An existing file is looked up under its full name, even one that ends in ":12". Only
            // a missing path has its position cut off first.
            holder = windows.find_window_for_file(entry.exists ? substring(path) : without_position(substring(path)));
        }
        // Keeps the one window that holds every path so far. The first path sets it and a
        // differing one clears it for good: holders A, B, B give A, then null, then null, since
        // the last B differs from null but the list is no longer empty.
        if (named.empty() || holder != holder_of_all) holder_of_all = named.empty() ? holder : nullptr;
        named.push_back(std::move(entry));
    }
    // A folder gets its own window unless it is to be added, the paths share a holder, or the
    // empty start-up window takes it.
    open_new = open_new || (folder_named && !args.add && !holder_of_all && !into_empty);

    std::string workspace;
    if (!args.workspaces.empty()) {
        // Of several workspaces or projects the last wins, and a workspace goes before a project.
        workspace = args.workspaces.back();
    } else if (!args.projects.empty()) {
        workspace = workspace_for_opened_path(args.projects.back());
    }
    // An empty window takes what it is given unless a new window was asked for.
    auto takes = [&](edit_window* w) { return w && (!open_new || (w->is_empty() && !args.new_window)); };
    edit_window* target = nullptr;
    bool made = false;
    if (!workspace.empty()) {
        // A window that already has the workspace is reused without loading it again, unless a new
        // window is wanted; that one is then left without the workspace.
        if (edit_window* has = windows.find_window_with_workspace(substring(workspace))) {
            target = takes(has) ? has : new_window(windows, &made);
        } else {
            // A workspace no window has yet replaces nothing: without "add" it asks for a new
            // window, though an empty recent one still qualifies through `takes`.
            open_new = open_new || !args.add;
            target = takes(recent) ? recent : new_window(windows, &made);
            // A project whose workspace could not be made opens alone.
            struct stat info;
            // With no workspace named, the path came from a project, so `projects` has a last
            // element here.
            if (target && args.workspaces.empty() && stat(workspace.c_str(), &info) != 0) {
                target->set_project_path(args.projects.back());
            } else if (target) {
                target->open_workspace(workspace);
            }
        }
    } else if (takes(recent)) {
        // The shared holder is preferred to the recent window, so files already open are shown
        // where they are. With "add" the recent window is meant, whoever holds them.
        target = holder_of_all && !args.add && !named.empty() ? holder_of_all : recent;
    } else {
        target = new_window(windows, &made);
    }
    if (!target) return waited;
    if (target_out) *target_out = target;

    sheet* last = nullptr;
    for (named_path const& entry : named) {
        if (entry.is_folder) {
            target->add_folder(substring(entry.path), false);
            continue;
        }
        // Only a missing path is read as "name:row:column". An existing file whose name looks like
        // that opens under its own name.
        last = target->open_file(substring(entry.path), 0, -1, entry.exists ? 0 : open_encoded_position);
        // The references keep the sheets alive for the caller that waits on them. With standard
        // input the list stays empty.
        if (last && args.wait && !args.read_stdin) waited.push_back(SP<sheet>(last));
    }
    // Shown only after its files and folders are in; a window that existed before is left as it
    // was.
    if (made) target->window()->show(true);
    if (!args.background) {
        if (px_window_t* native = target->window() ? target->window()->native_window() : nullptr) {
            // The token is set before presenting, so that the window already carries it when it
            // asks to be raised. A background request does neither.
            px_window_set_startup_id(native, args.activation_token.c_str());
            px_window_present(native);
        }
    }
    // `last` is null when only folders were named, and the commands then run against the window as
    // it stands.
    if (!args.commands.empty()) run_commands(target, last, args.commands);
    return waited;
}
