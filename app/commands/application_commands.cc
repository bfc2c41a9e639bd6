/*
 * Defines commands that belong to the application and not to one window, and registers them
 * together with the chain, workspace, small window and dialog commands. Those that open something
 * create a window, show it and then act on it, and stop when no window comes back. Commands for
 * recent entries go through history_entry, which checks the index. The settings commands load a
 * layer by file name, change it, save the file and announce the change; they are registered only
 * when a settings loader was given.
 */
#include "app/commands/application_commands.h"

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/commands/chain_command.h"
#include "app/commands/dialog_commands.h"
#include "app/commands/secondary_window_commands.h"
#include "app/commands/font_size_steps.h"
#include "app/commands/workspace_commands.h"
#include "app/windows/application_window_list.h"
#include "core/log.h"
#include "core/path_functions.h"
#include "core/settings_loader.h"
#include "platform/desktop_integration/uris.h"
#include "platform/interfaces/window.h"
#include "ui/commands/bound_command.h"

namespace {

char const preferences_file[] = "Preferences.corvane-settings";

// Returns null when no window could be created, so callers test the result before using it.
edit_window* shown_new_window(application_window_list& windows) {
    edit_window* w = windows.create_window();
    if (w) w->window()->show(true);
    return w;
}

// stat follows symbolic links, so a link to a folder counts as one. Any failure of stat gives
// false, also when a parent folder may not be searched.
bool folder_exists(std::string const& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

class open_file_command final : public command {
public:
    explicit open_file_command(application_window_list& windows) : windows(windows) {}
    char const* name() const override { return "open_file"; }
    using command::is_enabled;
    using command::run;
    // The test is made on the expanded path, the same one run opens; without a "file" argument the
    // command is disabled.
    bool is_enabled(value const& args) override { return !file_of(args).empty(); }
    void run(value const& args) override {
        std::string const file = file_of(args);
        if (file.empty()) return;
        if (edit_window* w = shown_new_window(windows)) w->open_file(file, 0, -1, 0);
    }

private:
    static std::string file_of(value const& args) {
        std::string file;
        args.get_member("file", &file);
        return expand_application_variables(file);
    }
    application_window_list& windows;
};

class open_recent_file_command final : public command {
public:
    explicit open_recent_file_command(application_window_list& windows) : windows(windows) {}
    char const* name() const override { return "open_recent_file"; }
    using command::caption;
    using command::is_enabled;
    using command::is_visible;
    using command::run;
    std::string caption(value const& args) override {
        std::string entry;
        return history_entry(windows.file_history(), args, &entry) ? display_path(entry) : std::string();
    }
    // A window's own command serves while one is open.
    bool is_enabled(value const& args) override { return windows.windows().empty() && is_visible(args); }
    bool is_visible(value const& args) override {
        std::string entry;
        return history_entry(windows.file_history(), args, &entry);
    }
    void run(value const& args) override {
        std::string entry;
        // The index is checked again, since the history can shrink between the enabled test and
        // the run.
        if (!history_entry(windows.file_history(), args, &entry)) return;
        if (edit_window* w = shown_new_window(windows)) w->open_file(entry, 0, -1, 0);
    }

private:
    application_window_list& windows;
};

// Font size steps and resets on the user's preferences.
class font_size_command final : public command {
public:
    enum step { larger, smaller, reset };
    // `name` must outlive the command (a literal).
    font_size_command(settings_loader* files, char const* name, step s) : files(files), command_name(name), s(s) {}
    char const* name() const override { return command_name; }
    using command::run;
    void run(value const&) override {
        SP<settings> prefs = files->load_settings(preferences_file);
        if (s == reset) {
            // The default is copied, so font_size becomes a value of its own and does not follow
            // later changes of default_font_size. Without a default the size is 10.
            value const* fallback = prefs->get("default_font_size");
            prefs->set("font_size", fallback ? value(*fallback) : value::make_int(10));
        } else {
            value const* v = prefs->get("font_size");
            // A setting that is absent or not a number counts as 10, so a step from it still gives
            // a usable size.
            double const size = !v ? 10 : v->kind() == vkINT ? double(v->as_int()) : v->kind() == vkDOUBLE ? v->as_double() : 10;
            // The cast to int64_t below cuts the fraction and so tells whole sizes apart: 11.0
            // equals its cast and is stored as 11, while 10.5 differs from 10 and is stored as
            // 10.5.
            double const next = s == larger ? larger_font_size(size) : smaller_font_size(size);
            // A whole size stays an integer in the user's file.
            prefs->set("font_size", next == double(int64_t(next)) ? value::make_int(int64_t(next)) : value::make_double(next));
        }
        // Both branches come through here; a new kind of step must do so too, or its change is
        // neither announced nor saved.
        prefs->notify_changed();
        files->save(preferences_file);
    }

private:
    settings_loader* const files;
    char const* const command_name;
    step const s;
};

// read checks the arguments for both methods. When it fails no layer is loaded, so a refused file
// name does not reach the settings loader.
class set_user_setting_command final : public command {
public:
    explicit set_user_setting_command(settings_loader* files) : files(files) {}
    char const* name() const override { return "set_user_setting"; }
    using command::is_checked;
    using command::run;
    void run(value const& args) override {
        std::string file, key;
        value const* v = nullptr;
        if (!read(args, &file, &key, &v)) return;
        SP<settings> layer = files->load_settings(file.c_str());
        // v points to the caller's argument, so the layer is given a copy.
        layer->set(key, value(*v));
        files->save(file.c_str());
        layer->notify_changed();
    }
    // Checked means that the stored value equals the one the command would set: an entry that sets
    // font_size to 12 is checked only while the setting is 12. An absent setting is unchecked.
    bool is_checked(value const& args) override {
        std::string file, key;
        value const* v = nullptr;
        if (!read(args, &file, &key, &v)) return false;
        value const* now = files->load_settings(file.c_str())->get(key);
        return now && *now == *v;
    }

private:
    static bool read(value const& args, std::string* file, std::string* key, value const** v) {
        // Incomplete arguments fail silently, while a refused file name is logged, also when the
        // call comes from is_checked.
        if (!args.get_member("file", file) || !args.get_member("setting", key) || !args.find_member("value", v))
            return false;
        if (is_user_settings_file_name(file->c_str())) return true;
        log_helper() << "Refusing to write settings file " << *file;
        return false;
    }
    settings_loader* const files;
};

class open_url_command final : public command {
public:
    char const* name() const override { return "open_url"; }
    using command::run;
    void run(value const& args) override {
        std::string url;
        if (args.get_member("url", &url) && !url.empty()) px_show_uri(url.c_str());
    }
};

}  // namespace

bool history_entry(history_list const& history, value const& args, std::string* out) {
    // Starting at -1 makes a missing "index" fail the range test just like a negative one. With
    // three entries, 0 to 2 are valid and 3 is refused; on failure out is left as it was.
    int index = -1;
    args.get_member("index", &index);
    if (index < 0 || index >= history.size()) return false;
    *out = history.at(index);
    return true;
}

bool is_user_settings_file_name(char const* name) {
    // The name must be a single path component: "Preferences.corvane-settings" passes, "User/x"
    // fails on its slash, and "." and ".." name folders. name must not be null, since its first
    // character is read at once.
    return name[0] != '\0' && !std::strchr(name, '/') && std::strcmp(name, "..") != 0 && std::strcmp(name, ".") != 0;
}

// The commands keep a reference or pointer to windows, and the settings commands keep
// settings_files, so both must outlive the commands.
void add_application_commands(application_window_list& windows, settings_loader* settings_files) {
    application_window_list* list = &windows;
    windows.add_application_command(std::make_unique<open_file_command>(windows));
    windows.add_application_command(std::make_unique<bound_command>("new_file", [list] {
        if (edit_window* w = shown_new_window(*list)) w->new_file(-1, 0, {});
    }));
    windows.add_application_command(
        std::make_unique<bound_command>("new_window", [list] { shown_new_window(*list); }));
    windows.add_application_command(std::make_unique<open_recent_file_command>(windows));
    windows.add_application_command(
        std::make_unique<bound_command>("clear_recent_projects", [list] { list->folder_history().clear(); }));
    windows.add_application_command(
        std::make_unique<bound_command>("clear_recent_workspaces", [list] { list->recent_workspaces().clear(); }));
    windows.add_application_command(std::make_unique<bound_command>("clear_recent_projects_and_workspaces", [list] {
        list->folder_history().clear();
        list->recent_workspaces().clear();
    }));
    windows.add_application_command(std::make_unique<bound_command>("clear_missing_recent_projects", [list] {
        // Missing folders are gathered first, because removing entries inside the loop would
        // change the history while it is being walked.
        std::vector<std::string> missing;
        for (std::string const& folder : list->folder_history())
            if (!folder_exists(folder)) missing.push_back(folder);
        for (std::string const& folder : missing) list->folder_history().remove(folder);
    }));
    // The file history too: a user who clears the recent files expects them gone.
    windows.add_application_command(std::make_unique<bound_command>(
        "clear_recent_files",
        [list] {
            list->file_history().clear();
            list->folder_history().clear();
            list->recent_workspaces().clear();
        },
        [list] {
            // True while at least one of the three lists cleared above has an entry; a list added
            // there belongs here too.
            return !list->file_history().empty() || !list->folder_history().empty() ||
                   !list->recent_workspaces().empty();
        }));
    windows.add_application_command(std::make_unique<open_url_command>());
    windows.add_application_command(make_chain_command(windows));
    add_workspace_commands(windows);
    add_secondary_window_commands(windows);
    add_dialog_commands(windows, settings_files);
    // The commands below use the loader without testing it, so they are registered only when there
    // is one.
    if (!settings_files) return;
    windows.add_application_command(std::make_unique<set_user_setting_command>(settings_files));
    windows.add_application_command(
        std::make_unique<font_size_command>(settings_files, "increase_font_size", font_size_command::larger));
    windows.add_application_command(
        std::make_unique<font_size_command>(settings_files, "decrease_font_size", font_size_command::smaller));
    windows.add_application_command(
        std::make_unique<font_size_command>(settings_files, "reset_font_size", font_size_command::reset));
}
