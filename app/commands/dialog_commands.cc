/*
 * Defines the commands that open files and folders or choose a font, most of them through the
 * platform's dialogs. A dialog command gathers its starting values, starts the dialog and leaves
 * the work to a callback, which does nothing when the result has no value. The callbacks capture
 * the window list or the settings loader and not the command, so these two must still exist when
 * the dialog answers. Chosen files get a new window, while folders are passed to open_folder.
 */
#include "app/commands/dialog_commands.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/commands/application_commands.h"
#include "app/opening/open_folder.h"
#include "app/windows/application_window_list.h"
#include "core/application_paths.h"
#include "core/crash_reporting.h"
#include "core/default_directory.h"
#include "core/expand_variables.h"
#include "core/path_functions.h"
#include "core/settings_loader.h"
#include "platform/desktop_integration/uris.h"
#include "platform/dialogs/dialog_wrappers.h"
#include "platform/dialogs/font_dialog.h"
#include "platform/interfaces/window.h"
#include "tandril/text/services/text_services.h"
#include "ui/commands/bound_command.h"

namespace {

char const preferences_file[] = "Preferences.corvane-settings";

// "initial_directory" when given, else where the dialogs start.
std::string start_folder(application_window_list& windows, value const& args) {
    std::string folder;
    // Used as given: variables are not expanded here, unlike the folder of open_dir.
    args.get_member("initial_directory", &folder);
    if (!folder.empty()) return folder;
    // Without the argument, the last shown window's directory comes first, and the general default
    // serves only when there is no such window.
    edit_window* w = windows.last_shown_window();
    return w ? w->default_directory() : get_default_directory();
}

// One filter per visible syntax, with its file extensions.
std::vector<px_file_type> syntax_file_types(application_window_list const& windows) {
    std::vector<px_file_type> types;
    TextServices const* text = windows.services().text;
    // Without text services the list stays empty and the dialog gets no filters.
    if (!text) return types;
    for (SyntaxCatalogue::file_filter& filter : text->catalogue->file_filters())
        types.push_back({std::move(filter.name), std::move(filter.extensions)});
    return types;
}

class prompt_open_file_command final : public command {
public:
    explicit prompt_open_file_command(application_window_list& windows) : windows(windows) {}
    char const* name() const override { return "prompt_open_file"; }
    using command::caption;
    using command::run;
    std::string caption(value const&) override { return "Open File"; }
    void run(value const& args) override {
        application_window_list* list = &windows;
        open_file_dialog(nullptr, syntax_file_types(windows), substring(start_folder(windows, args)), true,
                         [list](path_list_result const& chosen) {
            // Tested before a window is made, so a dialog closed without a choice leaves no empty
            // window behind.
            if (!chosen.has_value || chosen.paths.empty()) return;
            // Created once, outside the loop, so all chosen files share the window.
            edit_window* w = list->create_window();
            if (!w) return;
            w->window()->show(true);
            for (std::string const& path : chosen.paths) w->open_file(path, 0, -1, 0);
        });
    }

private:
    application_window_list& windows;
};

class prompt_open_folder_command final : public command {
public:
    explicit prompt_open_folder_command(application_window_list& windows) : windows(windows) {}
    char const* name() const override { return "prompt_open_folder"; }
    using command::caption;
    using command::run;
    std::string caption(value const&) override { return "Open Folder"; }
    void run(value const& args) override {
        application_window_list* list = &windows;
        select_folder_dialog(nullptr, substring(start_folder(windows, args)), true, [list](path_list_result const& chosen) {
            if (!chosen.has_value) return;
            // open_folder is called once for each chosen folder; an empty list opens nothing.
            for (std::string const& folder : chosen.paths) open_folder(*list, folder);
        });
    }

private:
    application_window_list& windows;
};

// history_entry decides in all three methods whether the index is valid, so they agree: a bad
// index gives an empty caption, an invisible entry and a run that does nothing.
class open_recent_folder_command final : public command {
public:
    explicit open_recent_folder_command(application_window_list& windows) : windows(windows) {}
    char const* name() const override { return "open_recent_folder"; }
    using command::caption;
    using command::is_visible;
    using command::run;
    std::string caption(value const& args) override {
        std::string entry;
        return history_entry(windows.folder_history(), args, &entry) ? display_path(entry) : std::string();
    }
    bool is_visible(value const& args) override {
        std::string entry;
        return history_entry(windows.folder_history(), args, &entry);
    }
    void run(value const& args) override {
        std::string entry;
        // entry is a copy of the history's text, so it stays valid even if opening the folder
        // changes the history.
        if (history_entry(windows.folder_history(), args, &entry)) open_folder(windows, entry);
    }

private:
    application_window_list& windows;
};

// The menus also pass "file", the file to pick out in the folder; the
// desktop's file manager is handed the folder alone.
class open_dir_command final : public command {
public:
    char const* name() const override { return "open_dir"; }
    using command::is_enabled;
    using command::run;
    // Tests the expanded folder, the same text that run hands to the desktop.
    bool is_enabled(value const& args) override { return !folder_of(args).empty(); }
    void run(value const& args) override {
        std::string const folder = folder_of(args);
        if (!folder.empty()) px_open_folder(folder.c_str());
    }

private:
    static std::string folder_of(value const& args) {
        std::string folder;
        args.get_member("dir", &folder);
        return expand_application_variables(folder);
    }
};

class choose_font_command final : public command {
public:
    explicit choose_font_command(settings_loader* files) : files(files) {}
    char const* name() const override { return "choose_font"; }
    using command::run;
    void run(value const&) override {
        SP<settings> prefs = files->load_settings(preferences_file);
        std::string face;
        // A font_face that is not a string counts as absent, and the dialog is then given a null
        // pointer and not an empty name.
        if (value const* v = prefs->get("font_face"); v && v->kind() == vkSTRING) face = v->as_string();
        std::optional<int32_t> size;
        // The cast cuts a fraction and does not round: 10.5 is offered as 10. Without a numeric
        // setting size stays empty, which differs from a size of 0.
        if (value const* v = prefs->get("font_size"); v && (v->kind() == vkINT || v->kind() == vkDOUBLE))
            size = static_cast<int32_t>(v->kind() == vkINT ? v->as_int() : v->as_double());
        settings_loader* const loader = files;
        px_choose_font(nullptr, face.empty() ? nullptr : face.c_str(), size, [loader](font_result const& chosen) {
            if (!chosen.has_value) return;
            // Loaded again when the dialog answers, so the callback needs only the loader and does
            // not keep the layer read before.
            SP<settings> user = loader->load_settings(preferences_file);
            user->set("font_face", value(chosen.family));
            // When the result carries no size, only the face changes and the stored font_size
            // stays.
            if (chosen.has_size) user->set("font_size", value::make_int(chosen.size));
            user->notify_changed();
            loader->save(preferences_file);
        });
    }

private:
    settings_loader* const files;
};

}  // namespace

std::string expand_application_variables(std::string const& text) {
    // Two variables are known here. With the packages folder at /p, ${packages}/User becomes
    // /p/User, and ${platform} becomes Linux. The map is built on each call, so the packages path
    // is asked for each time.
    std::map<std::string, std::string> const variables = {{"packages", get_packages_path()}, {"platform", "Linux"}};
    return expand_variables(variables, substring(text));
}

// Three of these commands hold windows by reference, so it must outlive them.
void add_dialog_commands(application_window_list& windows, settings_loader* settings_files) {
    windows.add_application_command(std::make_unique<prompt_open_file_command>(windows));
    windows.add_application_command(std::make_unique<prompt_open_folder_command>(windows));
    windows.add_application_command(std::make_unique<open_recent_folder_command>(windows));
    windows.add_application_command(std::make_unique<open_dir_command>());
    windows.add_application_command(
        std::make_unique<bound_command>("deliberately_crash_for_testing", [] { deliberately_crash_for_testing(); }));
    // choose_font uses the loader without testing it, so it is registered only when there is one.
    if (settings_files) windows.add_application_command(std::make_unique<choose_font_command>(settings_files));
}
