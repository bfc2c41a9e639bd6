/*
 * Builds the application's window list from what the loader has made, connects it to the plug-ins,
 * the desktop and the menus, and brings up the first window. start_windows fills the parts,
 * constructs the list, installs the hooks and commands, and then restores the session and opens
 * the command line. Work that can wait is posted at the end, so none of it is posted when no
 * window could be made. The two helpers turn settings into the shared git registry and the update
 * request.
 */
#include "app/startup/start_windows.h"

#include <string>

#include "app/addons/corvane_text_addon_factory.h"
#include "app/build/build_addon.h"
#include "app/build_info.h"
#include "app/commands/application_commands.h"
#include "app/commands/quit_commands.h"
#include "app/commands/secondary_window_commands.h"
#include "app/find/find_addon.h"
#include "app/loader/app_loader.h"
#include "app/opening/open_command_line.h"
#include "app/index/index_addon.h"
#include "app/quick_panel/goto_anything_addon.h"
#include "app/quick_panel/goto_symbol_in_project_command.h"
#include "app/quick_panel/overlay_pane_context.h"
#include "app/window/edit_window.h"
#include "app/startup/app_menu_delegate.h"
#include "app/startup/instance_requests.h"
#include "app/startup/plugin_runner_start.h"
#include "app/startup/plugin_window_list.h"
#include "app/startup/project_switcher_opener.h"
#include "app/startup/startup_tasks.h"
#include "app/windows/application_window_list.h"
#include "core/application_paths.h"
#include "core/http_client.h"
#include "core/main_thread_queue.h"
#include "platform/dialogs/message_dialogs.h"
#include "platform/interfaces/window.h"
#include "platform/px_init.h"
#include "plugin/plugin_loader.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/token/source/file_read_queue.h"
#include "vcs/git_repo_registry.h"

namespace {

// The one git status tracker every window shares.
SP<git_repo_registry> make_git_registry(async_file_system* file_system, settings const& preferences) {
    // A value of the wrong type counts as missing: the string "false" for "show_git_status" still
    // gives the fallback, true.
    auto flag = [](value const* v, bool fallback) { return v && v->kind() == vkBOOL ? v->as_bool() : fallback; };
    SP<git_repo_registry> git(new git_repo_registry(file_system, flag(preferences.get("show_git_status"), true),
                                                    flag(preferences.get("allow_git_home_dir"), false)));
    if (value const* merge = preferences.get("corvane_merge_path"); merge && merge->kind() == vkSTRING)
        git->set_merge_path(merge->as_string());
    return git;
}

// The update server is the "update_host" setting; a program run from its
// build tree never checks on its own.
http_request update_request(settings const& preferences) {
    http_request request;
    request.https = 1;
    value const* host = preferences.get("update_host");
    // When the setting is missing or no string, the host stays as http_request starts it, just as
    // in development mode.
    if (!is_development_mode() && host && host->kind() == vkSTRING) request.host = host->as_string();
    // The path already holds a "?" and its first parameters, because update_check_url later
    // appends "&now=" to it.
    request.path = std::string("/updates/4/") + release_channel + "_update_check?version=" + build_number +
                   "&platform=linux&arch=" + machine_architecture;
    return request;
}

}  // namespace

application_window_list* start_windows(app_loader* loader) {
    application_window_list::parts parts;
    parts.factory = loader->base()->window_factory();
    parts.services.file_system = loader->file_system();
    parts.services.resources = loader->packages()->packages();
    parts.services.watcher = loader->files_watcher();
    parts.services.settings_files = loader->settings_files();
    parts.services.menus = loader->base()->menus();
    parts.services.text = loader->base()->text_services();
    parts.services.log_router = loader->log_router();
    // Must run before current_plugin_loader() is read on the next line, as this start makes that
    // loader. The module loader is kept for the task that starts the runners.
    plugin_module_loader* const modules = start_plugin_host(loader);
    parts.services.plugins = current_plugin_loader();
    parts.state_folder = get_state_path();
    parts.build_number = std::stoll(build_number);
    parts.update_request = update_request(*loader->preferences());
    // These live as long as the process: it ends in _exit.
    auto* addons = new corvane_text_addon_factory(parts.services.resources, parts.services.text,
                                                  parts.services.settings_files, loader->preferences());
    addons->set_maker(addon_build, [](addon_parts const& made_with, app_window& window, app_addon*) {
        return make_build_addon(made_with.packages, window);
    });
    addons->set_maker(addon_find, [](addon_parts const&, app_window& window, app_addon*) {
        return make_find_addon(window);
    });
    // The index add-on also works for a window that is no edit window; it then gets a null file
    // system.
    addons->set_maker(addon_index, [](addon_parts const& made, app_window& window, app_addon*) {
        edit_window* w = window.as_edit_window();
        return SP<app_addon>(new index_addon(made.preferences, made.text, window,
                                             w ? w->services().file_system : nullptr,
                                             &make_goto_symbol_in_project_command));
    });
    addons->set_maker(addon_goto, [](addon_parts const& made, app_window& window, app_addon* find) {
        // A null add-on or one of another type gives a null finder, and the callback then drops
        // the text. The callback keeps a plain pointer, so the find add-on must outlive its use.
        auto* finder = dynamic_cast<find_addon*>(find);
        return SP<app_addon>(new goto_anything_addon(
            window.as_edit_window()->window_settings(), made.text, window, [finder](std::string const& text) {
                if (finder) finder->set_find_text(text);
            }));
    });
    parts.make_addons = addon_factory([addons](app_window& window) { return addons->create_addons(window); });
    parts.services.panes = new overlay_pane_context(parts.services.resources, parts.services.text);
    parts.git = make_git_registry(loader->file_system(), *loader->preferences());
    // Copied out now because parts is moved into the list below and must not be read after that,
    // while the project switcher still needs the text services.
    TextServices* const parts_text = parts.services.text;
    auto* windows = new application_window_list(std::move(parts), loader->preferences(), loader->session_settings(),
                                                 loader->arguments()->safe_mode);
    // Set after construction, since the opener itself needs the list for its window factory and
    // theme.
    windows->filter_opener = new project_switcher_opener(windows, parts_text);
    set_plugin_window_source(new plugin_window_list(*windows));
    px_set_application_event_handler(new instance_requests(windows));
    px_set_menu_delegate(new app_menu_delegate([windows](substring name) { return windows->application_command(name); },
                                               loader->base()->key_bindings()));
    // Every theme from now on reaches every window, this one from the start.
    base_app_loader* base = loader->base();
    // The hook goes in before any window is restored or created, so that the list has its theme by
    // then.
    base->install_theme = [windows](loaded_theme* t) { windows->set_theme(t); };
    // A theme loaded before the hook was installed would not pass through it, so it is handed over
    // here.
    if (base->theme()) windows->set_theme(base->theme());
    add_quit_commands(*windows);
    add_application_commands(*windows, loader->settings_files());
    // An empty window is made only when restore_session answers false; otherwise the session's
    // windows serve as the first ones.
    if (!windows->restore_session(loader->auto_save_session(), loader->session())) {
        edit_window* first = windows->create_window();
        // Returning here skips the command line, the posted tasks and the update checks, all of
        // which expect a window list in use.
        if (!first) return nullptr;
        first->window()->show(true);
    }
    show_changelog_after_update(*windows);
    open_command_line(*windows, *loader->arguments(), true);
    if (old_default_packages_installed(*loader->packages()->packages())) px_message_box(nullptr, old_packages_warning().c_str());

    // These actions run later from the main loop, so they capture pointers that live on, not
    // references to locals of this function.
    startup_actions actions;
    actions.open_file_reading = [] { open_file_read_gate(); };
    // The settings are read when the task runs, not now: "disable_plugin_runner_3.3" counts as it
    // stands at that moment.
    actions.start_plugin_runners = [modules, preferences = loader->preferences()] { start_runners(modules, *preferences); };
    actions.load_network_library = [] { load_default_curl_api_in_background(); };
    actions.load_snippets = [text = base->text_services()] {
        // Both the text services and their snippets may be null, in which case nothing is loaded.
        if (text && text->snippets) text->snippets->load_all();
    };
    if (loader->arguments()->safe_mode)
        actions.show_notice = [](std::string const& notice) { px_show_message_box(nullptr, notice.c_str()); };
    // Swaps the arguments, as the main-thread queue takes the task first and the delay second. It
    // is a named variable because post_startup_tasks takes the poster by non-const reference.
    task_poster post = [](int delay_ms, function<void() &&> task) { px_run_on_main_thread(std::move(task), delay_ms); };
    post_startup_tasks(std::move(actions), post);
    windows->start_update_checks();
    return windows;
}
