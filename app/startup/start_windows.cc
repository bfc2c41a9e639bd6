#include "app/startup/start_windows.h"

#include <string>

#include "app/build_info.h"
#include "app/commands/application_commands.h"
#include "app/commands/quit_commands.h"
#include "app/loader/app_loader.h"
#include "app/startup/instance_requests.h"
#include "app/startup/open_command_line.h"
#include "app/windows/application_window_list.h"
#include "core/application_paths.h"
#include "platform/interfaces/window.h"
#include "platform/px_init.h"
#include "tandril/text/token/source/file_read_queue.h"

application_window_list* start_windows(app_loader* loader) {
    open_file_read_gate();
    application_window_list::parts parts;
    parts.factory = loader->base()->window_factory();
    parts.services.file_system = loader->file_system();
    parts.services.resources = loader->packages()->packages();
    parts.services.watcher = loader->files_watcher();
    parts.services.settings_files = loader->settings_files();
    parts.services.menus = loader->base()->menus();
    parts.services.text = loader->base()->text_services();
    parts.state_folder = get_state_path();
    parts.build_number = std::stoll(build_number);
    // Both live as long as the process: it ends in _exit.
    auto* windows = new application_window_list(std::move(parts), loader->preferences(), loader->session_settings(),
                                                 loader->arguments()->safe_mode);
    px_set_application_event_handler(new instance_requests(windows));
    // Every theme from now on reaches every window, this one from the start.
    base_app_loader* base = loader->base();
    base->install_theme = [windows](loaded_theme* t) { windows->set_theme(t); };
    if (base->theme()) windows->set_theme(base->theme());
    add_quit_commands(*windows);
    add_application_commands(*windows, loader->settings_files());
    if (!windows->restore_session(loader->auto_save_session(), loader->session())) {
        edit_window* first = windows->create_window();
        if (!first) return nullptr;
        first->window()->show(true);
    }
    open_command_line(*windows, *loader->arguments());
    return windows;
}
