/*
 * Spreads the remaining start-up work over the first half second of the main loop, and holds the
 * texts and the check for start-up's two messages. Each action is moved out of the struct into its
 * task, so a startup_actions value serves for one call.
 */
#include "app/startup/startup_tasks.h"

#include "core/file_info.h"
#include "core/resource_loader.h"
#include "core/string_buffer.h"

void post_startup_tasks(startup_actions actions, task_poster& post) {
    post(0, std::move(actions.open_file_reading));
    post(200, std::move(actions.start_plugin_runners));
    post(200, std::move(actions.load_network_library));
    if (actions.show_notice) {
        // show can be called only as an rvalue, hence the move inside a mutable lambda; the text
        // is built when the task runs.
        post(250, [show = std::move(actions.show_notice)]() mutable { std::move(show)(safe_mode_notice()); });
    }
    post(500, std::move(actions.load_snippets));
}

std::string safe_mode_notice() {
    return "Safe Mode\n\nCorvane Text has been started in safe mode.\n\nSafe mode causes Corvane Text to use a "
           "separate directory to store packages, settings and state information. This provides a pristine "
           "environment and leaves the normal mode data directory intact.\n\nPlease note that all unsaved buffers, "
           "settings changes, package installs and other configuration changes will be erased the next time the "
           "application is started in safe mode.";
}

bool old_default_packages_installed(resource_loader& packages) {
    file_info info;
    // The size is looked at only if the file was found, and must match exactly: 8827 bytes would
    // answer false.
    return packages.stat_resource("Packages/Default/comment.py", &info, nullptr) && info.size == 8826;
}

std::string old_packages_warning() {
    return "It appears core Corvane Text packages are being overriden by older ones from Corvane Text 2.\n\nCorvane "
           "Text will not function correctly until these are removed.";
}
