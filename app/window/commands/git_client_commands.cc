// Five commands hand a repository, a file's history or blame, a folder's
// history or a line range to the maker's separate git client, started as an
// external program in the repository's folder.

#include <string_view>

#include "app/window/commands/window_command.h"
#include "app/window/commands/window_commands.h"
#include "app/window/edit_window.h"
#include "app/window/folders/folder_list.h"
#include "app/window/folders/folder_path.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "core/file_info.h"
#include "core/log.h"
#include "core/path_functions.h"
#include "core/spawn_process.h"
#include "platform/desktop_integration/uris.h"
#include "platform/dialogs/dialog_wrappers.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "vcs/merge_locator.h"

namespace {

// Used in the messages to the user. client_path_setting spells the same key out itself, so a
// rename has to change both places.
constexpr char const* client_setting = "corvane_merge_path";
constexpr char const* download_page = "https://www.corvane.org/merge/download";

// Read from the user's settings files only: a workspace cannot plant it.
value const* client_path_setting(edit_window* w) {
    SP<settings> const& preferences = w->preferences();
    return preferences->get("corvane_merge_path");
}

// Only an explicit null hides the commands. With the setting missing they stay available, and
// launch searches for the program.
bool client_hidden(edit_window* w) {
    value const* v = client_path_setting(w);
    return v && v->kind() == vkNULL;
}

// The folder of a path naming an existing file, else the path.
std::string folder_of(std::string const& path) {
    // A path that does not exist is returned unchanged, just like a folder. For an existing file
    // "/r/a.txt" the result is "/r".
    if (file_exists(path.c_str()) && !directory_exists(path.c_str())) return branch_path(path).str();
    return path;
}

// The file's path below the repository root: "/r" and "/r/src/a.cc" give "src/a.cc". The result of
// path_below is not looked at, so the callers take an empty string to mean that there is no usable
// path.
std::string relative_to(std::string const& root, std::string const& path) {
    std::string below;
    path_below(normal_folder_path(root), normal_folder_path(path), &below);
    return below;
}

// Backslash and double quote get a backslash, as the client's queries read them.
std::string escaped(std::string const& text) {
    std::string out;
    // A name such as a"b becomes a\"b, so that it cannot end the quoted part of the query it is
    // placed in.
    for (char c : text) {
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    return out;
}

std::string active_file(edit_window* w) {
    sheet* s = w->active_sheet();
    return s ? s->file_name() : std::string();
}

// Returns the first entry of a list argument and reports through `given` whether the list was
// there at all. Callers need both: an empty list that was given must not fall back to the active
// file, while a missing one does.
std::string first_of(value const& args, char const* key, bool* given) {
    value const* list = nullptr;
    *given = args.find_member(key, &list) && list->kind() == vkARRAY;
    std::vector<std::string> const entries = string_entries(args, key);
    return entries.empty() ? std::string() : convert_from_native_path(entries[0]);
}

// The folder of "paths"' first entry when "paths" is given (empty for an
// empty list), else the active file's folder, with whether "paths" was given.
std::string paths_folder(edit_window* w, value const& args, bool* given) {
    std::string const first = first_of(args, "paths", given);
    if (*given) return first.empty() ? std::string() : folder_of(first);
    // With no list and no named active file the folder is empty, which makes is_visible hide the
    // command.
    std::string const file = active_file(w);
    return file.empty() ? std::string() : branch_path(file).str();
}

// Starts the client with the arguments, in `working_dir` unless empty.
void launch(edit_window* w, std::vector<std::string> const& arguments, std::string const& working_dir) {
    value const* setting = client_path_setting(w);
    // A setting that is not a string counts as unset here and leads to the search below.
    std::string program = setting && setting->kind() == vkSTRING ? setting->as_string() : std::string();
    if (!program.empty()) {
        program = convert_from_native_path(program);
        // A configured path must name an existing file. If it does not, the user is told and the
        // launch stops, instead of quietly running another copy that the search might find.
        if (!file_exists(program.c_str()) || directory_exists(program.c_str())) {
            std::string const text = std::string("The executable specified in \"") + client_setting +
                                     "\" does not exist. Please double-check the setting by using the menu entry "
                                     "Preferences > Settings.";
            message_box(w->px_window(), text.c_str());
            return;
        }
    } else {
        program = locate_merge_executable();
    }
    // Only a failed search gets here with an empty name, since a configured path has either passed
    // the test above or returned.
    if (program.empty()) {
        std::string const text = std::string("Corvane Merge was not found on your machine.\n\n") +
                                 "If you have it installed, you can enter the path to the executable in the \"" +
                                 client_setting + "\" setting.\n\n" +
                                 "If you don't have it installed, click the button below to open the download page.";
        ok_cancel_dialog(w->px_window(), text.c_str(), "Corvane Merge Not Found", "Download", [](bool confirmed) {
            if (confirmed) px_show_uri(download_page);
        });
        return;
    }
    // The array only borrows its pointers from `program` and `arguments`, so neither may change
    // before the process is started. The program's own path comes first, as argv[0] by custom, and
    // a null pointer must end the list.
    std::vector<char const*> argv{program.c_str()};
    for (std::string const& a : arguments) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    // An empty working directory is passed as null, not as an empty path.
    auto started = spawn_process(program.c_str(), argv.data(), {}, nullptr, nullptr, nullptr,
                                 working_dir.empty() ? nullptr : working_dir.c_str(), spawn_detached);
    if (!started.ok()) {
        log_helper() << "Failed to start Corvane Merge: " << started.error().message;
        return;
    }
    // The client runs on its own and nobody here waits for it, so the hold on the process is given
    // up.
    started.value().release();
}

// Shared ground for the client commands. A subclass says through target_folder which folder it
// works in; the visibility and, for those that use target_root, the repository follow from that
// one answer.
class git_client_command : public window_command {
public:
    using window_command::window_command;
    bool is_visible(value const& args) override {
        if (client_hidden(window)) return false;
        std::string const folder = target_folder(args);
        return !folder.empty() && window->has_repository(folder);
    }

protected:
    // The folder whose repository the command works in.
    virtual std::string target_folder(value const& args) = 0;
    // That repository's root; empty when the client is hidden or there is none.
    std::string target_root(value const& args, std::string* folder) {
        // Tested again because run can be called without is_visible; `folder` is then left
        // untouched.
        if (client_hidden(window)) return {};
        *folder = target_folder(args);
        // The repository is looked up only for a folder that is not empty; an empty result tells
        // the caller to start nothing.
        return folder->empty() ? std::string() : window->repository_path(*folder);
    }
};

// The folder of "paths"' first entry, else of the active file, else the
// window's first folder.
class corvane_merge_open_repo_command final : public git_client_command {
public:
    using git_client_command::git_client_command;
    void run(value const& args) override {
        std::string folder;
        std::string const root = target_root(args, &folder);
        // The root is itself the argument here, so no working directory is needed.
        if (!root.empty()) launch(window, {root}, {});
    }

protected:
    std::string target_folder(value const& args) override {
        bool given = false;
        std::string const folder = paths_folder(window, args, &given);
        // A folder that was named in the arguments is used even if it has no repository, so the
        // command never slides over to a different one. The active file's folder is taken only
        // when it has a repository; otherwise the window's first folder takes its place.
        if (given || (!folder.empty() && window->has_repository(folder))) return folder;
        substring const first_folder = window->folder_list()->first_folder_path();
        return first_folder.empty() ? folder : first_folder.str();
    }
};

// "files"' first entry, else the active file; `line` (1-based, 0 none)
// for blame from the caret.
class file_command : public git_client_command {
public:
    using git_client_command::git_client_command;

protected:
    std::string target_file(value const& args, bool* given) const {
        // A "files" list that is given but empty yields no file, and place then returns false.
        std::string const first = first_of(args, "files", given);
        return *given ? first : active_file(window);
    }
    std::string target_folder(value const& args) override {
        bool given = false;
        std::string const file = target_file(args, &given);
        return file.empty() ? std::string() : branch_path(file).str();
    }
    // The repository's root and the file's path below it; false without.
    bool place(value const& args, std::string* root, std::string* relative, bool* given) {
        // Runs before the tests because it also sets `given`, which the blame command reads after
        // a successful call.
        std::string const file = target_file(args, given);
        if (client_hidden(window) || file.empty()) return false;
        *root = window->repository_path(branch_path(file));
        if (root->empty()) return false;
        *relative = relative_to(*root, file);
        // An empty path means that the file could not be placed below the root, and the caller
        // then starts nothing.
        return !relative->empty();
    }
};

class corvane_merge_file_history_command final : public file_command {
public:
    using file_command::file_command;
    void run(value const& args) override {
        std::string root, relative;
        bool given = false;
        // The path is relative to the root, so the client has to be started in that folder for it
        // to fit.
        if (place(args, &root, &relative, &given)) launch(window, {"log", relative}, root);
    }
};

class corvane_merge_blame_file_command final : public file_command {
public:
    using file_command::file_command;
    void run(value const& args) override {
        std::string root, relative;
        bool given = false;
        if (!place(args, &root, &relative, &given)) return;
        std::vector<std::string> arguments{"blame", relative};
        auto* text = dynamic_cast<text_sheet*>(window->active_sheet());
        // The line is added only when the file came from the active sheet. With a "files" list the
        // caret may stand in some other file, and its line would mean nothing there.
        if (!given && text && text->view() && !text->view()->selection().empty()) {
            int64_t const caret = text->view()->selection().regions().back().b;
            // Rows count from 0 and the client's lines from 1, so row 41 is passed as "42".
            arguments.push_back(std::to_string(text->buffer()->row_col(caret).row + 1));
        }
        launch(window, arguments, root);
    }
};

class corvane_merge_line_history_command final : public git_client_command {
public:
    using git_client_command::git_client_command;
    void run(value const& args) override {
        auto* text = dynamic_cast<text_sheet*>(window->active_sheet());
        std::string const file = active_file(window);
        // Works on the active sheet alone and reads nothing from the arguments, because the line
        // range comes from that sheet's selection.
        if (client_hidden(window) || !text || !text->view() || file.empty()) return;
        std::string const root = window->repository_path(target_folder(args));
        std::string const relative = root.empty() ? std::string() : relative_to(root, file);
        if (relative.empty()) return;
        int64_t first = 0, last = 0;
        SelectionSet const& selection = text->view()->selection();
        if (!selection.empty()) {
            SelectionRegion const& r = selection.regions().back();
            first = text->buffer()->row_col(r.begin()).row + 1;
            last = text->buffer()->row_col(r.end()).row + 1;
        }
        std::string const query = "file:\"" + escaped(relative) + "\" line:" + std::to_string(first) + "-" +
                                  std::to_string(last);
        launch(window, {"search", query}, root);
    }

protected:
    std::string target_folder(value const&) override {
        std::string const file = active_file(window);
        return file.empty() ? std::string() : branch_path(file).str();
    }
};

// Shows the history of one folder as a search for everything below it, with the folder taken from
// "paths" or the active file.
class corvane_merge_folder_history_command final : public git_client_command {
public:
    using git_client_command::git_client_command;
    void run(value const& args) override {
        std::string folder;
        std::string const root = target_root(args, &folder);
        if (root.empty()) return;
        std::string below;
        // Here the returned flag matters, because an empty `below` is a valid answer: it means
        // that the folder is the root itself.
        if (!path_below(normal_folder_path(root), normal_folder_path(folder), &below)) return;
        // For the root no path filter is needed, so the repository is simply opened, as the open
        // command does.
        if (below.empty()) return launch(window, {root}, {});
        launch(window, {"search", "path:\"" + escaped(below) + "/**\""}, root);
    }

protected:
    std::string target_folder(value const& args) override {
        bool given = false;
        return paths_folder(window, args, &given);
    }
};

}  // namespace

// Makes the client command for a name, or returns null for any other. The caller owns the new
// command.
command* make_git_client_command(substring name, edit_window* w) {
    auto const is = [name](char const* n) { return name == substring(n); };
    if (is("corvane_merge_open_repo")) return new corvane_merge_open_repo_command("corvane_merge_open_repo", w);
    if (is("corvane_merge_file_history")) {
        return new corvane_merge_file_history_command("corvane_merge_file_history", w);
    }
    if (is("corvane_merge_line_history")) {
        return new corvane_merge_line_history_command("corvane_merge_line_history", w);
    }
    if (is("corvane_merge_folder_history")) {
        return new corvane_merge_folder_history_command("corvane_merge_folder_history", w);
    }
    if (is("corvane_merge_blame_file")) return new corvane_merge_blame_file_command("corvane_merge_blame_file", w);
    return nullptr;
}
