// plugin_runner-3.14: hosts the Python plug-ins in a process of their own.
// The editor starts it with its process id, its executable path, the crash
// handler id, whether the Python 3.3 runner is disabled, and the data, local
// data and built-in packages folders.

#include <signal.h>

#include <string>

#include "core/application_paths.h"
#include "core/crash_reporting.h"
#include "core/init_core.h"
#include "core/log.h"
#include "runner/init_python.h"
#include "runner/runner_program.h"
#include "runner/runner_state.h"

int main(int argc, char** argv) {
    signal(SIGPIPE, SIG_IGN);
    init_core();
    g_print_debug_output = true;
    if (argc <= 7) {
        dprintf("Unexpected number of arguments, expected 7\n");
        return 1;
    }
    g_editor_executable_path = argv[2];
    std::string const crash_handler_id = argv[3];
    bool const python33_disabled = std::string(argv[4]) == "true";
    init_paths_from_args(3, argv + 5);
    if (!is_development_mode()) attach_crash_handler(crash_handler_id);

    shm_bundle* bundle = open_editor_channels(argv[1]);
    if (!bundle) return 1;
    if (!init_python(python33_disabled)) {
        dprintf("unable to initialize python\n");
        return 1;
    }
    return serve_editor(bundle, argv[1], "plugin_runner-3.14-on_exit.log");
}
