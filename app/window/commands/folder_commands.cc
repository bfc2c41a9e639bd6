// The commands that act on the window's folders and on files and folders
// on disk: removing folders, revealing items in the side bar, opening a
// folder in the file manager or a terminal, and moving files and folders
// to the trash.

#include <map>

#include "app/window/commands/window_command.h"
#include "app/window/commands/window_commands.h"
#include "app/window/edit_window.h"
#include "app/window/folders/folder_list.h"
#include "core/expand_variables.h"
#include "core/log.h"
#include "core/path_functions.h"
#include "core/spawn_process.h"
#include "platform/desktop_integration/terminal.h"
#include "platform/desktop_integration/trash.h"
#include "platform/desktop_integration/uris.h"
#include "platform/dialogs/dialog_wrappers.h"
#include "tandril/text/view/commands/command_arguments.h"

namespace {

bool has_folders(edit_window* w) { return w->folder_list()->folder_count() > 0; }

// Brings native paths into the program's own form. Order, count and duplicates stay as they were
// given.
std::vector<std::string> converted(std::vector<std::string> const& paths) {
    std::vector<std::string> out;
    for (std::string const& p : paths) out.push_back(convert_from_native_path(p));
    return out;
}

// Asks, when `prompt`, then runs `go`. `one` and `several` frame the text:
// one + path + "'?" or several + count + kind + "?".
void confirm_then(edit_window* w, bool prompt, std::vector<std::string> const& paths, char const* one,
                  char const* kind, function<void()> go) {
    // Without a prompt, `go` runs before this function returns; with one, it runs when the answer
    // comes, if at all. It must therefore own whatever it uses and not refer to the caller's
    // locals.
    if (!prompt) return go();
    // One path "/a/b.txt" with "Delete File '" asks "Delete File '/a/b.txt'?", while three paths
    // with the kind "Files" ask "Delete 3 Files?". Callers return early on an empty list, so a
    // count of 0 does not come up.
    std::string const message = paths.size() == 1 ? one + paths[0] + "'?"
                                                  : "Delete " + std::to_string(paths.size()) + " " + kind + "?";
    // `go` is moved into the callback because this function's parameter may be gone by the time
    // the user answers.
    ok_cancel_dialog(w->px_window(), message.c_str(), nullptr, nullptr,
                     [go = std::move(go)](bool confirmed) mutable {
                         if (confirmed) go();
                     });
}

class remove_all_folders_command final : public window_command {
public:
    using window_command::window_command;
    bool is_enabled(value const&) override { return has_folders(window); }
    void run(value const&) override {
        ok_cancel_dialog(window->px_window(), "Remove all folders from project?", "Confirm Remove Folders", "Remove",
                         [ref = window->back_reference()](bool confirmed) {
                             // The window may have closed while the question was open, so it is
                             // reached through the back reference and tested again.
                             if (confirmed && ref->window) ref->window->folder_list()->remove_all_folders();
                         });
    }
};

// Unlike the command that removes all folders, this one asks nothing before it acts.
class remove_folder_command final : public window_command {
public:
    using window_command::window_command;
    void run(value const& args) override {
        ::folder_list& folders = *window->folder_list();
        for (std::string const& path : converted(string_entries(args, "dirs"))) folders.remove_folder(path);
        // When the last folder has gone, the list also gets the call that closing all folders
        // makes, so both ways end in the same state.
        if (folders.folder_count() == 0) folders.remove_all_folders();
    }
};

class reveal_link_source_command final : public window_command {
public:
    using window_command::window_command;
    bool is_visible(value const& args) override {
        std::string const dir = first_dir(args);
        // Visible only for a folder that the folder list knows a link target for. Only the first
        // entry of "dirs" counts, here and in run.
        return has_folders(window) && !dir.empty() && !window->folder_list()->link_target(dir).empty();
    }
    void run(value const& args) override {
        std::string const dir = first_dir(args);
        if (!dir.empty()) window->reveal_link_source(dir);
    }

private:
    static std::string first_dir(value const& args) {
        std::vector<std::string> const dirs = string_entries(args, "dirs");
        return dirs.empty() ? std::string() : convert_from_native_path(dirs[0]);
    }
};

class reveal_in_side_bar_command final : public window_command {
public:
    using window_command::window_command;
    bool is_enabled(value const&) override {
        sheet* s = window->active_sheet();
        // A sheet without a file name, such as a new unsaved one, has nothing to show in the side
        // bar.
        return has_folders(window) && s && !s->file_name().empty();
    }
    void run(value const&) override {
        if (sheet* s = window->active_sheet()) window->reveal_in_side_bar(s->file_name(), false);
    }
};

class open_dir_command final : public window_command {
public:
    using window_command::window_command;
    bool is_enabled(value const& args) override { return !dir(args).empty(); }
    void run(value const& args) override {
        // Expanded afresh and tested again, so run does not rely on is_enabled having been asked
        // first.
        std::string const d = dir(args);
        if (!d.empty()) px_open_folder(d.c_str());
    }

private:
    std::string dir(value const& args) const { return expand_window_variables(window, string_argument(args, "dir")); }
};

// Deletes in up to three steps, each started by the answer to the one before: the question, the
// closing of the sheets that show the files, and the move to the trash. The later steps run from
// callbacks, so they carry their own copies of the paths.
class delete_file_command final : public window_command {
public:
    using window_command::window_command;
    bool is_visible(value const& args) override { return !string_entries(args, "files").empty(); }
    void run(value const& args) override {
        std::vector<std::string> const files = string_entries(args, "files");
        if (files.empty()) return;
        // Files are deleted without a question unless "prompt" is set, the opposite of the default
        // for folders. The question shows the paths as given, while the callback keeps the
        // converted ones.
        confirm_then(window, bool_argument(args, "prompt", false), files, "Delete File '", "Files",
                     [ref = window->back_reference(), paths = converted(files)] {
                         edit_window* w = ref->window;
                         if (!w) return;
                         std::vector<SP<sheet>> shown;
                         for (std::string const& path : paths) {
                             // Holding each sheet through SP keeps it alive until the closing is
                             // done. A path that no sheet shows adds nothing, so the list may well
                             // be empty when it is passed on.
                             if (sheet* s = w->find_open_file(path, -1)) shown.emplace_back(s);
                         }
                         // Nothing goes to the trash unless every sheet showing it closed.
                         w->close_sheets_then(shown, [paths](bool closed) {
                             if (!closed) return;
                             for (std::string const& path : paths) px_move_to_trash(path.c_str());
                         });
                     });
    }
};

class delete_folder_command final : public window_command {
public:
    using window_command::window_command;
    bool is_visible(value const& args) override { return !string_entries(args, "dirs").empty(); }
    void run(value const& args) override {
        std::vector<std::string> const dirs = string_entries(args, "dirs");
        if (dirs.empty()) return;
        // Asks by default, because "prompt" is true when missing. The callback neither closes
        // sheets nor touches the window, so it needs no back reference and works even after the
        // window has closed.
        confirm_then(window, bool_argument(args, "prompt", true), dirs, "Delete Folder '", "Folders",
                     [paths = converted(dirs)] {
                         for (std::string const& path : paths) px_move_to_trash(path.c_str());
                     });
    }
};

// The folder reaches the shell only single-quoted, and the setting comes
// from the user's settings files, never from a session or workspace.
class open_terminal_command final : public window_command {
public:
    using window_command::window_command;
    bool is_visible(value const& args) override {
        value const* setting = configured(window);
        // A missing setting and an explicit null both hide the command. A value of another kind,
        // such as true, keeps it visible, and run then falls back to the default terminal because
        // it finds no command line in it.
        return setting && setting->kind() != vkNULL && !directory(args).empty();
    }
    void run(value const& args) override {
        std::string const dir = directory(args);
        if (dir.empty()) return;
        value const* setting = configured(window);
        std::string const command_line = setting && setting->kind() == vkSTRING ? setting->as_string() : std::string();
        // The folder is quoted before it is put into the line, so a path with spaces stays one
        // argument for the shell. "dir" is the only variable supplied here.
        std::map<std::string, std::string> const vars{{"dir", quote_process_argument(dir)}};
        std::string const line = expand_variables(vars, command_line);
        // An empty line means that no command is configured. The platform's call then gets the
        // plain folder, because the quotes are meant only for a shell line.
        if (line.empty()) {
            px_open_terminal(dir.c_str());
            return;
        }
        auto started = spawn_shell(line.c_str(), {}, nullptr, nullptr, nullptr, nullptr, spawn_detached);
        if (!started.ok()) {
            log_helper() << "Failed to open terminal: " << started.error().message;
            return;
        }
        // Nothing here waits for the terminal, so the hold on the started process is given up.
        started.value().release();
    }

private:
    static value const* configured(edit_window* w) {
        SP<settings> const& preferences = w->preferences();
        return preferences->get("terminal_command");
    }
    std::string directory(value const& args) const {
        std::vector<std::string> const dirs = string_entries(args, "dirs");
        // The first entry of "dirs" wins over "dir" and is used as it stands; variables are
        // expanded in "dir" alone.
        if (!dirs.empty()) return dirs[0];
        return expand_window_variables(window, string_argument(args, "dir"));
    }
};

}  // namespace

// Makes the folder command for a name, or returns null for a name not listed; the caller owns the
// result. Note that "close_folder_list" is the name under which remove_all_folders_command is
// reached.
command* make_folder_command(substring name, edit_window* w) {
    auto const is = [name](char const* n) { return name == substring(n); };
    if (is("close_folder_list")) return new remove_all_folders_command("close_folder_list", w);
    if (is("remove_folder")) return new remove_folder_command("remove_folder", w);
    if (is("reveal_link_source")) return new reveal_link_source_command("reveal_link_source", w);
    if (is("reveal_in_side_bar")) return new reveal_in_side_bar_command("reveal_in_side_bar", w);
    if (is("open_dir")) return new open_dir_command("open_dir", w);
    if (is("delete_file")) return new delete_file_command("delete_file", w);
    if (is("delete_folder")) return new delete_folder_command("delete_folder", w);
    if (is("open_terminal")) return new open_terminal_command("open_terminal", w);
    return nullptr;
}
