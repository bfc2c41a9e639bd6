/*
 * Sets up the editor's side of the plug-in system and, as a second step, starts the runners. The
 * first step creates the module and plug-in loaders, hooks them into text controls and windows and
 * publishes the services for plug-ins. It returns the module loader, which the second step needs,
 * so the order is fixed.
 */
#include "app/startup/plugin_runner_start.h"

#include "app/index/index_addon.h"
#include "app/loader/app_loader.h"
#include "app/window/edit_window.h"
#include "app/base_app_loader.h"
#include "core/application_paths.h"
#include "core/crash_reporting.h"
#include "core/log.h"
#include "core/path_functions.h"
#include "core/settings.h"
#include "plugin/host/host_plugin_loader.h"
#include "plugin/host/plugin_command_tables.h"
#include "plugin/host/plugin_host_services.h"
#include "plugin/host/plugin_module_loader.h"
#include "plugin/host/runner_supervision.h"
#include "plugin/host/sheet_word_index.h"
#include "plugin/python_version.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/widget/plugin_text_widget_control.h"

namespace {

runner_launch_config launch_config() {
    runner_launch_config config;
    config.editor_path = get_executable_fname();
    config.program_folder = branch_path(substring(config.editor_path)).str();
    config.crash_handler_id = get_crash_handler_id();
    std::vector<char const*> paths;
    get_args_for_paths(&paths);
    // Each path is copied into a string, so the config does not depend on the argument pointers.
    for (char const* path : paths) config.root_paths.emplace_back(path);
    return config;
}

bool runner_3_3_disabled(settings const& preferences) {
    value const* v = preferences.get("disable_plugin_runner_3.3");
    // Only a boolean true disables the runner; a missing setting or the string "true" leaves it
    // on.
    return v && v->kind() == vkBOOL && v->as_bool();
}

}  // namespace

plugin_module_loader* start_plugin_host(app_loader* loader) {
    package_catalogue* catalogue = loader->packages();
    // The ignored packages are asked for through a function, so each call sees the catalogue's
    // current list. The catalogue must live as long as the loader does.
    auto* modules = new plugin_module_loader(catalogue->packages(), [catalogue] { return catalogue->ignored_packages(); });
    // Packages without a version file run in 3.3, "User" always in 3.14.
    modules->set_default_versions(python_3_3, python_3_14);
    // Online, the controls build their commands again, the plug-ins' among them.
    modules->on_commands_cleared = [] { clear_plugin_command_tables(); };
    // Neither loader is deleted here. The widget factory below keeps a bare pointer to this one,
    // so it must remain for as long as text controls can be made.
    auto* plugins = new host_plugin_loader(modules);
    set_current_plugin_loader(plugins);
    set_plugin_widget_handler_factory(
        [plugins](tandril_text_control& control) { return plugins->make_view_handler(control); });
    set_window_word_index([](edit_window& window) -> SP<word_index> {
        // A window without the index add-on yields null, so users of the word index must expect
        // none.
        index_addon* index = find_index_addon(window);
        return index ? index->word_index() : nullptr;
    });
    TextServices* text = loader->base()->text_services();
    // Text services may be absent, and the catalogue inside is reached only after that check; both
    // entries are then null.
    plugin_services() =
        plugin_host_services{catalogue->packages(), loader->settings_files(), text ? text->catalogue.get() : nullptr, text};
    // The defaults were set above, before any version file is read.
    modules->read_python_version_files(catalogue->package_files());
    return modules;
}

void start_runners(plugin_module_loader* modules, settings const& preferences) {
    bool const disable_3_3 = runner_3_3_disabled(preferences);
    if (disable_3_3) log_helper() << "plugin runner 3.3 is disabled";
    // The flag says whether 3.3 may run, hence the negation.
    start_plugin_runners(modules, launch_config(), !disable_3_3);
}
