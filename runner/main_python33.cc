// plugin_runner-3.3: hosts the plug-ins of packages made for Python 3.3.
// The editor starts it with its process id, its executable path, the crash
// handler id, and the data, local data and built-in packages folders.

#include <signal.h>

#include <string>

#include "core/application_paths.h"
#include "core/crash_reporting.h"
#include "core/init_core.h"
#include "core/log.h"
#include "runner/init_python33.h"
#include "runner/runner_program.h"
#include "runner/runner_state.h"

int main(int argc, char** argv) {
    g_runner_version = "3.3";
    signal(SIGPIPE, SIG_IGN);
    init_core();
    g_print_debug_output = true;
    if (argc <= 6) {
        // The 3.14 runner's text, kept as plug-in tools know it.
        dprintf("Unexpected number of arguments, expected 7\n");
        return 1;
    }
    g_editor_executable_path = argv[2];
    std::string const crash_handler_id = argv[3];
    init_paths_from_args(3, argv + 4);
    if (!is_development_mode()) attach_crash_handler(crash_handler_id);

    shm_bundle* bundle = open_editor_channels(argv[1]);
    if (!bundle) return 1;
    init_python33();
    return serve_editor(bundle, argv[1], "plugin_runner-3.3-on_exit.log");
}
