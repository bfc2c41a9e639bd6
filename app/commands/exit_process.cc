#include "app/commands/exit_process.h"

#include <unistd.h>

#include <cstdio>

#include "plugin/host/runner_supervision.h"
#include "platform/single_instance/server.h"

void exit_process() {
    stop_plugin_runners();
    // The next start must find no stale socket to hand its files to.
    px_destroy_single_instance_server();
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(0);
}
