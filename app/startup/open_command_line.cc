/*
 * Carries out a command line in one window: it picks or creates the window, opens the files there
 * and then runs the commands. A bad entry is logged and skipped, so the only failure a caller sees
 * is that no window could be made.
 */
#include "app/startup/open_command_line.h"

#include <sys/stat.h>

#include "app/windows/application_window_list.h"
#include "core/command_string.h"
#include "core/log.h"
#include "platform/interfaces/window.h"

bool open_command_line(application_window_list& windows, command_line_args const& args) {
    // A command line with no files, no commands and no new_window succeeds without touching a
    // window.
    bool const wants_window = !args.files.empty() || !args.commands.empty() || args.new_window;
    if (!wants_window) return true;
    edit_window* target = args.new_window ? nullptr : windows.active_window();
    if (!target) {
        target = windows.create_window();
        if (!target) return false;
        target->window()->show(true);
    }
    for (std::string const& path : args.files) {
        struct stat info;
        // The stat call follows links, so a link to a folder counts as one. A path it cannot read,
        // such as a file that does not exist, still goes to open_file.
        if (stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
            // Folders join a window's folder list, which is not made here yet.
            log_helper() << "Not opening folder " << path;
            continue;
        }
        target->open_file(path, -1, open_encoded_position);
    }
    // Commands come after the files, so they meet a window in which these have been requested.
    for (std::string const& command : args.commands) {
        substring name;
        value arguments;
        if (!parse_command_string(substring(command), &name, &arguments)) {
            log_helper() << "Unable to parse command " << command;
            continue;
        }
        target->run_command(name, arguments, nullptr);
    }
    return true;
}
